#pragma once

// The Calendar window: the record-window frame with its to-do and schedule grids, and the
// members the main window's table events and close use. The to-do and schedule tables'
// before-post events stamp rows with SelectedDate unless KeepDate is set.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"

#include <QDate>
#include <QWidget>

#include <span>

class QAction;
class QToolButton;

namespace mirobel {

class TCalendarForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendarForm(QWidget *parent = nullptr);

    // --- Components ---
    QWidget *CalendarLeftPanel;
    platform::ui::DBGrid *CalendarToDoDBGrid, *CalendarScheduleDBGrid;
    QToolButton *CalendarToDoPriorButton, *CalendarToDoReportButton, *CalendarToDoDeleteButton,
        *CalendarToDoMarkButton, *CalendarToDoMoveButton, *CalendarToDoRepButton;
    QAction *CalendarToDoGridDeleteItem;
    QToolButton *CalendarSchedulePriorButton, *CalendarScheduleReportButton,
        *CalendarScheduleDeleteButton, *CalendarScheduleMarkButton, *CalendarScheduleMoveButton,
        *CalendarScheduleNotifyButton, *CalendarScheduleRepButton;
    QAction *CalendarScheduleGridDeleteItem;
    // The notes of the entry in the rich-text pane, on the schedule until a grid takes the focus
    // (RichPane::setDataSource); its Paste button and item follow the clipboard in the command
    // state.
    QWidget *CalendarNotesPanel;
    records::RichPane *CalendarNotesPane;
    QToolButton *CalendarNotesPasteButton;
    QAction *CalendarNotesPasteItem;

    // --- Fields ---
    // Set by commands that write dates of their own (move, recurrence, new event, add data).
    bool KeepDate = false;
    // The day chosen in the month selector.
    QDate SelectedDate;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark CalendarToDoDBGridGetBtnParams(platform::data::Field *field);
    void CalendarToDoDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarToDoDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    platform::ui::SortMark CalendarScheduleDBGridGetBtnParams(platform::data::Field *field);
    void CalendarScheduleDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarScheduleDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Each table's row commands need a row of the day; its recurring command a current row
    // that is not recurring yet; paste follows the clipboard.
    void updateCommandState();

    // --- Commands (those not built yet stand in mirobel/unbuilt.cpp) ---
    void CalendarScheduleNewButtonClick();
    void CalendarScheduleDeleteButtonClick();
    void CalendarScheduleReportButtonClick();
    void CalendarScheduleMarkButtonClick();
    void CalendarScheduleDelDoneButtonClick();
    void CSchedulePriorLowItemClick();
    void CSchedulePriorNormItemClick();
    void CSchedulePriorHiItemClick();
    void CalendarScheduleRepButtonClick();
    void CalendarScheduleNotifyButtonClick();
    void CalendarScheduleMoveButtonClick();
    void CalendarToDoNewButtonClick();
    void CalendarToDoDeleteButtonClick();
    void CalendarToDoReportButtonClick();
    void CalendarToDoMarkButtonClick();
    void CalendarToDoDelDoneButtonClick();
    void CToDoPriorLowItemClick();
    void CToDoPriorNormItemClick();
    void CToDoPriorHiItemClick();
    void CalendarToDoRepButtonClick();
    void CalendarToDoMoveButtonClick();
    void SelectorTodayButtonClick();
    void SelectorPrevYButtonClick();
    void SelectorPrevMButtonClick();
    void SelectorNextMButtonClick();
    void SelectorNextYButtonClick();
    MIROBEL_PANE_HANDLERS(CalendarNotes, CalendarNotesDBMemo, CalendarRuler,
                          CalendarNotesPopupMenu);

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TCalendarForm>> commands();

private:
    void setupUi();
    void connectHandlers();

    // The recurring marks of the current to-do and schedule rows.
    platform::data::Field *m_toDoRep, *m_scheduleRep;
};

extern TCalendarForm *CalendarForm;

} // namespace mirobel
