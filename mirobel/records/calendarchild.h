#pragma once

// The Calendar window: the members the main window's table events and close use. The to-do and
// schedule tables' before-post events stamp rows with SelectedDate unless KeepDate is set.

#include <QDate>
#include <QWidget>

class QAction;
class QToolButton;

namespace mirobel {

class TCalendarForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendarForm(QWidget *parent = nullptr);

    // Set by commands that write dates of their own (move, recurrence, new event, add data).
    bool KeepDate = false;
    // The day chosen in the month selector.
    QDate SelectedDate;

    QWidget *CalendarLeftPanel, *CalendarScheduleDBGrid;
    QToolButton *CalendarToDoPriorButton, *CalendarToDoReportButton, *CalendarToDoDeleteButton,
        *CalendarToDoMarkButton, *CalendarToDoMoveButton, *CalendarToDoRepButton;
    QAction *CalendarToDoGridDeleteItem;
    QToolButton *CalendarSchedulePriorButton, *CalendarScheduleReportButton,
        *CalendarScheduleDeleteButton, *CalendarScheduleMarkButton, *CalendarScheduleMoveButton,
        *CalendarScheduleNotifyButton, *CalendarScheduleRepButton;
    QAction *CalendarScheduleGridDeleteItem;
};

extern TCalendarForm *CalendarForm;

} // namespace mirobel
