#pragma once

// The Calendar window: a month grid picks the day, and the to-do and schedule grids show that
// day's entries of the main window's two calendar tables (through the day filter). Entries are
// added, marked done, flagged, prioritised, made recurring, moved and deleted here. The
// tables' before-post events stamp rows with SelectedDate unless KeepDate is set.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"

#include <QDate>
#include <QWidget>

#include <span>

class QAction;
class QCalendarWidget;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

namespace platform::ui {
class BevelPanel;
}

namespace mirobel {

class TCalendarForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendarForm(QWidget *parent = nullptr);

    // --- Components ---
    platform::ui::BevelPanel *CalendarToolPanel;
    QToolButton *SelectorPrevYButton, *SelectorPrevMButton, *SelectorNextMButton,
        *SelectorNextYButton, *SelectorTodayButton;
    QLabel *SelectorShowPanel;
    QSplitter *CalendarSplitter;
    QWidget *CalendarLeftPanel, *SelectorPanel;
    QCalendarWidget *SelectorCalendar;
    QLabel *CapToDoPanel;
    QToolBar *CalendarToDoButtonsToolBar;
    QToolButton *CalendarToDoNewButton, *CalendarToDoDeleteButton, *CalendarToDoReportButton,
        *CalendarToDoMarkButton, *CalendarToDoDelDoneButton, *CalendarToDoPriorButton,
        *CalendarToDoRepButton, *CalendarToDoMoveButton;
    QMenu *CToDoPriorPopupMenu;
    QAction *CToDoPriorLowItem, *CToDoPriorNormItem, *CToDoPriorHiItem;
    QWidget *CalendarToDoPanel;
    platform::ui::DBGrid *CalendarToDoDBGrid;
    QMenu *CalendarToDoGridPopupMenu;
    QAction *CalendarToDoGridNewItem, *CalendarToDoGridDeleteItem;

    QWidget *CalenarSchedulePanel;
    QLabel *CapSchedulePanel;
    QToolBar *CalendarScheduleButtonsToolBar;
    QToolButton *CalendarScheduleNewButton, *CalendarScheduleDeleteButton,
        *CalendarScheduleReportButton, *CalendarScheduleMarkButton, *CalendarScheduleDelDoneButton,
        *CalendarSchedulePriorButton, *CalendarScheduleRepButton, *CalendarScheduleNotifyButton,
        *CalendarScheduleMoveButton;
    QMenu *CSchedulePriorPopupMenu;
    QAction *CSchedulePriorLowItem, *CSchedulePriorNormItem, *CSchedulePriorHiItem;
    QSplitter *CalendarScheduleSplitteruleHorzSplitter;
    platform::ui::DBGrid *CalendarScheduleDBGrid;
    QMenu *CalendarScheduleGridPopupMenu;
    QAction *CalendarScheduleGridNewItem, *CalendarScheduleGridDeleteItem;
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

    // --- Frame and grid handlers ---
    void FormActivate();
    // Runs whenever the month grid's date changes, by a click, a key or the buttons.
    void SelectorCalendarChange();
    platform::ui::SortMark CalendarToDoDBGridGetBtnParams(platform::data::Field *field);
    void CalendarToDoDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarToDoDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    void CalendarToDoDBGridCellClick(int column, platform::data::Field *field);
    void CalendarToDoDBGridColEnter();
    void CalendarToDoDBGridEnter();
    void CalendarToDoDBGridDrawColumnCell(const platform::ui::GridCell &cell);
    platform::ui::SortMark CalendarScheduleDBGridGetBtnParams(platform::data::Field *field);
    void CalendarScheduleDBGridTitleBtnClick(int column, platform::data::Field *field);
    void CalendarScheduleDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    void CalendarScheduleDBGridCellClick(int column, platform::data::Field *field);
    void CalendarScheduleDBGridColEnter();
    void CalendarScheduleDBGridEnter();
    void CalendarScheduleDBGridDrawColumnCell(const platform::ui::GridCell &cell);

    // Each list's row commands need a row of the day; its recurring command a current row that
    // is not recurring yet; paste follows the clipboard.
    void updateCommandState();

    // --- Commands ---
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

    // One of the two lists: its table, grid, file and the controls that differ.
    struct List;

private:
    void setupUi();
    void setupToolPanel();
    QWidget *setupToDoSide();
    QWidget *setupScheduleSide();
    void connectHandlers();

    List toDo() const;
    List schedule() const;
    void UpdateSelectorCaption();
    QString statusText() const;
    // Moves the month grid (a button's date change), posting pending edits first.
    void moveSelector(int months);
    void toggleSelected(const List &list, const char *field);
    void setPriority(const List &list, int priority);
    void cellClick(const List &list, platform::data::Field *field);
    void followColumn(const List &list);
    void gridEnter(const List &list);
    void drawMarks(const List &list, const platform::ui::GridCell &cell);
    void recurrence(const List &list);
    void deleteEvent(const List &list);
    void deleteGroup(const List &list);
    void deleteFinished(const List &list);
    void move(const List &list);
    // The generators: the current row joins a group of its own, with copies every `interval`
    // days after the selected day up to `till`.
    void MakeToDoRecurrence(int interval, QDate till);
    void MakeScheduleRecurrence(int interval, QDate till);
    void makeRecurrence(const List &list, int interval, QDate till);

    // The recurring marks of the current to-do and schedule rows.
    platform::data::Field *m_toDoRep, *m_scheduleRep;
};

extern TCalendarForm *CalendarForm;

} // namespace mirobel
