#pragma once

// The Calendar window: the record-window frame with its to-do and schedule grids, and the
// members the main window's table events and close use. The to-do and schedule tables'
// before-post events stamp rows with SelectedDate unless KeepDate is set.

#include "mirobel/records/recordgrid.h"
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

    QWidget *CalendarLeftPanel;
    platform::ui::DBGrid *CalendarToDoDBGrid, *CalendarScheduleDBGrid;
    QToolButton *CalendarToDoNewButton, *CalendarToDoPriorButton, *CalendarToDoReportButton,
        *CalendarToDoDeleteButton, *CalendarToDoMarkButton, *CalendarToDoMoveButton,
        *CalendarToDoRepButton;
    QAction *CalendarToDoGridDeleteItem;
    QToolButton *CalendarScheduleNewButton, *CalendarSchedulePriorButton,
        *CalendarScheduleReportButton, *CalendarScheduleDeleteButton, *CalendarScheduleMarkButton,
        *CalendarScheduleMoveButton, *CalendarScheduleNotifyButton, *CalendarScheduleRepButton;
    QAction *CalendarScheduleGridDeleteItem;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark CalendarToDoDBGridGetBtnParams(platform::data::Field *field);
    void CalendarToDoDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarToDoDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    platform::ui::SortMark CalendarScheduleDBGridGetBtnParams(platform::data::Field *field);
    void CalendarScheduleDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarScheduleDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
};

extern TCalendarForm *CalendarForm;

} // namespace mirobel
