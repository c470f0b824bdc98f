#pragma once

// The new-event dialog: turns the current contact into a schedule or to-do entry. It starts
// with the contact's name, the day selected in the Calendar window and 0:00; it writes nothing
// itself. The Contacts window's "Create event" shows it and writes the entry.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace platform::ui {
class DateEdit;
}

namespace mirobel {

class TCreateMeetForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCreateMeetForm(QWidget *owner);

    QLineEdit *cmMeetEdit;
    // "Create in &schedule" (chosen at the start) and "Create in to-do &list".
    QRadioButton *cmUseTimeCheckBox, *cmNotUseTimeCheckBox;
    platform::ui::DateEdit *cmDateDateEdit;
    QTimeEdit *cmTimeTimePicker;
    QPushButton *cmOKButton, *cmCancelButton, *cmHelpButton;

    void FormCreate();
    // The time picker is enabled exactly while the schedule is chosen.
    void cmUseTimeCheckBoxClick();
    void cmHelpButtonClick();

private:
    void setupUi();
};

extern TCreateMeetForm *CreateMeetForm;

namespace records {

// The Contacts window's "Create event" (its CreateMeetButtonClick): the dialog with `owner` as
// its owner; after OK the calendar table of the choice gets the entry, posted, on the dialog's
// date, and the Calendar window comes to the front. The table's own pending edit is settled
// first, under the selected day; no file is written.
void createEventFromContact(QWidget *owner);

} // namespace records

} // namespace mirobel
