/*
 * Builds the dialog that asks for the new date of a move: a date edit with OK, Cancel and Help
 * buttons under the shared calendar dialog frame. The constructor runs setupUi to create the
 * widgets, then FormCreate to seed the date. OK and Cancel close the dialog through QDialog's
 * accept and reject, and the chosen date stays in cmoveDateEdit after it closes.
 */
#include "mirobel/records/cmoveform.h"

#include "mirobel/component.h"
#include "mirobel/records/calendardialog.h"
#include "platform/os/help.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirobel {

// Global pointer to the dialog, null until it is assigned.
TCalendarMoveForm *CalendarMoveForm = nullptr;

namespace {

// One help topic number, used both by the help key on the dialog and by the Help button, so the
// two open the same topic.
constexpr int HelpContext = 34;

} // namespace

TCalendarMoveForm::TCalendarMoveForm(QWidget *owner) : QDialog(owner)
{
    // setupUi must come first, because FormCreate writes into cmoveDateEdit, which setupUi
    // creates.
    setupUi();
    FormCreate();
}

void TCalendarMoveForm::setupUi()
{
    QVBoxLayout *layout =
        records::setUpCalendarDialog(this, "CalendarMoveForm", "Move event", "New date");
    platform::ui::setHelpContext(this, HelpContext);

    cmoveDateEdit = makeComponent<platform::ui::DateEdit>("cmoveDateEdit", this);
    // Hints for the date edit's step buttons, passed together as one list of four.
    cmoveDateEdit->setButtonHints(
        {QStringLiteral("Предыдущий год"), QStringLiteral("Предыдущий месяц"),
         QStringLiteral("Следующий месяц"), QStringLiteral("Следующий год")});
    cmoveOKButton = makeComponent<QPushButton>("cmoveOKButton", "OK", this);
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    cmoveOKButton->setDefault(true);
    cmoveCancelButton = makeComponent<QPushButton>("cmoveCancelButton", "Cancel", this);
    cmoveHelpButton = makeComponent<QPushButton>("cmoveHelpButton", "Help", this);

    auto *label = new QLabel("&Date", this);
    // The &D mnemonic moves focus into the edit's text part rather than onto the date edit as a
    // whole.
    label->setBuddy(cmoveDateEdit->lineEdit());
    auto *field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(cmoveDateEdit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmoveOKButton);
    buttons->addWidget(cmoveCancelButton);
    buttons->addWidget(cmoveHelpButton);
    layout->addLayout(field);
    layout->addLayout(buttons);

    // Tab moves from the date to OK, then Cancel, then Help.
    setTabOrder(cmoveDateEdit, cmoveOKButton);
    setTabOrder(cmoveOKButton, cmoveCancelButton);
    setTabOrder(cmoveCancelButton, cmoveHelpButton);

    connect(cmoveOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmoveCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::connectGuarded(cmoveHelpButton, &QPushButton::clicked, this,
                                 &TCalendarMoveForm::cmoveHelpButtonClick);
}

void TCalendarMoveForm::FormCreate()
{
    // The selected day is read only here, once per construction, so a dialog that is shown again
    // keeps the date it last held.
    cmoveDateEdit->setDate(records::selectedDay());
}

void TCalendarMoveForm::cmoveHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

} // namespace mirobel
