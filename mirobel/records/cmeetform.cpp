/*
 * Builds a fixed-size dialog, fills it from the current contact and the Calendar window's selected
 * day, and turns the accepted form into a calendar row. setupUi creates and lays out the controls
 * and wires them, then FormCreate sets the start values and syncs the time picker with the radio
 * choice. createEventFromContact passes the dialog to showModalForm with a callback that runs
 * appendEntry and then brings the Calendar window forward. appendEntry shares CalendarForm's
 * KeepDate flag with the Calendar window, raising it only for the append and post.
 */
#include "mirobel/records/cmeetform.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/calendardialog.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/data/formatsettings.h"
#include "platform/os/help.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace mirobel {

// The instance that createEventFromContact hands to showModalForm.
TCreateMeetForm *CreateMeetForm = nullptr;

namespace {

// One topic number serves both the dialog's help context and the Help button, so both open the
// same page.
constexpr int HelpContext = 26;
// The layout below must fit within this size, because setFixedSize stops the user from resizing
// the dialog.
constexpr QSize ClientSize(490, 190);
constexpr int ControlPixels = 10;

// A field's label beside its control, into the grid's row.
void addField(QGridLayout *grid, int row, const QString &caption, QWidget *control, QWidget *buddy)
{
    // The label is parented to the control's parent widget, so it belongs to the same dialog. Its
    // buddy takes focus on the caption's & mnemonic; for the date field that is the inner line
    // edit, so Alt+D puts the cursor in the text.
    auto *label = new QLabel(caption, control->parentWidget());
    label->setBuddy(buddy);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
}

} // namespace

TCreateMeetForm::TCreateMeetForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    FormCreate();
}

void TCreateMeetForm::setupUi()
{
    setObjectName("CreateMeetForm");
    setWindowTitle("New calendar event");
    // A dialog border with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The style hint lets Qt fall back to any sans-serif face when this family is not installed.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // The size is set in pixels rather than points.
    font.setPixelSize(ControlPixels);
    setFont(font);
    platform::ui::setHelpContext(this, HelpContext);

    // Made in the tab order.
    cmMeetEdit = makeComponent<QLineEdit>("cmMeetEdit", this);
    cmUseTimeCheckBox =
        makeComponent<QRadioButton>("cmUseTimeCheckBox", "Create in &schedule", this);
    cmNotUseTimeCheckBox =
        makeComponent<QRadioButton>("cmNotUseTimeCheckBox", "Create in to-do &list", this);
    cmDateDateEdit = makeComponent<platform::ui::DateEdit>("cmDateDateEdit", this);
    cmDateDateEdit->setDialogTitle("Select date");
    cmDateDateEdit->setButtonHints({"Previous year", "Previous month", "Next month", "Next year"});
    cmTimeTimePicker = makeComponent<QTimeEdit>("cmTimeTimePicker", this);
    // The picker shows times in the same long format that the rest of the program's data settings
    // use.
    cmTimeTimePicker->setDisplayFormat(platform::data::longTimeFormat());
    cmOKButton = makeComponent<QPushButton>("cmOKButton", "OK", this);
    // As the default button, OK is pressed by Enter from any field.
    cmOKButton->setDefault(true);
    cmCancelButton = makeComponent<QPushButton>("cmCancelButton", "Cancel", this);
    cmHelpButton = makeComponent<QPushButton>("cmHelpButton", "Help", this);

    auto *event = new QVBoxLayout;
    records::addDialogHeading(event, "Event", this);
    auto *name = new QGridLayout;
    addField(name, 0, "&Name", cmMeetEdit, cmMeetEdit);
    event->addLayout(name);
    event->addWidget(cmUseTimeCheckBox);
    event->addWidget(cmNotUseTimeCheckBox);
    event->addStretch();

    auto *when = new QVBoxLayout;
    records::addDialogHeading(when, "Date & Time", this);
    auto *fields = new QGridLayout;
    addField(fields, 0, "&Date", cmDateDateEdit, cmDateDateEdit->lineEdit());
    addField(fields, 1, "&Time", cmTimeTimePicker, cmTimeTimePicker);
    when->addLayout(fields);
    when->addStretch();

    auto *columns = new QHBoxLayout;
    // Stretch factors 3 and 2 split the spare width between the event column and the date-and-time
    // column.
    columns->addLayout(event, 3);
    columns->addSpacing(12);
    columns->addLayout(when, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmOKButton);
    buttons->addWidget(cmCancelButton);
    buttons->addWidget(cmHelpButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    setFixedSize(ClientSize);

    // The chain follows the order in which the controls were created, ending at Help.
    setTabOrder(cmMeetEdit, cmUseTimeCheckBox);
    setTabOrder(cmUseTimeCheckBox, cmNotUseTimeCheckBox);
    setTabOrder(cmNotUseTimeCheckBox, cmDateDateEdit);
    setTabOrder(cmDateDateEdit, cmTimeTimePicker);
    setTabOrder(cmTimeTimePicker, cmOKButton);
    setTabOrder(cmOKButton, cmCancelButton);
    setTabOrder(cmCancelButton, cmHelpButton);

    connect(cmOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Every change of the choice, by a click on either button, the arrow keys or the program.
    platform::ui::connectGuarded(cmUseTimeCheckBox, &QRadioButton::toggled, this,
                                 &TCreateMeetForm::cmUseTimeCheckBoxClick);
    platform::ui::connectGuarded(cmHelpButton, &QPushButton::clicked, this,
                                 &TCreateMeetForm::cmHelpButtonClick);
}

void TCreateMeetForm::FormCreate()
{
    // Reads the contact table's current row, so a contact row must be current when the dialog is
    // built.
    cmMeetEdit->setText(MainForm->ContactsTable->fieldByName("NAME")->asString());
    cmDateDateEdit->setDate(records::selectedDay());
    cmTimeTimePicker->setTime(QTime(0, 0));
    // setChecked emits toggled only when the state actually changes, so the handler is also called
    // directly to enable the picker in every case.
    cmUseTimeCheckBox->setChecked(true);
    cmUseTimeCheckBoxClick();
}

void TCreateMeetForm::cmUseTimeCheckBoxClick()
{
    // A to-do entry has no time; appendEntry likewise writes TIME only for the schedule.
    cmTimeTimePicker->setEnabled(cmUseTimeCheckBox->isChecked());
}

void TCreateMeetForm::cmHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

namespace records {

namespace {

// Appends the entry and posts it with KeepDate raised, so that the table's before-post event
// keeps the dialog's date. A row the table was being edited with is settled first, before the
// flag goes up: it is posted on the selected day (or dropped when nothing was typed in it).
void appendEntry(const TCreateMeetForm *form)
{
    // The radio choice picks both the target table and whether TIME is written.
    const bool schedule = form->cmUseTimeCheckBox->isChecked();
    platform::data::ClientDataSet *table =
        schedule ? MainForm->CalendarScheduleTable : MainForm->CalendarToDoTable;
    table->checkBrowseMode();
    CalendarForm->KeepDate = true;
    // The flag is lowered on every exit, including when post throws.
    const auto lower = qScopeGuard([] { CalendarForm->KeepDate = false; });
    // An entry that could not be posted is not left pending, to be posted later on another day.
    auto dropPending = qScopeGuard([table] {
        if (table->editing())
            table->cancel();
    });
    table->append();
    // In a to-do row TIME is left as append created it.
    if (schedule)
        table->fieldByName("TIME")->setAsTime(form->cmTimeTimePicker->time());
    table->fieldByName("DATE")->setAsDate(form->cmDateDateEdit->date());
    table->fieldByName("SUBJECT")->setAsString(form->cmMeetEdit->text());
    table->post();
    // The guard is dismissed only after a successful post; a throw from a setter or from post
    // cancels the half-made row.
    dropPending.dismiss();
}

} // namespace

void createEventFromContact(QWidget *owner)
{
    showModalForm(CreateMeetForm, owner, [](const TCreateMeetForm *form) {
        appendEntry(form);
        // Runs after appendEntry, so the Calendar window comes forward with the new row already
        // posted.
        activateRecordWindow(CalendarForm);
    });
}

} // namespace records

} // namespace mirobel
