#pragma once

// The recurrence dialog of the Calendar window: every how many days an entry recurs and up to
// which day. The till day must lie after the selected day: OK refuses any other, and so does a
// pick in the till date's pop-up calendar.

#include <QDate>
#include <QDialog>

class QPushButton;

namespace platform::ui {
class DateEdit;
class SpinEdit;
} // namespace platform::ui

namespace mirobel {

class TCalendarRepForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCalendarRepForm(QWidget *owner);

    platform::ui::SpinEdit *RepIntervalEdit;
    platform::ui::DateEdit *RepToDateEdit;
    QPushButton *RepFormOkButton, *RepFormCancelButton, *RepFormHelpButton;

    // Every day, up to the day after the selected day.
    void FormCreate();
    // A date picked in the pop-up calendar: refused unless after the selected day.
    bool RepToDateEditAcceptDate(QDate &date);
    void RepFormOkButtonClick();
    void RepFormHelpButtonClick();

private:
    void setupUi();
};

extern TCalendarRepForm *CalendarRepForm;

} // namespace mirobel
