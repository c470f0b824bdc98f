/*
 * Runs the calendar window: a month selector picks a day, and both the to-do table and the
 * schedule table, which the main window owns, are filtered to that day and shown in a grid each,
 * with a toolbar each and a notes pane for whichever list has the focus. Command names are bound
 * to handlers from one table, and most handlers come in pairs that build a List for one side and
 * pass it to a shared method. A day change enters only through the month grid's selection signal,
 * which posts pending edits, resets both filters and refreshes which commands are enabled.
 * Recurrence copies, moves and deletes edit the tables directly; the two delete paths then save
 * the list's data file and post the main window's update message. KeepDate is raised only while
 * recurrence copies or moved dates are written.
 */
#include "mirobel/records/calendarchild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/records/cmoveform.h"
#include "mirobel/records/crdform.h"
#include "mirobel/records/crepform.h"
#include "mirobel/records/dayselector.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/records/schedreport.h"
#include "mirobel/records/todoreport.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datefilter.h"
#include "platform/data/formatsettings.h"
#include "platform/os/broadcast.h"
#include "platform/os/systemclock.h"
#include "platform/ui/bevelpanel.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/report.h"
#include "platform/ui/spinedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace mirobel {

TCalendarForm *CalendarForm = nullptr;

using namespace records;
using platform::data::Bookmark;
using platform::data::ClientDataSet;
using platform::data::Field;
using platform::ui::connectGuarded;
using platform::ui::DBGrid;
using platform::ui::GridCell;
using platform::ui::GridColumn;
using platform::ui::setHelpContext;
using platform::ui::SortMark;

struct TCalendarForm::List
{
    // The main window's table for this list, filtered to the selected day except while a
    // WholeTable lifts the filter.
    ClientDataSet *table;
    DBGrid *grid;
    // Joined to the main window's path to name the file the list is saved to after deletes.
    const char *fileName;
    // The list's caption, and the other list's, which the active list takes the colours from.
    QLabel *caption, *otherCaption;
    QToolButton *deleteButton;
    // Fetched once in setupUi; its value follows the table's cursor, so marked(rep) always reads
    // the current row.
    platform::data::Field *rep;
    // Chooses the recurrence routine, the REP command, the notes pane's source and the one-pixel
    // tick offset that only the to-do grid gets.
    bool schedule;
};

namespace {

// The caption of the confirmation boxes.
const QString Title = QStringLiteral("Mirobel");

// Every column sorts; only the subject (and the schedule's time) shows the mark.
const SortColumn ToDoSort[] = {
    {"CalendarToDoTableDONE", "INDEX_DONE", "INDEX_DONEDESC", false},
    {"CalendarToDoTablePRIORITY", "INDEX_PRIORITY", "INDEX_PRIORITYDESC", false},
    {"CalendarToDoTableREP", "INDEX_REP", "INDEX_REPDESC", false},
    {"CalendarToDoTableSUBJECT", "INDEX_SUBJ", "INDEX_SUBJDESC"},
};
// Each entry pairs a schedule grid column's name with the index names for its two directions, as
// in the to-do table.
const SortColumn ScheduleSort[] = {
    {"CalendarScheduleTableDONE", "INDEX_DONE", "INDEX_DONEDESC", false},
    {"CalendarScheduleTablePRIORITY", "INDEX_PRIORITY", "INDEX_PRIORITYDESC", false},
    {"CalendarScheduleTableNOTIFY", "INDEX_NOTIFY", "INDEX_NOTIFYDESC", false},
    {"CalendarScheduleTableREP", "INDEX_REP", "INDEX_REPDESC", false},
    {"CalendarScheduleTableTIME", "INDEX_TIME", "INDEX_TIMEDESC"},
    {"CalendarScheduleTableSUBJECT", "INDEX_SUBJ", "INDEX_SUBJDESC"},
};

// The subject columns end ScrollBarWidth + these pixels before the grids' right edges.
constexpr int ToDoSubjectReserve = 7;
constexpr int ScheduleSubjectReserve = 9;

// Fixed heights and widths, in pixels, of the tool panel, the month selector, the list captions
// and both splitter handles.
constexpr int ToolPanelHeight = 29;
// The month grid's designed height; setupToDoSide takes the larger of this and the calendar's own
// size hint.
constexpr int SelectorHeight = 108;
constexpr int CaptionHeight = 16;
constexpr int SplitterWidth = 3;

constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

// Builds a narrow column whose title is drawn in its own colour and alignment; the title font
// stays unset unless one is given.
GridColumn markColumn(const char *field, const char *title, int width, Qt::Alignment titleAlign,
                      const QColor &color, std::optional<QFont> font = std::nullopt)
{
    GridColumn column(QLatin1String(field), QLatin1String(title), width);
    column.titleAlignment = titleAlign;
    column.titleColor = color;
    column.titleFont = font;
    return column;
}

// The font is taken by value, so the caller's font is left as it was and only the copy changes.
QFont styled(QFont font, bool bold, bool italic)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The done, priority and recurring marks that both grids begin with ("V" is centred only in
// the to-do grid).
QList<GridColumn> markColumns(const QFont &font, Qt::Alignment doneTitle)
{
    // The priority column is only 9 pixels wide; its title is centred but its cells are
    // left-aligned.
    GridColumn priority =
        markColumn("PRIORITY", "!", 9, Centred, Qt::red, styled(font, true, false));
    priority.alignment = Left;
    // Both grids therefore begin with the same three columns in the same order: done, priority,
    // recurring.
    return {markColumn("DONE", "V", 18, doneTitle, Qt::green, styled(font, true, true)), priority,
            markColumn("REP", "R", 18, Centred, Qt::blue)};
}

QList<GridColumn> toDoColumns(const QFont &font)
{
    // The to-do grid is the three marks followed by a 175-pixel subject column, which
    // keepLastColumnStretched later widens to the grid's edge.
    return markColumns(font, Centred) << GridColumn("SUBJECT", "Event", 175);
}

QList<GridColumn> scheduleColumns(const QFont &font)
{
    // Wide enough for a whole time in the grid's font.
    GridColumn time("TIME", "Time", QFontMetrics(font).horizontalAdvance("00:00:00") + 8);
    // Right-aligned, so the times line up on their seconds.
    time.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The schedule's order is done, priority, recurring, notification, time and subject; the
    // subject column comes last so it is the one that stretches.
    return markColumns(font, Left) << markColumn("NOTIFY", "N", 18, Centred, Qt::yellow) << time
                                   << GridColumn("SUBJECT", "Event", 310);
}

using F = TCalendarForm;
// Maps object names to handlers; connectHandlers binds it and commands() hands the same table out.
// A toolbar button and the grid menu item for the same action share one handler, and the priority
// buttons have no entry because they only open their menus.
const Command<F> CalendarCommands[] = {
    MIROBEL_COMMAND(F, "CalendarToDoNewButton", CalendarToDoNewButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoGridNewItem", CalendarToDoNewButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoDeleteButton", CalendarToDoDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoGridDeleteItem", CalendarToDoDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoReportButton", CalendarToDoReportButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoMarkButton", CalendarToDoMarkButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoDelDoneButton", CalendarToDoDelDoneButtonClick),
    MIROBEL_COMMAND(F, "CToDoPriorLowItem", CToDoPriorLowItemClick),
    MIROBEL_COMMAND(F, "CToDoPriorNormItem", CToDoPriorNormItemClick),
    MIROBEL_COMMAND(F, "CToDoPriorHiItem", CToDoPriorHiItemClick),
    MIROBEL_COMMAND(F, "CalendarToDoRepButton", CalendarToDoRepButtonClick),
    MIROBEL_COMMAND(F, "CalendarToDoMoveButton", CalendarToDoMoveButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleNewButton", CalendarScheduleNewButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleGridNewItem", CalendarScheduleNewButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleDeleteButton", CalendarScheduleDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleGridDeleteItem", CalendarScheduleDeleteButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleReportButton", CalendarScheduleReportButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleMarkButton", CalendarScheduleMarkButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleDelDoneButton", CalendarScheduleDelDoneButtonClick),
    MIROBEL_COMMAND(F, "CSchedulePriorLowItem", CSchedulePriorLowItemClick),
    MIROBEL_COMMAND(F, "CSchedulePriorNormItem", CSchedulePriorNormItemClick),
    MIROBEL_COMMAND(F, "CSchedulePriorHiItem", CSchedulePriorHiItemClick),
    MIROBEL_COMMAND(F, "CalendarScheduleRepButton", CalendarScheduleRepButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleNotifyButton", CalendarScheduleNotifyButtonClick),
    MIROBEL_COMMAND(F, "CalendarScheduleMoveButton", CalendarScheduleMoveButtonClick),
    MIROBEL_COMMAND(F, "SelectorPrevYButton", SelectorPrevYButtonClick),
    MIROBEL_COMMAND(F, "SelectorPrevMButton", SelectorPrevMButtonClick),
    MIROBEL_COMMAND(F, "SelectorNextMButton", SelectorNextMButtonClick),
    MIROBEL_COMMAND(F, "SelectorNextYButton", SelectorNextYButtonClick),
    MIROBEL_COMMAND(F, "SelectorTodayButton", SelectorTodayButtonClick),
    MIROBEL_PANE_COMMANDS(F, CalendarNotes, CalendarNotes, CalendarNotesFontItem),
};

// An empty mark counts as false.
bool marked(const Field *field)
{
    return !field->isNull() && field->asBoolean();
}

// A click on the priority mark: 1 low, 2 normal, 3 high, and round again; anything else
// (empty or out of range) starts at low.
int nextPriority(const Field *priority)
{
    // A null value reads as 0, so the values 0, 1, 2, 3 and 7 become 1, 2, 3, 1 and 1.
    const int now = priority->isNull() ? 0 : priority->asInteger();
    return now == 1 || now == 2 ? now + 1 : 1;
}

// Does nothing on a browsing table. Day changes call it first so that a half-typed row is stored
// under the day it was entered for, before the filter moves away.
void postPending(ClientDataSet *table)
{
    if (table->editing())
        table->post();
}

// The positions, in the whole table's order, of the rows whose field holds a value that
// `matches` accepts; read without moving the cursor.
template <typename Matches>
std::vector<int> rowsWhere(ClientDataSet *table, const char *fieldName, Matches &&matches)
{
    // The field's position is looked up once, because valueAt reads by row and column position
    // rather than through the cursor.
    const int field = table->fieldByName(QLatin1String(fieldName))->index();
    std::vector<int> rows;
    // Positions count over the table as it is filtered at the call; the callers lift the day
    // filter with WholeTable first, so rows on every day are seen.
    for (int row = 0; row < table->recordCount(); ++row)
        if (const QVariant value = table->valueAt(row, field); value.isValid() && matches(value))
            rows.push_back(row);
    return rows;
}

// Deletes the rows at those positions, the last first, so that the positions before it hold.
void deleteRows(ClientDataSet *table, const std::vector<int> &rows)
{
    // For positions 2, 5 and 9, deleting 9 first leaves 2 and 5 on the same rows; deleting 2 first
    // would shift the other two rows down to 4 and 8.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // setRecNo takes the zero-based position plus one.
        table->setRecNo(*row + 1);
        table->remove();
    }
}

// While it lives the table shows every day, and its grid stands still; afterwards the day
// filter is back on and the grid shows the day again, whatever happened in between.
class WholeTable
{
public:
    // The controls go off before the filter comes off, so the grid does not redraw at every
    // change. If lifting the filter throws, the controls are turned back on here, because a
    // destructor never runs for an object whose constructor threw.
    explicit WholeTable(ClientDataSet *table) : m_table(table)
    {
        table->disableControls();
        try {
            table->setFiltered(false);
        } catch (...) {
            table->enableControls();
            throw;
        }
    }
    // An edit still open is cancelled before the filter returns. Errors are swallowed because a
    // destructor must not throw, and enableControls sits outside the try so the grid is always
    // switched back on.
    ~WholeTable()
    {
        try {
            if (m_table->editing())
                m_table->cancel();
            m_table->setFiltered(true);
        } catch (...) {
        }
        m_table->enableControls();
    }
    // Not copyable, so the filter and controls are restored exactly once.
    WholeTable(const WholeTable &) = delete;
    WholeTable &operator=(const WholeTable &) = delete;

private:
    ClientDataSet *m_table;
};

// The palette of a list's caption: the system's highlight while its grid is the active list,
// else button face with black text.
void paintCaption(QLabel *caption, bool active)
{
    // Starts from the caption's own palette, so only the window and text roles change and every
    // other role stays as it was.
    QPalette palette = caption->palette();
    // The colours are read from the style's standard palette rather than the caption's, because
    // the caption's palette already holds whatever this function set last time.
    const QPalette system = caption->style()->standardPalette();
    palette.setColor(QPalette::Window,
                     active ? system.color(QPalette::Highlight) : system.color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     active ? system.color(QPalette::HighlightedText) : QColor(Qt::black));
    caption->setPalette(palette);
}

// The caption is a bold, fixed-height label that starts inactive until one of the grids takes the
// focus.
QLabel *makeCaption(const char *name, const char *text, QWidget *parent)
{
    auto *caption = makeComponent<QLabel>(name, QLatin1String(text), parent);
    caption->setFixedHeight(CaptionHeight);
    // A label does not paint its Window role without auto-fill, so without this the highlight set
    // by paintCaption would never show.
    caption->setAutoFillBackground(true);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    caption->setIndent(4);
    paintCaption(caption, false);
    return caption;
}

QToolBar *makeToolBar(const char *name, QWidget *parent)
{
    auto *bar = makeComponent<QToolBar>(name, parent);
    // Icons take the size of the main window's glyph list, so the toolbar glyphs are shown
    // unscaled.
    bar->setIconSize(MainForm->GlyphsImageList->imageSize());
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    return bar;
}

// A glyph below zero leaves the item without an icon, as the Normal priority item is. The hint
// becomes the status tip.
QAction *makeItem(const char *name, const char *caption, const char *hint, int glyph, QMenu *menu)
{
    auto *item = makeComponent<QAction>(name, QLatin1String(caption), menu);
    item->setStatusTip(QLatin1String(hint));
    if (glyph >= 0)
        item->setIcon(MainForm->GlyphsImageList->icon(glyph));
    menu->addAction(item);
    return item;
}

// The priority drop-down of a list: Low, Normal, High.
QMenu *makePriorityMenu(const char *name, const char *low, const char *normal, const char *high,
                        QAction *items[3], QWidget *parent)
{
    // The items come back through the items array in menu order, low, normal and high, and the
    // caller copies them into its members.
    auto *menu = makeComponent<QMenu>(name, parent);
    items[0] = makeItem(low, "&Low", "Low priority", 38, menu);
    items[1] = makeItem(normal, "&Normal", "Normal priority", -1, menu);
    items[2] = makeItem(high, "&High", "High priority", 21, menu);
    return menu;
}

// The pop-up menu of a grid: "&New" and "&Delete".
QMenu *makeGridMenu(const char *name, const char *newItem, const char *deleteItem,
                    QAction *items[2], DBGrid *grid)
{
    auto *menu = makeComponent<QMenu>(name, grid);
    items[0] = makeItem(newItem, "&New", "Create new event", 13, menu);
    items[1] = makeItem(deleteItem, "&Delete", "Delete selected event", 14, menu);
    // Custom policy makes the grid emit customContextMenuRequested instead of handling the menu
    // itself.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [menu, grid](QPoint at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

} // namespace

// setupUi must run before connectHandlers, because the handlers attach to the widgets it makes.
// The filters are then set from the calendar's starting date before updateCommandState, which asks
// whether each filtered table has rows.
TCalendarForm::TCalendarForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();

    // Null until the filters below are in place; the selection handler compares new dates against
    // this value.
    SelectedDate = QDate();
    placeRecordWindow(
        this, QSize(700, 500), MainForm->CldWinState,
        QRect(MainForm->CldWinL, MainForm->CldWinT, MainForm->CldWinW, MainForm->CldWinH));
    KeepDate = false;
    UpdateSelectorCaption();
    // The calendar's date here is today's, set during setupToDoSide before any handler was
    // connected, so no change event has run yet.
    const QString filter = platform::data::DateFilter(SelectorCalendar->selectedDate());
    MainForm->CalendarToDoTable->setFilter(filter);
    MainForm->CalendarScheduleTable->setFilter(filter);
    // Recorded only after both filters match the calendar, so the selection handler sees this date
    // as no change.
    SelectedDate = SelectorCalendar->selectedDate();
    updateCommandState();
    // The splitters take their first panes' sizes from the positions the main window keeps; the
    // window's own size is passed for the second pane.
    CalendarScheduleSplitteruleHorzSplitter->setSizes({MainForm->SchedulePos, height()});
    CalendarSplitter->setSizes({MainForm->CalendarPos, width()});
    // Runs once the grids are laid out, with each grid's reserve taken from the constants above.
    keepLastColumnStretched(CalendarToDoDBGrid, ToDoSubjectReserve);
    keepLastColumnStretched(CalendarScheduleDBGrid, ScheduleSubjectReserve);
    // Called last, once the window is fully built and filtered.
    activateRecordWindow(this);
}

void TCalendarForm::setupUi()
{
    // The REP fields are cached before any widget exists; the List structs and updateCommandState
    // read the current row's recurring mark through them.
    m_toDoRep = MainForm->CalendarToDoTable->fieldByName("REP");
    m_scheduleRep = MainForm->CalendarScheduleTable->fieldByName("REP");
    setObjectName("CalendarForm");
    setWindowTitle("Calendar");
    setHelpContext(this, 31);

    // The tool panel is made first because the layout at the end adds it above the splitter.
    setupToolPanel();
    CalendarSplitter = makeComponent<QSplitter>("CalendarSplitter", Qt::Horizontal, this);
    CalendarSplitter->setHandleWidth(SplitterWidth);
    CalendarSplitter->setChildrenCollapsible(false);
    CalendarSplitter->setOpaqueResize(true);
    // The to-do side is pane 0 and the schedule side pane 1, which is the order the stretch
    // factors below rely on.
    CalendarSplitter->addWidget(setupToDoSide());
    CalendarSplitter->addWidget(setupScheduleSide());
    // The to-do side keeps its width when the window is resized.
    CalendarSplitter->setStretchFactor(0, 0);
    CalendarSplitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CalendarToolPanel);
    // Stretch 1 gives the splitter all the height the fixed tool panel leaves.
    layout->addWidget(CalendarSplitter, 1);
}

void TCalendarForm::setupToolPanel()
{
    CalendarToolPanel = makeComponent<platform::ui::BevelPanel>("CalendarToolPanel", this);
    CalendarToolPanel->setBevelInner(platform::ui::Bevel::Raised);
    CalendarToolPanel->setBevelOuter(platform::ui::Bevel::Lowered);
    CalendarToolPanel->setFixedHeight(ToolPanelHeight);
    auto *row = new QHBoxLayout(CalendarToolPanel);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(2);
    SelectorPrevYButton =
        makeSelectorButton("SelectorPrevYButton", 34, "Previous year", CalendarToolPanel);
    SelectorPrevMButton =
        makeSelectorButton("SelectorPrevMButton", 35, "Previous month", CalendarToolPanel);
    SelectorShowPanel = makeComponent<QLabel>("SelectorShowPanel", CalendarToolPanel);
    // A fixed width, so the arrow buttons on either side do not move as the day caption's length
    // changes.
    SelectorShowPanel->setFixedWidth(124);
    SelectorShowPanel->setAlignment(Qt::AlignCenter);
    SelectorShowPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SelectorShowPanel->setBackgroundRole(QPalette::Base);
    SelectorShowPanel->setAutoFillBackground(true);
    SelectorNextMButton =
        makeSelectorButton("SelectorNextMButton", 36, "Next month", CalendarToolPanel);
    SelectorNextYButton =
        makeSelectorButton("SelectorNextYButton", 37, "Next year", CalendarToolPanel);
    SelectorTodayButton = makeComponent<QToolButton>("SelectorTodayButton", CalendarToolPanel);
    SelectorTodayButton->setText("Today");
    SelectorTodayButton->setAutoRaise(true);
    SelectorTodayButton->setMinimumWidth(63);
    // From left to right: the year and month back buttons, the day caption, then the month and
    // year forward buttons; Today follows after a 6-pixel gap, and the stretch holds them all to
    // the left.
    for (QWidget *w : std::initializer_list<QWidget *>{SelectorPrevYButton, SelectorPrevMButton,
                                                       SelectorShowPanel, SelectorNextMButton,
                                                       SelectorNextYButton})
        row->addWidget(w);
    row->addSpacing(6);
    row->addWidget(SelectorTodayButton);
    row->addStretch();
}

QWidget *TCalendarForm::setupToDoSide()
{
    CalendarLeftPanel = makeComponent<QWidget>("CalendarLeftPanel", this);
    auto *left = new QVBoxLayout(CalendarLeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);

    SelectorPanel = makeComponent<QWidget>("SelectorPanel", CalendarLeftPanel);
    auto *selector = new QVBoxLayout(SelectorPanel);
    selector->setContentsMargins(0, 0, 0, 0);
    SelectorCalendar = makeComponent<QCalendarWidget>("SelectorCalendar", SelectorPanel);
    setUpMonthGrid(SelectorCalendar);
    // No handler is connected yet, so this starting date triggers no day change; the constructor
    // sets the filters itself.
    SelectorCalendar->setSelectedDate(platform::os::localNow().date());
    selector->addWidget(SelectorCalendar);
    // Six weeks whole, where the font needs more than the designed height.
    SelectorPanel->setFixedHeight(std::max(SelectorHeight, SelectorCalendar->sizeHint().height()));
    left->addWidget(SelectorPanel);

    CapToDoPanel = makeCaption("CapToDoPanel", "To-do list", CalendarLeftPanel);
    left->addWidget(CapToDoPanel);

    QToolBar *bar = CalendarToDoButtonsToolBar =
        makeToolBar("CalendarToDoButtonsToolBar", CalendarLeftPanel);
    CalendarToDoNewButton = toolBarButton(bar, "CalendarToDoNewButton", 13, "New event");
    CalendarToDoDeleteButton = toolBarButton(bar, "CalendarToDoDeleteButton", 14, "Delete event");
    CalendarToDoReportButton = toolBarButton(bar, "CalendarToDoReportButton", 2, "Print");
    CalendarToDoMarkButton = toolBarButton(bar, "CalendarToDoMarkButton", 19, "Done/Undone");
    CalendarToDoDelDoneButton =
        toolBarButton(bar, "CalendarToDoDelDoneButton", 20, "Delete all finished");
    CalendarToDoPriorButton = toolBarButton(bar, "CalendarToDoPriorButton", 21, "Priority");
    // Filled by makePriorityMenu and then copied into the members, which the command table's names
    // refer to.
    QAction *priorities[3];
    CToDoPriorPopupMenu =
        makePriorityMenu("CToDoPriorPopupMenu", "CToDoPriorLowItem", "CToDoPriorNormItem",
                         "CToDoPriorHiItem", priorities, this);
    CToDoPriorLowItem = priorities[0];
    CToDoPriorNormItem = priorities[1];
    CToDoPriorHiItem = priorities[2];
    CalendarToDoPriorButton->setMenu(CToDoPriorPopupMenu);
    // In instant-popup mode the button opens its menu on press and triggers no action of its own,
    // which is why the command table has no entry for it.
    CalendarToDoPriorButton->setPopupMode(QToolButton::InstantPopup);
    CalendarToDoRepButton = toolBarButton(bar, "CalendarToDoRepButton", 22, "Recurring");
    CalendarToDoMoveButton = toolBarButton(bar, "CalendarToDoMoveButton", 24, "Move");
    left->addWidget(bar);

    CalendarToDoPanel = makeComponent<QWidget>("CalendarToDoPanel", CalendarLeftPanel);
    auto *grid = new QVBoxLayout(CalendarToDoPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    CalendarToDoDBGrid = new DBGrid(CalendarToDoPanel);
    // Both grids read through the main window's data sources, which are the same ones that report
    // the tables' current rows.
    setUpRecordGrid(CalendarToDoDBGrid, "CalendarToDoDBGrid", MainForm->CalendarToDoSource,
                    toDoColumns(CalendarToDoDBGrid->font()), listOptions(), false);
    grid->addWidget(CalendarToDoDBGrid);
    // Stretch 1 lets the grid take the left side's spare height below the fixed selector, caption
    // and toolbar.
    left->addWidget(CalendarToDoPanel, 1);
    QAction *items[2];
    CalendarToDoGridPopupMenu =
        makeGridMenu("CalendarToDoGridPopupMenu", "CalendarToDoGridNewItem",
                     "CalendarToDoGridDeleteItem", items, CalendarToDoDBGrid);
    CalendarToDoGridNewItem = items[0];
    CalendarToDoGridDeleteItem = items[1];
    return CalendarLeftPanel;
}

QWidget *TCalendarForm::setupScheduleSide()
{
    CalenarSchedulePanel = makeComponent<QWidget>("CalenarSchedulePanel", this);
    auto *right = new QVBoxLayout(CalenarSchedulePanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    CapSchedulePanel = makeCaption("CapSchedulePanel", "Schedule", CalenarSchedulePanel);
    right->addWidget(CapSchedulePanel);

    QToolBar *bar = CalendarScheduleButtonsToolBar =
        makeToolBar("CalendarScheduleButtonsToolBar", CalenarSchedulePanel);
    CalendarScheduleNewButton = toolBarButton(bar, "CalendarScheduleNewButton", 13, "New event");
    CalendarScheduleDeleteButton =
        toolBarButton(bar, "CalendarScheduleDeleteButton", 14, "Delete event");
    CalendarScheduleReportButton = toolBarButton(bar, "CalendarScheduleReportButton", 2, "Print");
    CalendarScheduleMarkButton =
        toolBarButton(bar, "CalendarScheduleMarkButton", 19, "Done/Undone");
    CalendarScheduleDelDoneButton =
        toolBarButton(bar, "CalendarScheduleDelDoneButton", 20, "Delete all finished");
    CalendarSchedulePriorButton = toolBarButton(bar, "CalendarSchedulePriorButton", 21, "Priority");
    QAction *priorities[3];
    CSchedulePriorPopupMenu =
        makePriorityMenu("CSchedulePriorPopupMenu", "CSchedulePriorLowItem",
                         "CSchedulePriorNormItem", "CSchedulePriorHiItem", priorities, this);
    CSchedulePriorLowItem = priorities[0];
    CSchedulePriorNormItem = priorities[1];
    CSchedulePriorHiItem = priorities[2];
    CalendarSchedulePriorButton->setMenu(CSchedulePriorPopupMenu);
    CalendarSchedulePriorButton->setPopupMode(QToolButton::InstantPopup);
    CalendarScheduleRepButton = toolBarButton(bar, "CalendarScheduleRepButton", 22, "Recurring");
    CalendarScheduleNotifyButton =
        toolBarButton(bar, "CalendarScheduleNotifyButton", 23, "Notification");
    CalendarScheduleMoveButton = toolBarButton(bar, "CalendarScheduleMoveButton", 24, "Move");
    right->addWidget(bar);

    CalendarScheduleSplitteruleHorzSplitter = makeComponent<QSplitter>(
        "CalendarScheduleSplitteruleHorzSplitter", Qt::Vertical, CalenarSchedulePanel);
    CalendarScheduleSplitteruleHorzSplitter->setHandleWidth(SplitterWidth);
    CalendarScheduleSplitteruleHorzSplitter->setChildrenCollapsible(false);
    CalendarScheduleSplitteruleHorzSplitter->setOpaqueResize(true);
    // The schedule grid sits directly in the vertical splitter, with the notes panel below it.
    CalendarScheduleDBGrid = new DBGrid(CalendarScheduleSplitteruleHorzSplitter);
    setUpRecordGrid(CalendarScheduleDBGrid, "CalendarScheduleDBGrid",
                    MainForm->CalendarScheduleSource,
                    scheduleColumns(CalendarScheduleDBGrid->font()), listOptions(), false);
    CalendarScheduleSplitteruleHorzSplitter->addWidget(CalendarScheduleDBGrid);
    CalendarNotesPanel =
        makeComponent<QWidget>("CalendarNotesPanel", CalendarScheduleSplitteruleHorzSplitter);
    // The notes pane starts on the schedule's data source; gridEnter switches it to whichever list
    // takes the focus.
    CalendarNotesPane =
        new RichPane(CalendarPaneRow, MainForm->CalendarScheduleSource, this, CalendarNotesPanel);
    // The pane's paste button and item are kept as members so updateCommandState can enable them
    // with the clipboard.
    CalendarNotesPasteButton = CalendarNotesPane->pasteButton;
    CalendarNotesPasteItem = CalendarNotesPane->pasteItem;
    CalendarScheduleSplitteruleHorzSplitter->addWidget(CalendarNotesPanel);
    // The schedule grid keeps its height when the window is resized.
    CalendarScheduleSplitteruleHorzSplitter->setStretchFactor(0, 0);
    CalendarScheduleSplitteruleHorzSplitter->setStretchFactor(1, 1);
    right->addWidget(CalendarScheduleSplitteruleHorzSplitter, 1);
    QAction *items[2];
    CalendarScheduleGridPopupMenu =
        makeGridMenu("CalendarScheduleGridPopupMenu", "CalendarScheduleGridNewItem",
                     "CalendarScheduleGridDeleteItem", items, CalendarScheduleDBGrid);
    CalendarScheduleGridNewItem = items[0];
    CalendarScheduleGridDeleteItem = items[1];
    return CalenarSchedulePanel;
}

void TCalendarForm::connectHandlers()
{
    bindCommands<F>(this, CalendarCommands);
    connectPaneEvents();
    // The month grid's change event is the only way into the day change: the buttons only set
    // its date. A date set again is no change.
    connectGuarded(SelectorCalendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (SelectorCalendar->selectedDate() != SelectedDate)
            SelectorCalendarChange();
    });
    // Each grid gets its sort-mark query, its title-click sort and its key handler, all drawn from
    // that grid's own sort table and buttons.
    bindGridHandlers(CalendarToDoDBGrid, this, &F::CalendarToDoDBGridGetBtnParams,
                     &F::CalendarToDoDBGridTitleBtnClick, &F::CalendarToDoDBGridKeyDown);
    bindGridHandlers(CalendarScheduleDBGrid, this, &F::CalendarScheduleDBGridGetBtnParams,
                     &F::CalendarScheduleDBGridTitleBtnClick, &F::CalendarScheduleDBGridKeyDown);
    CalendarToDoDBGrid->onCellClick = [this](int column, Field *field) {
        CalendarToDoDBGridCellClick(column, field);
    };
    CalendarToDoDBGrid->onColEnter = [this] { CalendarToDoDBGridColEnter(); };
    CalendarToDoDBGrid->onEnter = [this] { CalendarToDoDBGridEnter(); };
    CalendarToDoDBGrid->onDrawColumnCell = [this](const GridCell &cell) {
        CalendarToDoDBGridDrawColumnCell(cell);
    };
    CalendarScheduleDBGrid->onCellClick = [this](int column, Field *field) {
        CalendarScheduleDBGridCellClick(column, field);
    };
    CalendarScheduleDBGrid->onColEnter = [this] { CalendarScheduleDBGridColEnter(); };
    CalendarScheduleDBGrid->onEnter = [this] { CalendarScheduleDBGridEnter(); };
    CalendarScheduleDBGrid->onDrawColumnCell = [this](const GridCell &cell) {
        CalendarScheduleDBGridDrawColumnCell(cell);
    };
}

// The same table that bindCommands used in connectHandlers.
std::span<const Command<TCalendarForm>> TCalendarForm::commands()
{
    return CalendarCommands;
}

// Fields in List order; the to-do list's other caption is the schedule's, and schedule() mirrors
// this, so gridEnter always darkens the other list's caption.
TCalendarForm::List TCalendarForm::toDo() const
{
    return {MainForm->CalendarToDoTable,
            CalendarToDoDBGrid,
            "ctodo.dat",
            CapToDoPanel,
            CapSchedulePanel,
            CalendarToDoDeleteButton,
            m_toDoRep,
            false};
}

TCalendarForm::List TCalendarForm::schedule() const
{
    return {MainForm->CalendarScheduleTable,
            CalendarScheduleDBGrid,
            "csched.dat",
            CapSchedulePanel,
            CapToDoPanel,
            CalendarScheduleDeleteButton,
            m_scheduleRep,
            true};
}

// Everything that needs a row follows whether the filtered table has one on the selected day. The
// main window's menu items are set together with the window's own buttons, so the two stay in
// step.
void TCalendarForm::updateCommandState()
{
    const TMainForm *m = MainForm;
    const bool toDoRows = !m->CalendarToDoTable->isEmpty();
    const bool scheduleRows = !m->CalendarScheduleTable->isEmpty();
    setCommandsEnabled({m->MMPriorToDo, CalendarToDoPriorButton, CalendarToDoReportButton,
                        m->MMReportToDo, CalendarToDoDeleteButton, CalendarToDoGridDeleteItem,
                        m->MMDeleteToDo, m->MMMarkToDo, CalendarToDoMarkButton,
                        CalendarToDoMoveButton, m->MMMoveToDo},
                       toDoRows);
    setCommandsEnabled({CalendarSchedulePriorButton, m->MMPriorSchedule,
                        CalendarScheduleReportButton, m->MMReportSchedule,
                        CalendarScheduleDeleteButton, m->MMDeleteSchedule,
                        CalendarScheduleGridDeleteItem, m->MMMarkSchedule,
                        CalendarScheduleMarkButton, CalendarScheduleMoveButton, m->MMMoveSchedule,
                        CalendarScheduleNotifyButton, m->MMNotifySchedule},
                       scheduleRows);
    // A row of a recurring group cannot be made recurring again (on a day without rows the
    // command finds nothing to repeat).
    setCommandsEnabled({CalendarToDoRepButton, m->MMRepToDo}, !marked(m_toDoRep));
    setCommandsEnabled({CalendarScheduleRepButton, m->MMRepSchedule}, !marked(m_scheduleRep));
    // Paste follows the main window's flag for rich text on the clipboard.
    setCommandsEnabled({CalendarNotesPasteButton, CalendarNotesPasteItem}, m->ClipboardHasRichText);
}

// --- The day ---

QString TCalendarForm::statusText() const
{
    // Used both when the window is activated and when the day changes, so the status bar always
    // names the selected day.
    return QStringLiteral("Calendar: ") +
           platform::data::formatDate(SelectorCalendar->selectedDate());
}

void TCalendarForm::FormActivate()
{
    announceRecordWindow(RecordKind::Calendar, statusText());
}

void TCalendarForm::UpdateSelectorCaption()
{
    // The panel between the arrow buttons shows the selected day in the form dayCaption gives it.
    SelectorShowPanel->setText(dayCaption(SelectorCalendar->selectedDate()));
}

// Pending edits in both tables are posted before the filters move, while the edited row is still
// on its own day. SelectedDate is updated first, so the filter and any later comparison use the
// new day. Command state comes last because the new day may have more rows or none.
void TCalendarForm::SelectorCalendarChange()
{
    postPending(MainForm->CalendarScheduleTable);
    postPending(MainForm->CalendarToDoTable);
    SelectedDate = SelectorCalendar->selectedDate();
    UpdateSelectorCaption();
    const QString filter = platform::data::DateFilter(SelectedDate);
    MainForm->CalendarToDoTable->setFilter(filter);
    MainForm->CalendarScheduleTable->setFilter(filter);
    MainForm->MainStatusBar->setPanelText(0, statusText());
    updateCommandState();
}

// Only sets the calendar's date; its selection signal then runs SelectorCalendarChange.
// QDate::addMonths falls back to the month's last valid day, so moving from the 31st into a 30-day
// month lands on the 30th.
void TCalendarForm::moveSelector(int months)
{
    postPending(MainForm->CalendarScheduleTable);
    postPending(MainForm->CalendarToDoTable);
    SelectorCalendar->setSelectedDate(SelectorCalendar->selectedDate().addMonths(months));
}

void TCalendarForm::SelectorPrevYButtonClick()
{
    // A year is twelve months, so a leap day stepped back a year becomes the last day of February.
    moveSelector(-12);
}

void TCalendarForm::SelectorPrevMButtonClick()
{
    moveSelector(-1);
}

void TCalendarForm::SelectorNextMButtonClick()
{
    moveSelector(1);
}

void TCalendarForm::SelectorNextYButtonClick()
{
    moveSelector(12);
}

void TCalendarForm::SelectorTodayButtonClick()
{
    postPending(MainForm->CalendarScheduleTable);
    // Choosing today while today is already selected changes nothing, since the selection handler
    // ignores an unchanged date.
    SelectorCalendar->setSelectedDate(platform::os::localNow().date());
}

// --- New entries and marks ---

void TCalendarForm::CalendarToDoNewButtonClick()
{
    // The grid takes the focus first, so the inserted row is edited in the grid.
    CalendarToDoDBGrid->setFocus();
    // The new row stays untouched until something is typed into it; cellClick ignores mark clicks
    // on it until then.
    MainForm->CalendarToDoTable->insert();
}

void TCalendarForm::CalendarScheduleNewButtonClick()
{
    postPending(MainForm->CalendarScheduleTable);
    CalendarScheduleDBGrid->setFocus();
    MainForm->CalendarScheduleTable->insert();
}

// Each selected row flips its own value, so a selection of one done row and one open row ends with
// the first open and the second done.
void TCalendarForm::toggleSelected(const List &list, const char *fieldName)
{
    Field *field = list.table->fieldByName(QLatin1String(fieldName));
    forEachRow(list.table, commandRows(list.grid), [&] {
        list.table->edit();
        field->setAsBoolean(!marked(field));
    });
    // Stores whatever edit is still open once the loop ends.
    postPending(list.table);
}

// Unlike toggling, every selected row gets the same value.
void TCalendarForm::setPriority(const List &list, int priority)
{
    Field *field = list.table->fieldByName("PRIORITY");
    forEachRow(list.table, commandRows(list.grid), [&] {
        list.table->edit();
        field->setAsInteger(priority);
    });
    postPending(list.table);
}

void TCalendarForm::CalendarToDoMarkButtonClick()
{
    toggleSelected(toDo(), "DONE");
}

void TCalendarForm::CalendarScheduleMarkButtonClick()
{
    toggleSelected(schedule(), "DONE");
}

void TCalendarForm::CalendarScheduleNotifyButtonClick()
{
    toggleSelected(schedule(), "NOTIFY");
}

void TCalendarForm::CToDoPriorLowItemClick()
{
    setPriority(toDo(), 1);
}

void TCalendarForm::CToDoPriorNormItemClick()
{
    setPriority(toDo(), 2);
}

void TCalendarForm::CToDoPriorHiItemClick()
{
    setPriority(toDo(), 3);
}

void TCalendarForm::CSchedulePriorLowItemClick()
{
    setPriority(schedule(), 1);
}

void TCalendarForm::CSchedulePriorNormItemClick()
{
    setPriority(schedule(), 2);
}

void TCalendarForm::CSchedulePriorHiItemClick()
{
    setPriority(schedule(), 3);
}

// --- Grids ---

void TCalendarForm::cellClick(const List &list, Field *field)
{
    // A click outside any data column has no field and is ignored.
    if (!field)
        return;
    const QString name = field->fieldName();
    ClientDataSet *table = list.table;
    // The subject is typed into, so the grid switches to edit options and nothing is toggled.
    if (name == QLatin1String("SUBJECT")) {
        list.grid->setOptions(MainForm->EditGridOptions);
        return;
    }
    if (name == QLatin1String("TIME"))
        return; // the column's entry has set the options
    // Marks are clicked, not typed, so the grid stays in view options and opens no editor.
    list.grid->setOptions(MainForm->ViewGridOptions);
    // The marks of the new row nothing was typed into yet belong to no entry: a click there
    // must not make one (on a day without entries it is the only row).
    if (table->isEmpty() ||
        (table->state() == platform::data::DataSetState::Insert && !table->modified()))
        return;
    // Clicking an unset R opens the recurrence dialog through runCommand; clicking a set one does
    // nothing here.
    if (name == QLatin1String("REP")) {
        if (!marked(field))
            runCommand(list.schedule ? MIROBEL_HANDLER(this, CalendarScheduleRepButtonClick)
                                     : MIROBEL_HANDLER(this, CalendarToDoRepButtonClick));
        return;
    }
    // Flipped and posted at once, for the clicked row only; the toolbar's toggle instead acts on
    // all selected rows.
    if (name == QLatin1String("DONE") || name == QLatin1String("NOTIFY")) {
        table->edit();
        field->setAsBoolean(!marked(field));
        table->post();
    } else if (name == QLatin1String("PRIORITY")) {
        table->edit();
        field->setAsInteger(nextPriority(field));
        table->post();
    }
}

// The column index is ignored; the field alone decides what the click does.
void TCalendarForm::CalendarToDoDBGridCellClick(int, Field *field)
{
    cellClick(toDo(), field);
}

void TCalendarForm::CalendarScheduleDBGridCellClick(int, Field *field)
{
    cellClick(schedule(), field);
}

// The subject and the time are edited in place; the marks are clicked.
void TCalendarForm::followColumn(const List &list)
{
    // The field of the column holding the current cell; nothing changes when that column has no
    // field.
    const Field *field = list.grid->columnField(list.grid->currentIndex().column());
    if (!field)
        return;
    const QString name = field->fieldName();
    const bool typed = name == QLatin1String("SUBJECT") || name == QLatin1String("TIME");
    list.grid->setOptions(typed ? MainForm->EditGridOptions : MainForm->ViewGridOptions);
}

void TCalendarForm::CalendarToDoDBGridColEnter()
{
    followColumn(toDo());
}

void TCalendarForm::CalendarScheduleDBGridColEnter()
{
    followColumn(schedule());
}

// The grid that takes the focus is the active list: its caption is highlighted and the notes
// pane shows its entry.
void TCalendarForm::gridEnter(const List &list)
{
    // followColumn runs first, so the grid's options match the column the focus lands in.
    followColumn(list);
    CalendarNotesPane->setDataSource(list.schedule ? MainForm->CalendarScheduleSource
                                                   : MainForm->CalendarToDoSource);
    paintCaption(list.caption, true);
    paintCaption(list.otherCaption, false);
}

void TCalendarForm::CalendarToDoDBGridEnter()
{
    gridEnter(toDo());
}

void TCalendarForm::CalendarScheduleDBGridEnter()
{
    gridEnter(schedule());
}

void TCalendarForm::drawMarks(const List &list, const GridCell &cell)
{
    // A null value draws nothing, so empty marks and an empty priority stay blank.
    if (!cell.field || !cell.value.isValid())
        return;
    const QString name = cell.field->fieldName();
    const QPixmap *mark = nullptr;
    int top = cell.rect.top();
    if (name == QLatin1String("DONE") && cell.value.toBool()) {
        mark = &MainForm->DoneBitmap;
        // Only the to-do grid's tick is drawn one pixel lower.
        if (!list.schedule)
            ++top;
    } else if (name == QLatin1String("REP") && cell.value.toBool()) {
        mark = &MainForm->RepBitmap;
    } else if (name == QLatin1String("NOTIFY") && cell.value.toBool()) {
        mark = &MainForm->NotifyBitmap;
    } else if (name == QLatin1String("PRIORITY")) {
        const int priority = cell.value.toInt();
        mark = priority == 1   ? &MainForm->LowPriorityBitmap
               : priority == 3 ? &MainForm->HighPriorityBitmap
                               : nullptr;
    }
    if (mark)
        cell.painter->drawPixmap(cell.rect.left() + 1, top, *mark);
}

void TCalendarForm::CalendarToDoDBGridDrawColumnCell(const GridCell &cell)
{
    drawMarks(toDo(), cell);
}

void TCalendarForm::CalendarScheduleDBGridDrawColumnCell(const GridCell &cell)
{
    drawMarks(schedule(), cell);
}

SortMark TCalendarForm::CalendarToDoDBGridGetBtnParams(Field *field)
{
    // The to-do grid keeps its sort state in the main window's STIndex, and the schedule grid
    // keeps its own in SSIndex.
    return sortMark(ToDoSort, field, MainForm->STIndex);
}

void TCalendarForm::CalendarToDoDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(ToDoSort, field, MainForm->STIndex, MainForm->CalendarToDoTable);
}

void TCalendarForm::CalendarToDoDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    editableGridKeys(CalendarToDoDBGrid, key, shift, CalendarToDoDeleteButton,
                     MIROBEL_HANDLER(this, CalendarToDoDeleteButtonClick),
                     MIROBEL_HANDLER(this, CalendarToDoNewButtonClick));
}

SortMark TCalendarForm::CalendarScheduleDBGridGetBtnParams(Field *field)
{
    return sortMark(ScheduleSort, field, MainForm->SSIndex);
}

void TCalendarForm::CalendarScheduleDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(ScheduleSort, field, MainForm->SSIndex, MainForm->CalendarScheduleTable);
}

void TCalendarForm::CalendarScheduleDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    editableGridKeys(CalendarScheduleDBGrid, key, shift, CalendarScheduleDeleteButton,
                     MIROBEL_HANDLER(this, CalendarScheduleDeleteButtonClick),
                     MIROBEL_HANDLER(this, CalendarScheduleNewButtonClick));
}

MIROBEL_PANE_HANDLER_DEFINITIONS(TCalendarForm, CalendarNotesPane, CalendarNotes,
                                 CalendarNotesDBMemo, CalendarRuler, CalendarNotesPopupMenu)

// --- Recurring entries ---

void TCalendarForm::recurrence(const List &list)
{
    // Any pending edit is settled first, and a day with no rows opens no dialog.
    list.table->checkBrowseMode();
    if (list.table->isEmpty())
        return;
    showModalForm(CalendarRepForm, this, [&](const TCalendarRepForm *form) {
        // The interval and the end date are read from the dialog's spin box and date editor.
        const int interval = form->RepIntervalEdit->value();
        const QDate till = form->RepToDateEdit->date();
        if (list.schedule)
            MakeScheduleRecurrence(interval, till);
        else
            MakeToDoRecurrence(interval, till);
    });
}

void TCalendarForm::CalendarToDoRepButtonClick()
{
    recurrence(toDo());
}

void TCalendarForm::CalendarScheduleRepButtonClick()
{
    recurrence(schedule());
}

void TCalendarForm::MakeToDoRecurrence(int interval, QDate till)
{
    makeRecurrence(toDo(), interval, till);
}

void TCalendarForm::MakeScheduleRecurrence(int interval, QDate till)
{
    makeRecurrence(schedule(), interval, till);
}

void TCalendarForm::makeRecurrence(const List &list, int interval, QDate till)
{
    ClientDataSet *table = list.table;
    // With an interval of 0 the step would never grow and rows would be appended without end; a
    // negative interval would copy backwards.
    if (interval < 1 || table->isEmpty())
        return;
    KeepDate = true;
    // The scope guard lowers KeepDate on every way out, exceptions included.
    const auto lower = qScopeGuard([this] { KeepDate = false; });
    // Copies are counted from the selected day, which is the day the current row is shown on.
    const QDate base = SelectedDate;

    // What each copy carries: the schedule's time and notification mark too.
    QList<const char *> carried = {"SUBJECT", "PRIORITY"};
    if (list.schedule)
        carried << "TIME"
                << "NOTIFY";
    // The values are taken from the current row before any append, because append moves the cursor
    // to the new row.
    QList<std::pair<Field *, QVariant>> values;
    for (const char *name : carried) {
        Field *field = table->fieldByName(QLatin1String(name));
        values.append({field, field->value()});
    }
    Field *notesField = table->fieldByName("NOTES");
    const QByteArray notes = notesField->asBytes();
    Field *rep = table->fieldByName("REP");
    Field *repId = table->fieldByName("REPID");
    Field *date = table->fieldByName("DATE");
    // The source row's own ID becomes the group's REPID, so deleteGroup later finds the source row
    // together with its copies.
    const int id = table->fieldByName("ID")->asInteger();

    // The source row is marked recurring first, which also disables its R command once
    // updateCommandState runs.
    table->edit();
    rep->setAsBoolean(true);
    repId->setAsInteger(id);
    table->post();

    // The copies lie on later days: the grid shows none of them.
    table->disableControls();
    // Controls come back on however the loop ends.
    const auto still = qScopeGuard([table] { table->enableControls(); });
    // With an interval of 7 and an end date 20 days after the base, steps 7 and 14 make two copies
    // and step 21 ends the loop. The step is a qint64, so growing it does not overflow int before
    // addDays runs out of valid dates.
    for (qint64 step = interval;; step += interval) {
        const QDate day = base.addDays(step);
        // An invalid date, at the far end of QDate's range, ends the loop as well as passing the
        // end date does.
        if (!day.isValid() || day > till)
            break;
        // Each copy gets the date, the recurring mark and group id, the notes bytes and the
        // carried values, then is posted on its own.
        table->append();
        date->setAsDate(day);
        rep->setAsBoolean(true);
        repId->setAsInteger(id);
        notesField->setAsBytes(notes);
        for (const auto &[field, value] : values)
            field->setValue(value);
        table->post();
    }
}

// --- Deleting ---

void TCalendarForm::deleteEvent(const List &list)
{
    using namespace platform::ui;
    // Nothing is touched unless the user answers yes.
    if (messageBox(QStringLiteral("Delete selected event?"), Title, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    // The selected rows are collected once, before anything is deleted.
    const QList<Bookmark> rows = commandRows(list.grid);
    if (rows.isEmpty())
        return;
    // A plain row is removed; for a recurring row the dialog chooses between the whole group and
    // this row alone.
    forEachRow(list.table, rows, [&] {
        if (!marked(list.rep)) {
            list.table->remove();
            return;
        }
        showModalForm(CalendarRepDelForm, this, [&](const TCalendarRepDelForm *form) {
            // The All choice goes through deleteGroup, which lifts the day filter to reach copies
            // on other days.
            if (form->CRDFAllRadioButton->isChecked())
                deleteGroup(list);
            else
                list.table->remove();
        });
    });
    // The rows stay deleted when the file cannot be written: the next write takes them along.
    try {
        // The change log is merged before saving, so the file holds the current rows only.
        list.table->mergeChangeLog();
        list.table->saveToFile(tables::dataFilePath(MainForm->Path, list.fileName));
    } catch (const std::exception &) {
    }
    // The update message goes out after the save attempt, whether or not the write succeeded.
    platform::os::postBroadcastMessage(MainForm->UpdateMessage);
}

// Every row of the current row's group, on every day, the current row included.
void TCalendarForm::deleteGroup(const List &list)
{
    ClientDataSet *table = list.table;
    // The group is the current row's REPID; a null id means the row is in no group and nothing is
    // deleted.
    const QVariant group = table->fieldByName("REPID")->value();
    if (!group.isValid())
        return;
    // Lifts the day filter so rows on other days are found; the filter returns when it goes out of
    // scope, after postPending.
    const WholeTable whole(table);
    // Collected first: deleting while stepping would step over the row after each deleted one.
    deleteRows(table,
               rowsWhere(table, "REPID", [&](const QVariant &value) { return value == group; }));
    postPending(table);
}

// Deletes done rows on every day, not only the one shown, since the filter is lifted for the whole
// method.
void TCalendarForm::deleteFinished(const List &list)
{
    using namespace platform::ui;
    if (messageBox(QStringLiteral("Delete all finished events?"), Title,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ClientDataSet *table = list.table;
    const WholeTable whole(table);
    // Rows whose DONE is null are never collected, so only rows marked done go.
    deleteRows(table, rowsWhere(table, "DONE", [](const QVariant &done) { return done.toBool(); }));
    postPending(table);
    // The merge and save run while the filter is still lifted, before WholeTable's destructor
    // restores the day.
    table->mergeChangeLog();
    table->saveToFile(tables::dataFilePath(MainForm->Path, list.fileName));
    platform::os::postBroadcastMessage(MainForm->UpdateMessage);
}

void TCalendarForm::CalendarToDoDeleteButtonClick()
{
    deleteEvent(toDo());
}

void TCalendarForm::CalendarScheduleDeleteButtonClick()
{
    deleteEvent(schedule());
}

void TCalendarForm::CalendarToDoDelDoneButtonClick()
{
    deleteFinished(toDo());
}

void TCalendarForm::CalendarScheduleDelDoneButtonClick()
{
    deleteFinished(schedule());
}

// --- Moving ---

void TCalendarForm::move(const List &list)
{
    // The schedule settles its pending edit; the to-do grid refreshes its selected rows instead.
    // An empty day then opens no dialog.
    if (list.schedule)
        list.table->checkBrowseMode();
    else
        list.grid->refreshSelectedRows();
    if (list.table->isEmpty())
        return;
    showModalForm(CalendarMoveForm, this, [&](const TCalendarMoveForm *form) {
        // The selected rows are read when the dialog's callback runs.
        const QList<Bookmark> rows = commandRows(list.grid);
        const QDate day = form->cmoveDateEdit->date();
        Field *date = list.table->fieldByName("DATE");
        KeepDate = true;
        const auto lower = qScopeGuard([this] { KeepDate = false; });
        // Each selected row gets the chosen day, so once posted the rows no longer match the
        // current day's filter.
        forEachRow(list.table, rows, [&] {
            list.table->edit();
            date->setAsDate(day);
        });
        postPending(list.table);
    });
}

void TCalendarForm::CalendarToDoMoveButtonClick()
{
    move(toDo());
}

void TCalendarForm::CalendarScheduleMoveButtonClick()
{
    move(schedule());
}

// --- Printing ---

void TCalendarForm::CalendarToDoReportButtonClick()
{
    // Each list prints through its own report form's report.
    cToDoreportForm->CToDoQuickRep->Print();
}

void TCalendarForm::CalendarScheduleReportButtonClick()
{
    CSchedreportForm->CScheduleQuickRep->Print();
}

} // namespace mirobel
