#pragma once

// The move dialog of the Calendar window: the day the selected entries move to, starting at
// the selected day. Any date is taken.

#include <QDialog>

class QPushButton;

namespace platform::ui {
class DateEdit;
}

namespace mirobel {

class TCalendarMoveForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCalendarMoveForm(QWidget *owner);

    platform::ui::DateEdit *cmoveDateEdit;
    QPushButton *cmoveOKButton, *cmoveCancelButton, *cmoveHelpButton;

    // The date starts at the selected day.
    void FormCreate();
    void cmoveHelpButtonClick();

private:
    void setupUi();
};

extern TCalendarMoveForm *CalendarMoveForm;

} // namespace mirobel
