#pragma once

// The Calendar window: the record-window frame with its to-do and schedule grids, and the
// members the main window's table events and close use. The to-do and schedule tables'
// before-post events stamp rows with SelectedDate unless KeepDate is set.

#include "mirobel/records/recordgrid.h"
#include "mirobel/unbuilt.h"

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

    // Null until the constructor makes them: the table events test them while it runs.
    QWidget *CalendarLeftPanel = nullptr;
    platform::ui::DBGrid *CalendarToDoDBGrid = nullptr, *CalendarScheduleDBGrid = nullptr;
    QToolButton *CalendarToDoPriorButton = nullptr, *CalendarToDoReportButton = nullptr,
                *CalendarToDoDeleteButton = nullptr, *CalendarToDoMarkButton = nullptr,
                *CalendarToDoMoveButton = nullptr, *CalendarToDoRepButton = nullptr;
    QAction *CalendarToDoGridDeleteItem = nullptr;
    QToolButton *CalendarSchedulePriorButton = nullptr, *CalendarScheduleReportButton = nullptr,
                *CalendarScheduleDeleteButton = nullptr, *CalendarScheduleMarkButton = nullptr,
                *CalendarScheduleMoveButton = nullptr, *CalendarScheduleNotifyButton = nullptr,
                *CalendarScheduleRepButton = nullptr;
    QAction *CalendarScheduleGridDeleteItem = nullptr;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark CalendarToDoDBGridGetBtnParams(platform::data::Field *field);
    void CalendarToDoDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarToDoDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    platform::ui::SortMark CalendarScheduleDBGridGetBtnParams(platform::data::Field *field);
    void CalendarScheduleDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarScheduleDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Commands the main menu reaches; the window's own work fills each of them.
    void CalendarScheduleNewButtonClick() { unbuiltCommand(__func__); }
    void CalendarScheduleDeleteButtonClick() { unbuiltCommand(__func__); }
    void CalendarScheduleReportButtonClick() { unbuiltCommand(__func__); }
    void CalendarScheduleMarkButtonClick() { unbuiltCommand(__func__); }
    void CalendarScheduleDelDoneButtonClick() { unbuiltCommand(__func__); }
    void CSchedulePriorLowItemClick() { unbuiltCommand(__func__); }
    void CSchedulePriorNormItemClick() { unbuiltCommand(__func__); }
    void CSchedulePriorHiItemClick() { unbuiltCommand(__func__); }
    void CalendarScheduleRepButtonClick() { unbuiltCommand(__func__); }
    void CalendarScheduleNotifyButtonClick() { unbuiltCommand(__func__); }
    void CalendarScheduleMoveButtonClick() { unbuiltCommand(__func__); }
    void CalendarToDoNewButtonClick() { unbuiltCommand(__func__); }
    void CalendarToDoDeleteButtonClick() { unbuiltCommand(__func__); }
    void CalendarToDoReportButtonClick() { unbuiltCommand(__func__); }
    void CalendarToDoMarkButtonClick() { unbuiltCommand(__func__); }
    void CalendarToDoDelDoneButtonClick() { unbuiltCommand(__func__); }
    void CToDoPriorLowItemClick() { unbuiltCommand(__func__); }
    void CToDoPriorNormItemClick() { unbuiltCommand(__func__); }
    void CToDoPriorHiItemClick() { unbuiltCommand(__func__); }
    void CalendarToDoRepButtonClick() { unbuiltCommand(__func__); }
    void CalendarToDoMoveButtonClick() { unbuiltCommand(__func__); }
    void SelectorTodayButtonClick() { unbuiltCommand(__func__); }
    void SelectorPrevYButtonClick() { unbuiltCommand(__func__); }
    void SelectorPrevMButtonClick() { unbuiltCommand(__func__); }
    void SelectorNextMButtonClick() { unbuiltCommand(__func__); }
    void SelectorNextYButtonClick() { unbuiltCommand(__func__); }
};

extern TCalendarForm *CalendarForm;

} // namespace mirobel
