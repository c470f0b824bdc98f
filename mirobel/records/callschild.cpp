/*
 * Runs the Calls window. The month grid limits the main window's calls table to one day through a
 * date filter, and the grid and rich-text pane show that day's calls and the current call's note.
 * On the left, the dialer builds a number from its keys, dials it through the telephony line API
 * and times a call with a one-second timer. Save then writes the result as a row of the table, and
 * Clear drops it. The line handles are shared by DialNumber, LineCallback, releaseLine and the
 * destructor, and releaseLine returns them all to zero. The statistics commands swap the day
 * filter for an equality filter while the statistics dialog is open.
 */
#include "mirobel/records/callschild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/records/cstatform.h"
#include "mirobel/records/dayselector.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/statusbar.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datefilter.h"
#include "platform/data/formatsettings.h"
#include "platform/os/systemclock.h"
#include "platform/ui/bevelpanel.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

TCallsForm *CallsForm = nullptr;

using namespace records;
using namespace platform::os;
using platform::data::ClientDataSet;
using platform::data::Field;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

const QString ProgramTitle = QStringLiteral("Mirobel");
constexpr int HelpContext = 38;

// Each row pairs a grid field with its ascending and descending index names. sortMark and
// sortByTitle look up the clicked field here and keep the current index in MainForm->CLIndex.
const SortColumn CallsSort[] = {
    {"CallsTableTIME", "INDEX_TIME", "INDEX_TIMEDESC"},
    {"CallsTableLENGTH", "INDEX_LENGTH", "INDEX_LENGTHDESC"},
    {"CallsTableTYPE", "INDEX_TYPE", "INDEX_TYPEDESC"},
    {"CallsTableNUMBER", "INDEX_NUMBER", "INDEX_NUMBERDESC"},
    {"CallsTableAB", "INDEX_AB", "INDEX_ABDESC"},
};

// The Abonent column ends ScrollBarWidth + 8 pixels before the grid's right edge.
constexpr int AbonentReserve = 8;
// This is the fixed width of the scroll area that holds the dialer.
constexpr int LeftPanelWidth = 242;
// This is a floor only: the month grid takes its own size hint when that is taller.
constexpr int SelectorHeight = 108;
constexpr int DatePanelWidth = 124;
constexpr int EditWidth = 177;
constexpr int LengthEditWidth = 50;
// A key that spans n grid columns is KeyWidth * n plus 4 pixels for each gap it covers, because
// the key grid's spacing is 4.
constexpr int KeyWidth = 36;
constexpr int KeyHeight = 25;

// The line device that is dialled.
constexpr DWORD LineDevice = 0;

using F = TCallsForm;
// bindCommands connects each object name to its handler. The grid's Delete item shares the tool
// button's handler. The pane macro adds the note pane's commands.
const Command<F> CallsCommands[] = {
    MIROBEL_COMMAND(F, "CallsSelectorPrevYButton", CallsSelectorPrevYButtonClick),
    MIROBEL_COMMAND(F, "CallsSelectorPrevMButton", CallsSelectorPrevMButtonClick),
    MIROBEL_COMMAND(F, "CallsSelectorNextMButton", CallsSelectorNextMButtonClick),
    MIROBEL_COMMAND(F, "CallsSelectorNextYButton", CallsSelectorNextYButtonClick),
    MIROBEL_COMMAND(F, "CallsSelectorTodayButton", CallsSelectorTodayButtonClick),
    MIROBEL_COMMAND(F, "CallsDeleteButton", CallsDeleteButtonClick),
    MIROBEL_COMMAND(F, "CallsGridDeleteItem", CallsDeleteButtonClick),
    MIROBEL_COMMAND(F, "CallsStatAbonentItem", CallsStatAbonentItemClick),
    MIROBEL_COMMAND(F, "CallsStatNumberItem", CallsStatNumberItemClick),
    MIROBEL_COMMAND(F, "CallsDialerB1", CallsDialerB1Click),
    MIROBEL_COMMAND(F, "CallsDialerB2", CallsDialerB2Click),
    MIROBEL_COMMAND(F, "CallsDialerB3", CallsDialerB3Click),
    MIROBEL_COMMAND(F, "CallsDialerB4", CallsDialerB4Click),
    MIROBEL_COMMAND(F, "CallsDialerB5", CallsDialerB5Click),
    MIROBEL_COMMAND(F, "CallsDialerB6", CallsDialerB6Click),
    MIROBEL_COMMAND(F, "CallsDialerB7", CallsDialerB7Click),
    MIROBEL_COMMAND(F, "CallsDialerB8", CallsDialerB8Click),
    MIROBEL_COMMAND(F, "CallsDialerB9", CallsDialerB9Click),
    MIROBEL_COMMAND(F, "CallsDialerB0", CallsDialerB0Click),
    MIROBEL_COMMAND(F, "CallsDialerWaitSignalButton", CallsDialerWaitSignalButtonClick),
    MIROBEL_COMMAND(F, "CallDialerClearNumB", CallDialerClearNumBClick),
    MIROBEL_COMMAND(F, "CallsDialerGoButton", CallsDialerGoButtonClick),
    MIROBEL_COMMAND(F, "CallsDialerOuterButton", CallsDialerOuterButtonClick),
    MIROBEL_COMMAND(F, "CallsDialerSaveButton", CallsDialerSaveButtonClick),
    MIROBEL_COMMAND(F, "CallsDialerClearButton", CallsDialerClearButtonClick),
    MIROBEL_PANE_COMMANDS(F, DialerNotes, CallsNotes, CallsNotesFontItem),
};

// The glyph is an index into the main window's image list. The hint serves as both the tooltip and
// the status-bar text.
QToolButton *toolButton(const char *name, int glyph, const QString &hint, QWidget *parent)
{
    auto *button = makeComponent<QToolButton>(name, parent);
    button->setIcon(MainForm->GlyphsImageList->icon(glyph));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    return button;
}

// For example, keys = 2 gives 36 * 2 + 4 = 76 pixels: two keys and the gap between them. A one-key
// button is 36 by 25.
QPushButton *keyButton(const char *name, const char *caption, QWidget *parent, int keys = 1)
{
    auto *button = makeComponent<QPushButton>(name, QLatin1String(caption), parent);
    button->setFixedSize(KeyWidth * keys + (keys - 1) * 4, KeyHeight);
    return button;
}

// Each item is appended, so the order of the calls is the order of the menu.
QAction *menuItem(const char *name, const char *caption, const QString &hint, QMenu *menu)
{
    auto *item = makeComponent<QAction>(name, QLatin1String(caption), menu);
    item->setStatusTip(hint);
    item->setToolTip(hint);
    menu->addAction(item);
    return item;
}

// The length of a call of that many seconds as the Length field and edit hold it.
QTime lengthOf(int seconds)
{
    // QTime::addSecs wraps at midnight. For example, 75 seconds gives 00:01:15, and 90061 seconds
    // (25 h 1 min 1 s) gives 01:01:01.
    return QTime(0, 0).addSecs(seconds);
}

} // namespace

// The widgets are built before connectHandlers binds them. The window's geometry and state come
// from the values the main window holds.
TCallsForm::TCallsForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();

    CallLength = 0;
    placeRecordWindow(
        this, QSize(700, 504), MainForm->ClWinState,
        QRect(MainForm->ClWinL, MainForm->ClWinT, MainForm->ClWinW, MainForm->ClWinH));
    IncomingCall = false;
    // The month grid got today's date before its change event was connected, so
    // CallsSelectorChange never ran for it. The constructor therefore sets the caption and the day
    // filter itself, before updateCommandState, whose row commands depend on the filtered table.
    UpdateDateCaption();
    MainForm->CallsTable->setFilter(platform::data::DateFilter(CallsSelector->selectedDate()));
    // The call note is read-only, without ruler and tool bar, while no call is shown.
    MainForm->CallsTableAfterScroll(MainForm->CallsTable);
    updateCommandState();
    // The grid gets the stored MainForm->CallsPos height, and the note pane gets the rest.
    CallsSplitter->setSizes({MainForm->CallsPos, height()});
    keepLastColumnStretched(CallsDBGrid, AbonentReserve);
    activateRecordWindow(this);
}

// This closes a line that is still waiting for its call, so no line callback can reach the
// destroyed window.
TCallsForm::~TCallsForm()
{
    releaseLine();
}

void TCallsForm::setupUi()
{
    setObjectName("CallsForm");
    setWindowTitle("Calls");
    platform::ui::setHelpContext(this, HelpContext);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The dialer scrolls when the window is lower than it: the window's smallest size stays
    // small, and so does the main window's.
    auto *leftScroll = new QScrollArea(this);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFixedWidth(LeftPanelWidth);
    leftScroll->setWidget(setupLeftPanel());
    body->addWidget(leftScroll);
    body->addWidget(setupRightPanel(), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(setupCoolBar());
    layout->addLayout(body, 1);

    // The timer is created here but only connected in connectHandlers. Each timeout adds one
    // second to CallLength.
    DialerTimer = makeComponent<QTimer>("DialerTimer", this);
    DialerTimer->setInterval(1000);
}

QWidget *TCallsForm::setupCoolBar()
{
    CallsCoolBar = makeComponent<QWidget>("CallsCoolBar", this);
    auto *bands = new QHBoxLayout(CallsCoolBar);
    bands->setContentsMargins(2, 2, 2, 2);

    // Band 1: the day and the buttons that move it.
    CallsNavPanel = makeComponent<platform::ui::BevelPanel>("CallsNavPanel", CallsCoolBar);
    auto *nav = new QHBoxLayout(CallsNavPanel);
    nav->setContentsMargins(4, 2, 4, 2);
    nav->setSpacing(2);
    CallsSelectorPrevYButton =
        makeSelectorButton("CallsSelectorPrevYButton", 34, "Previous year", CallsNavPanel);
    CallsSelectorPrevMButton =
        makeSelectorButton("CallsSelectorPrevMButton", 35, "Previous month", CallsNavPanel);
    CallsDatePanel = makeComponent<QLabel>("CallsDatePanel", CallsNavPanel);
    CallsDatePanel->setFixedWidth(DatePanelWidth);
    CallsDatePanel->setAlignment(Qt::AlignCenter);
    CallsDatePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CallsSelectorNextMButton =
        makeSelectorButton("CallsSelectorNextMButton", 36, "Next month", CallsNavPanel);
    CallsSelectorNextYButton =
        makeSelectorButton("CallsSelectorNextYButton", 37, "Next year", CallsNavPanel);
    CallsSelectorTodayButton =
        makeComponent<QToolButton>("CallsSelectorTodayButton", CallsNavPanel);
    CallsSelectorTodayButton->setText("Today");
    CallsSelectorTodayButton->setAutoRaise(true);
    // These widgets are added left to right in the order listed: year and month back, the day
    // caption, month and year forward, then Today.
    for (QWidget *w : std::initializer_list<QWidget *>{
             CallsSelectorPrevYButton, CallsSelectorPrevMButton, CallsDatePanel,
             CallsSelectorNextMButton, CallsSelectorNextYButton, CallsSelectorTodayButton})
        nav->addWidget(w);

    // Band 2: the call commands.
    ToolBar1 = makeComponent<QToolBar>("ToolBar1", CallsCoolBar);
    ToolBar1->setIconSize(MainForm->GlyphsImageList->imageSize());
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    CallsDeleteButton = toolButton("CallsDeleteButton", 14, "Delete call", ToolBar1);
    CallsStatButton = toolButton("CallsStatButton", 33, "Statistics", ToolBar1);
    CallsStatMenu = makeComponent<QMenu>("CallsStatMenu", CallsStatButton);
    CallsStatAbonentItem = menuItem("CallsStatAbonentItem", "&Abonent...",
                                    "Show statistics for specified abonent", CallsStatMenu);
    CallsStatNumberItem = menuItem("CallsStatNumberItem", "&Number...",
                                   "Show statistics for specified number", CallsStatMenu);
    CallsStatButton->setMenu(CallsStatMenu);
    // The button only opens its menu; the Abonent and Number items carry the commands.
    CallsStatButton->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(CallsDeleteButton);
    ToolBar1->addWidget(CallsStatButton);

    bands->addWidget(CallsNavPanel);
    bands->addWidget(ToolBar1, 1);
    return CallsCoolBar;
}

QWidget *TCallsForm::setupLeftPanel()
{
    CallsLeftPanel = makeComponent<QWidget>("CallsLeftPanel", this);
    auto *left = new QVBoxLayout(CallsLeftPanel);
    left->setContentsMargins(0, 0, 0, 0);

    CallsSelector = makeComponent<QCalendarWidget>("CallsSelector", CallsLeftPanel);
    setUpMonthGrid(CallsSelector);
    // The date is set before the change event is connected, so this does not run
    // CallsSelectorChange.
    CallsSelector->setSelectedDate(platform::os::localNow().date());
    CallsSelector->setFixedHeight(std::max(SelectorHeight, CallsSelector->sizeHint().height()));
    left->addWidget(CallsSelector);

    // The number, the party and the length of the call being timed.
    auto *fields = new QGridLayout;
    fields->setContentsMargins(6, 4, 6, 0);
    // Each field takes one grid row, with the label in column 0 and the left-aligned edit in
    // column 1. The buddy moves focus to the edit from its label.
    auto edit = [&](const char *name, const char *caption, int width, int row) {
        auto *e = makeComponent<QLineEdit>(name, CallsLeftPanel);
        e->setFixedWidth(width);
        auto *label = new QLabel(QLatin1String(caption), CallsLeftPanel);
        label->setBuddy(e);
        fields->addWidget(label, row, 0);
        fields->addWidget(e, row, 1, Qt::AlignLeft);
        return e;
    };
    CallsDialerEdit = edit("CallsDialerEdit", "Number", EditWidth, 0);
    CallsDialerToEdit = edit("CallsDialerToEdit", "Abonent", EditWidth, 1);
    CallsDialerLengthEdit = edit("CallsDialerLengthEdit", "Length", LengthEditWidth, 2);
    CallsDialerLengthEdit->setEnabled(false); // shows the count only
    left->addLayout(fields);

    auto *keys = new QGridLayout;
    keys->setContentsMargins(6, 4, 6, 4);
    keys->setSpacing(4);
    QPushButton **digits[] = {&CallsDialerB1, &CallsDialerB2, &CallsDialerB3,
                              &CallsDialerB4, &CallsDialerB5, &CallsDialerB6,
                              &CallsDialerB7, &CallsDialerB8, &CallsDialerB9};
    // The nine digit keys fill rows 0–2 and columns 0–2. For example, n = 4 is key 5, at row 4 / 3
    // = 1 and column 4 % 3 = 1. The "&" in the caption makes the digit the key's mnemonic.
    for (int n = 0; n < 9; ++n) {
        const QByteArray name = "CallsDialerB" + QByteArray::number(n + 1);
        const QByteArray caption = "&" + QByteArray::number(n + 1);
        *digits[n] = keyButton(name.constData(), caption.constData(), CallsLeftPanel);
        keys->addWidget(*digits[n], n / 3, n % 3);
    }
    CallDialerClearNumB = keyButton("CallDialerClearNumB", "<<", CallsLeftPanel);
    CallDialerClearNumB->setToolTip("Clear number");
    CallDialerClearNumB->setStatusTip("Clear number");
    // The clear key sits in column 4, with an empty 8-pixel column 3 between it and the digits.
    keys->addWidget(CallDialerClearNumB, 0, 4);
    keys->setColumnMinimumWidth(3, 8);
    CallsDialerB0 = keyButton("CallsDialerB0", "&0", CallsLeftPanel);
    keys->addWidget(CallsDialerB0, 3, 0);
    CallsDialerWaitSignalButton =
        keyButton("CallsDialerWaitSignalButton", "---", CallsLeftPanel, 2);
    CallsDialerWaitSignalButton->setToolTip("Wait for signal");
    CallsDialerWaitSignalButton->setStatusTip("Wait for signal");
    // This spans columns 1 and 2 under the 2 and 3 keys, and its 76-pixel width matches the two
    // columns.
    keys->addWidget(CallsDialerWaitSignalButton, 3, 1, 1, 2);
    CallsDialerGoButton = keyButton("CallsDialerGoButton", "Dial", CallsLeftPanel, 2);
    CallsDialerOuterButton = keyButton("CallsDialerOuterButton", "Incoming", CallsLeftPanel, 2);
    keys->addWidget(CallsDialerGoButton, 4, 0, 1, 2);
    // Incoming spans columns 2 to 4, left-aligned so it keeps its 76-pixel width.
    keys->addWidget(CallsDialerOuterButton, 4, 2, 1, 3, Qt::AlignLeft);
    auto *line = new QFrame(CallsLeftPanel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    keys->addWidget(line, 5, 0, 1, 5);
    CallsDialerSaveButton = keyButton("CallsDialerSaveButton", "Save", CallsLeftPanel, 2);
    CallsDialerClearButton = keyButton("CallsDialerClearButton", "Clear", CallsLeftPanel, 2);
    keys->addWidget(CallsDialerSaveButton, 6, 0, 1, 2);
    keys->addWidget(CallsDialerClearButton, 6, 2, 1, 3, Qt::AlignLeft);
    // These start disabled. updateCommandState enables them only while the timer runs.
    CallsDialerSaveButton->setEnabled(false);
    CallsDialerClearButton->setEnabled(false);
    left->addLayout(keys);
    left->addStretch(1);

    const QList<QWidget *> tabOrder{
        CallsSelector,         CallsDialerEdit,        CallsDialerToEdit,
        CallsDialerLengthEdit, CallsDialerB1,          CallsDialerB2,
        CallsDialerB3,         CallsDialerB4,          CallsDialerB5,
        CallsDialerB6,         CallsDialerB7,          CallsDialerB8,
        CallsDialerB9,         CallsDialerB0,          CallsDialerWaitSignalButton,
        CallsDialerGoButton,   CallsDialerOuterButton, CallDialerClearNumB,
        CallsDialerSaveButton, CallsDialerClearButton};
    // Each widget is chained to the next in the list, which sets the tab order from the month grid
    // through the keys to Clear.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    return CallsLeftPanel;
}

QWidget *TCallsForm::setupRightPanel()
{
    CallsRifhtPanel = makeComponent<QWidget>("CallsRifhtPanel", this);
    auto *right = new QVBoxLayout(CallsRifhtPanel);
    right->setContentsMargins(0, 0, 0, 0);
    CallsSplitter = makeComponent<QSplitter>("CallsSplitter", Qt::Vertical, CallsRifhtPanel);
    CallsSplitter->setChildrenCollapsible(false);
    CallsSplitter->setOpaqueResize(true);

    // The grid sits above the note pane in a vertical splitter whose panes cannot be collapsed to
    // nothing.
    CallsDBGrid = new platform::ui::DBGrid(CallsSplitter);
    setUpRecordGrid(CallsDBGrid, "CallsDBGrid", MainForm->CallsSource,
                    {GridColumn("TIME", "Time"), GridColumn("LENGTH", "Length", 80),
                     GridColumn("TYPE", "Type", 80), GridColumn("NUMBER", "Number", 100),
                     GridColumn("AB", "Abonent", 162)},
                    listOptions(), true);
    CallsGridPopupMenu = makeComponent<QMenu>("CallsGridPopupMenu", CallsDBGrid);
    CallsGridDeleteItem =
        menuItem("CallsGridDeleteItem", "&Delete", "Delete selected calls", CallsGridPopupMenu);
    CallsGridDeleteItem->setIcon(MainForm->GlyphsImageList->icon(14));
    CallsDBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll-area grid the requested point is in viewport coordinates, so it is mapped
    // through the viewport to place the menu under the mouse.
    connect(
        CallsDBGrid, &QWidget::customContextMenuRequested, CallsGridPopupMenu,
        [this](QPoint at) { CallsGridPopupMenu->popup(CallsDBGrid->viewport()->mapToGlobal(at)); });

    CallsNotesPanel = makeComponent<QWidget>("CallsNotesPanel", CallsSplitter);
    // The pane follows the current row of the calls source. Its editor, ruler, tool bar and paste
    // controls are copied into the form's fields for the pane handler macros.
    CallsNotesPane = new RichPane(CallsPaneRow, MainForm->CallsSource, this, CallsNotesPanel);
    CallsDialerNoteMemo = CallsNotesPane->editor;
    CallsRuler = CallsNotesPane->ruler;
    CallsToolBar = CallsNotesPane->toolBar;
    DialerNotesPasteButton = CallsNotesPane->pasteButton;
    CallsNotesPasteItem = CallsNotesPane->pasteItem;

    CallsSplitter->addWidget(CallsDBGrid);
    CallsSplitter->addWidget(CallsNotesPanel);
    // When the window is resized, the grid keeps its height and the note pane takes up the change.
    CallsSplitter->setStretchFactor(0, 0);
    CallsSplitter->setStretchFactor(1, 1);
    right->addWidget(CallsSplitter);
    return CallsRifhtPanel;
}

void TCallsForm::connectHandlers()
{
    bindCommands<F>(this, CallsCommands);
    connectPaneEvents();
    // The month grid's change event is the only way into the day change: the buttons only set
    // its date.
    platform::ui::connectGuarded(CallsSelector, &QCalendarWidget::selectionChanged, this,
                                 &F::CallsSelectorChange);
    // Each tick runs DialerTimerTimer, which adds one second and shows the new length.
    platform::ui::connectGuarded(DialerTimer, &QTimer::timeout, this, &F::DialerTimerTimer);
    bindGridHandlers(CallsDBGrid, this, &F::CallsDBGridGetBtnParams, &F::CallsDBGridTitleBtnClick,
                     &F::CallsDBGridKeyDown);
}

std::span<const Command<TCallsForm>> TCallsForm::commands()
{
    return CallsCommands;
}

// The table is filtered to the selected day, so the row and statistics commands, and the main
// window's matching menu items, need at least one call on that day. Save and Clear follow the
// timer, and paste follows the clipboard.
void TCallsForm::updateCommandState()
{
    const bool hasCalls = !MainForm->CallsTable->isEmpty();
    setCommandsEnabled({CallsDeleteButton, MainForm->MMCallsDeleteItem, CallsStatButton,
                        MainForm->MMCallsStatItem, CallsGridDeleteItem, CallsStatAbonentItem,
                        CallsStatNumberItem},
                       hasCalls);
    const bool timing = DialerTimer->isActive();
    setCommandsEnabled({CallsDialerSaveButton, CallsDialerClearButton, MainForm->MMCallsSaveItem,
                        MainForm->MMCallsClearItem},
                       timing);
    setCommandsEnabled({DialerNotesPasteButton, CallsNotesPasteItem},
                       MainForm->ClipboardHasRichText);
}

void TCallsForm::FormActivate()
{
    // The main window is told that the Calls window is active and shows the day's call count.
    announceRecordWindow(RecordKind::Calls, countStatus("Calls", MainForm->CallsTable));
}

void TCallsForm::writeStatus()
{
    MainForm->MainStatusBar->setPanelText(0, countStatus("Calls", MainForm->CallsTable));
}

// This only brings the window forward and fills the two fields. It does not dial and does not
// start timing.
void TCallsForm::fillDialer(const QString &number, const QString &party)
{
    activateRecordWindow(this);
    CallsDialerEdit->setText(number);
    CallsDialerToEdit->setText(party);
}

// --- The day ---

void TCallsForm::UpdateDateCaption()
{
    CallsDatePanel->setText(dayCaption(CallsSelector->selectedDate()));
}

// The order matters: the filter must be set before updateCommandState and writeStatus, which both
// read the filtered table's rows.
void TCallsForm::CallsSelectorChange()
{
    UpdateDateCaption();
    MainForm->CallsTable->setFilter(platform::data::DateFilter(CallsSelector->selectedDate()));
    updateCommandState();
    writeStatus();
}

// QDate::addMonths keeps the day where it can and otherwise takes the month's last day. For
// example, 31 January plus one month is 28 or 29 February. The new date fires the grid's change
// event, which refilters the table.
void TCallsForm::moveSelector(int months)
{
    CallsSelector->setSelectedDate(CallsSelector->selectedDate().addMonths(months));
}

void TCallsForm::CallsSelectorPrevYButtonClick()
{
    moveSelector(-12);
}

void TCallsForm::CallsSelectorPrevMButtonClick()
{
    moveSelector(-1);
}

void TCallsForm::CallsSelectorNextMButtonClick()
{
    moveSelector(1);
}

void TCallsForm::CallsSelectorNextYButtonClick()
{
    moveSelector(12);
}

void TCallsForm::CallsSelectorTodayButtonClick()
{
    CallsSelector->setSelectedDate(platform::os::localNow().date());
}

// --- The keypad ---

void TCallsForm::appendToNumber(const QString &text)
{
    CallsDialerEdit->setText(CallsDialerEdit->text() + text);
}

void TCallsForm::CallsDialerB1Click()
{
    appendToNumber("1");
}

void TCallsForm::CallsDialerB2Click()
{
    appendToNumber("2");
}

void TCallsForm::CallsDialerB3Click()
{
    appendToNumber("3");
}

void TCallsForm::CallsDialerB4Click()
{
    appendToNumber("4");
}

void TCallsForm::CallsDialerB5Click()
{
    appendToNumber("5");
}

void TCallsForm::CallsDialerB6Click()
{
    appendToNumber("6");
}

void TCallsForm::CallsDialerB7Click()
{
    appendToNumber("7");
}

void TCallsForm::CallsDialerB8Click()
{
    appendToNumber("8");
}

void TCallsForm::CallsDialerB9Click()
{
    appendToNumber("9");
}

void TCallsForm::CallsDialerB0Click()
{
    appendToNumber("0");
}

// "W": wait for the dial tone.
void TCallsForm::CallsDialerWaitSignalButtonClick()
{
    appendToNumber("W");
}

void TCallsForm::CallDialerClearNumBClick()
{
    CallsDialerEdit->clear();
}

// --- Timing a call ---

void TCallsForm::startTiming(bool incoming)
{
    IncomingCall = incoming;
    CallLength = 0;
    DialerTimer->start();
    updateCommandState();
}

void TCallsForm::stopTiming()
{
    DialerTimer->stop();
    updateCommandState();
}

// Timing starts before the line is opened, so the count begins with the press of Dial.
void TCallsForm::CallsDialerGoButtonClick()
{
    startTiming(false);
    DialNumber();
}

// No line is opened for an incoming call; it is only timed and typed as Incoming.
void TCallsForm::CallsDialerOuterButtonClick()
{
    startTiming(true);
}

// For example, the 75th tick shows lengthOf(75), which is 00:01:15, in formatTime's format.
void TCallsForm::DialerTimerTimer()
{
    ++CallLength;
    CallsDialerLengthEdit->setText(platform::data::formatTime(lengthOf(CallLength)));
}

// The row carries the moment of Save, read once, and the length counted so far: a call saved
// within its first second lasted 00:00:00.
void TCallsForm::CallsDialerSaveButtonClick()
{
    DialerTimer->stop();
    ClientDataSet *table = MainForm->CallsTable;
    // The clock is read once, so DATE and TIME come from the same moment, even when Save falls on
    // midnight.
    const QDateTime now = platform::os::localNow();
    table->append();
    try {
        table->fieldByName("DATE")->setAsDate(now.date());
        table->fieldByName("TIME")->setAsTime(
            QTime(now.time().hour(), now.time().minute(), now.time().second()));
        table->fieldByName("AB")->setAsString(CallsDialerToEdit->text());
        table->fieldByName("NUMBER")->setAsString(CallsDialerEdit->text());
        table->fieldByName("LENGTH")->setAsTime(lengthOf(CallLength));
        table->fieldByName("TYPE")->setAsString(IncomingCall ? "Incoming" : "Outcoming");
        table->post();
    } catch (...) {
        if (table->editing())
            table->cancel();
        throw;
    }
    // The edits are cleared only after a successful post.
    CallsDialerLengthEdit->clear();
    CallsDialerEdit->clear();
    CallsDialerToEdit->clear();
    updateCommandState();
    writeStatus();
}

// Nothing is written, and a line still open is left to its call's end.
void TCallsForm::CallsDialerClearButtonClick()
{
    DialerTimer->stop();
    CallsDialerLengthEdit->clear();
    CallsDialerEdit->clear();
    CallsDialerToEdit->clear();
    updateCommandState();
}

// --- Dialling ---

void TCallsForm::DialNumber()
{
    // An earlier attempt still waiting for its call is hung up first: its port is free for
    // this one, and its late events cannot reach this line.
    releaseLine();
    DialFailed = false;
    // Line events arrive through this callback and are passed to LineCallback with the device, the
    // message and the first parameter.
    LineResult = lineInitialize(
        &LineAppHandle,
        [this](DWORD device, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR, DWORD_PTR) {
            platform::ui::guard([&] { LineCallback(device, message, param1); });
        },
        &LineDeviceCount);
    // With no application handle, releaseLine will not shut anything down.
    if (LineResult != 0)
        LineAppHandle = 0;
    // A successful start with zero line devices counts as a failure too.
    if (LineResult != 0 || LineDeviceCount == 0)
        DialFailed = true;
    if (!DialFailed) {
        // The version is negotiated on the first device, between 1.4 and 2.0.
        LineResult = lineNegotiateAPIVersion(LineAppHandle, LineDevice, TAPI_VERSION_1_4,
                                             TAPI_VERSION_2_0, &LineApiVersion, &LineExtensionId);
        DialFailed = LineResult != 0;
    }
    if (!DialFailed) {
        LineResult = lineOpen(LineAppHandle, LineDevice, &LineHandle, LineApiVersion, 0, 0,
                              LINECALLPRIVILEGE_NONE, 0);
        // The handle is zeroed so releaseLine does not close a line that never opened.
        if (LineResult != 0) {
            LineHandle = 0;
            DialFailed = true;
        }
    }
    if (!DialFailed) {
        const TMainForm *m = MainForm;
        // The address is built as T (tone) or P (pulse), then each enabled prefix followed by a W
        // wait, then the number. For example, tone dialling with outer prefix 9 and number 123
        // gives T9W123.
        QString address = m->PulseDial ? QStringLiteral("P") : QStringLiteral("T");
        if (m->UseOutPrefics)
            address += m->OutPrefics + QLatin1Char('W');
        if (m->UseCityPrefics)
            address += m->CityPrefics + QLatin1Char('W');
        address += CallsDialerEdit->text();
        LineResult = lineMakeCall(LineHandle, &CallHandle, address, 0);
        // lineMakeCall answers asynchronously: a positive request ID means the call was started,
        // so only a negative result is a failure.
        DialFailed = LineResult < 0;
    }
    // Whatever part of the line was opened is closed before the message is shown, so the next Dial
    // starts from zero handles.
    if (DialFailed) {
        releaseLine();
        platform::ui::messageBox("Unable to dial number", ProgramTitle,
                                 platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
    }
}

// The line is closed before the application shuts down. Zeroing all three handles means a repeated
// call does nothing and a late call-state event no longer matches CallHandle.
void TCallsForm::releaseLine()
{
    if (LineHandle)
        lineClose(LineHandle);
    if (LineAppHandle)
        lineShutdown(LineAppHandle);
    LineHandle = 0;
    LineAppHandle = 0;
    CallHandle = 0;
}

// The dialer only dials: once the call is connected or has failed, the line is closed.
void TCallsForm::LineCallback(DWORD device, DWORD message, DWORD_PTR param1)
{
    // For call-state messages the device argument is the call's handle, so events for other calls
    // and all other messages are ignored. param1 holds the new state.
    if (message != LINE_CALLSTATE || device != CallHandle)
        return;
    if (param1 == LINECALLSTATE_CONNECTED || param1 == LINECALLSTATE_DISCONNECTED)
        releaseLine();
}

// --- Deleting ---

void TCallsForm::CallsDeleteButtonClick()
{
    // An empty day does nothing, even when the command is run from a key or a menu.
    ClientDataSet *table = MainForm->CallsTable;
    if (table->isEmpty())
        return;
    if (platform::ui::messageBox("Delete calls?", ProgramTitle,
                                 platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) !=
        platform::ui::IDYES)
        return;
    // Every row the grid marks for the command is removed. Afterwards the row commands and the
    // status count are refreshed, because the day's calls changed.
    forEachRow(table, commandRows(CallsDBGrid), [table] { table->remove(); });
    updateCommandState();
    writeStatus();
}

// --- Statistics ---

void TCallsForm::CallsStatAbonentItemClick()
{
    showStatistics("AB");
}

void TCallsForm::CallsStatNumberItemClick()
{
    showStatistics("NUMBER");
}

// The table shows the calls whose field equals the current call's, on every day, while the
// dialog is open; the day comes back however the dialog ends. The value is compared as it is,
// never spliced into a filter text.
void TCallsForm::showStatistics(const char *fieldName)
{
    ClientDataSet *table = MainForm->CallsTable;
    if (table->isEmpty())
        return;
    // The value is read from the current row before the filters change it.
    const QVariant value = table->fieldByName(QLatin1String(fieldName))->value();
    const QString day = platform::data::DateFilter(CallsSelector->selectedDate());
    // The guard runs on every exit, including an exception from the dialog. It drops the equality
    // filter and puts back the day filter captured before.
    const auto restoreDay = qScopeGuard([table, day] {
        table->clearEqualityFilter();
        table->setFilter(day);
    });
    // The equality filter is set first, then the day filter is cleared, so the dialog sees
    // matching calls from every day.
    table->setEqualityFilter(QLatin1String(fieldName), value);
    table->setFilter(QString());
    showModalForm(CallStatForm, this);
}

// --- Grid ---

SortMark TCallsForm::CallsDBGridGetBtnParams(Field *field)
{
    // MainForm->CLIndex holds the current index, which decides which column title shows the sort
    // mark and in which direction.
    return sortMark(CallsSort, field, MainForm->CLIndex);
}

void TCallsForm::CallsDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(CallsSort, field, MainForm->CLIndex, MainForm->CallsTable);
}

void TCallsForm::CallsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The grid's keys are handled by listGridKeys, which can run the delete command through the
    // Delete button's state.
    listGridKeys(key, shift, CallsDeleteButton, MIROBEL_HANDLER(this, CallsDeleteButtonClick));
}

// These define the note pane's handlers for the editor, ruler and popup menu taken from
// CallsNotesPane.
MIROBEL_PANE_HANDLER_DEFINITIONS(TCallsForm, CallsNotesPane, DialerNotes, CallsDialerNoteMemo,
                                 CallsRuler, CallsNotesPopupMenu)

} // namespace mirobel
