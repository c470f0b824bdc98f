/*
 * Builds the Calendar window's recurrence dialog: an interval spin box from 1 to 60 days, a till
 * date, and OK, Cancel and Help. FormCreate resets them to every day till the day after
 * records::selectedDay(). tillAfterSelectedDay checks the till date twice: when a date is picked
 * in the pop-up calendar, through onAcceptDate, and when OK is pressed. On failure it shows an
 * Invalid date box and the dialog stays open. Help opens context 35, which is also set as the
 * dialog's help context.
 */
#include "mirobel/records/crepform.h"

#include "mirobel/component.h"
#include "mirobel/records/calendardialog.h"
#include "platform/os/help.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screencentre.h"
#include "platform/ui/spinedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirobel {

TCalendarRepForm *CalendarRepForm = nullptr;

using platform::ui::connectGuarded;

namespace {

// One number serves both the dialog's help context and the Help button, so both open the same
// page.
constexpr int HelpContext = 35;
// Upper bound of the interval, in days.
constexpr int LongestInterval = 60;

// Whether the till day lies after the selected day; says why not when it does not.
bool tillAfterSelectedDay(QDate till)
{
    // An invalid QDate fails too. A till equal to the selected day is refused, so the earliest
    // accepted is the next day: with 10 March selected, 10 March fails and 11 March passes.
    if (till.isValid() && till > records::selectedDay())
        return true;
    using namespace platform::ui;
    messageBox(QStringLiteral("Invalid date"), QStringLiteral("Mirobel"),
               MB_OK | MB_ICONINFORMATION);
    return false;
}

} // namespace

TCalendarRepForm::TCalendarRepForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    FormCreate();
}

void TCalendarRepForm::setupUi()
{
    QVBoxLayout *layout =
        records::setUpCalendarDialog(this, "CalendarRepForm", "Recurring event", "Recurrence");
    platform::ui::setHelpContext(this, HelpContext);

    RepIntervalEdit = makeComponent<platform::ui::SpinEdit>("RepIntervalEdit", this);
    RepIntervalEdit->setRange(1, LongestInterval);
    RepToDateEdit = makeComponent<platform::ui::DateEdit>("RepToDateEdit", this);
    RepToDateEdit->setDialogTitle("Select date");
    RepToDateEdit->setButtonHints({"Previous year", "Previous month", "Next month", "Next year"});
    // The pop-up calendar asks this callback before it takes a picked date; false refuses the
    // pick.
    RepToDateEdit->onAcceptDate = [this](QDate &date) { return RepToDateEditAcceptDate(date); };
    RepFormOkButton = makeComponent<QPushButton>("RepFormOkButton", "OK", this);
    RepFormOkButton->setDefault(true);
    RepFormCancelButton = makeComponent<QPushButton>("RepFormCancelButton", "Cancel", this);
    RepFormHelpButton = makeComponent<QPushButton>("RepFormHelpButton", "Help", this);

    auto *every = new QLabel("&Recur every", this);
    every->setBuddy(RepIntervalEdit);
    auto *till = new QLabel("Recur &till", this);
    // The buddy is the inner line edit, so Alt+T puts the cursor in the date's text.
    till->setBuddy(RepToDateEdit->lineEdit());
    auto *fields = new QGridLayout;
    fields->addWidget(every, 0, 0);
    fields->addWidget(RepIntervalEdit, 0, 1);
    fields->addWidget(new QLabel("day(s)", this), 0, 2);
    fields->addWidget(till, 1, 0);
    fields->addWidget(RepToDateEdit, 1, 1, 1, 2);
    // The empty fourth column takes the extra width, so the fields keep their own size on the
    // left.
    fields->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RepFormOkButton);
    buttons->addWidget(RepFormCancelButton);
    buttons->addWidget(RepFormHelpButton);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setTabOrder(RepIntervalEdit, RepToDateEdit);
    setTabOrder(RepToDateEdit, RepFormOkButton);
    setTabOrder(RepFormOkButton, RepFormCancelButton);
    setTabOrder(RepFormCancelButton, RepFormHelpButton);

    connectGuarded(RepFormOkButton, &QPushButton::clicked, this,
                   &TCalendarRepForm::RepFormOkButtonClick);
    connect(RepFormCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(RepFormHelpButton, &QPushButton::clicked, this,
                   &TCalendarRepForm::RepFormHelpButtonClick);
    platform::ui::centreWhenShown(this);
}

void TCalendarRepForm::FormCreate()
{
    RepIntervalEdit->setValue(1);
    // This is the earliest date the check accepts, so OK passes untouched; the selected day is
    // read when FormCreate runs.
    RepToDateEdit->setDate(records::selectedDay().addDays(1));
}

bool TCalendarRepForm::RepToDateEditAcceptDate(QDate &date)
{
    return tillAfterSelectedDay(date);
}

// Typed dates are checked here only.
void TCalendarRepForm::RepFormOkButtonClick()
{
    // The check has already shown its message on failure; focus goes back to the till date and the
    // dialog stays open.
    if (!tillAfterSelectedDay(RepToDateEdit->typedDate())) {
        RepToDateEdit->setFocus();
        return;
    }
    accept();
}

void TCalendarRepForm::RepFormHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

} // namespace mirobel
