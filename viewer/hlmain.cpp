/*
 * Shows the main program's schedule and to-do tables, read only and filtered to the current date,
 * from a notification-area icon or, when there is none, from its own window. The constructor
 * builds the widgets, reads the base folder from the registry with the program's own folder as
 * fallback, loads both tables and filters them. A broadcast update message and the hidden midnight
 * clock both lead to reload, which uses m_reloading and m_reloadAgain so that reloads never nest.
 * Closing sets m_closing, which ends any pending reload loop, and then quits the event loop.
 * Priority cells are painted as pixmaps, since the field itself displays as a blank.
 */
#include "viewer/hlmain.h"

#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datasource.h"
#include "platform/data/datefilter.h"
#include "platform/os/broadcast.h"
#include "platform/os/help.h"
#include "platform/os/systemclock.h"
#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/clock.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/prioritymarks.h"
#include "platform/ui/programicon.h"
#include "platform/ui/systemtray.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cstdio>

namespace viewer {

THLForm *HLForm = nullptr;

using platform::data::ClientDataSet;
using platform::data::DataSource;
using platform::ui::connectGuarded;
using platform::ui::DBGrid;
using platform::ui::GridCell;
using platform::ui::GridColumn;

namespace {

// One help topic serves both the help key installed in setupUi and the Help button.
constexpr int HelpContext = 43;
// Used for the window title and the tray icon's tooltip.
const QString ProgramTitle = QStringLiteral("Mirobel Horalune");

// The desktop theme's calendar, else the program's letter.
QIcon programIcon()
{
    // The fallback is a letter drawn in dark red, used when the desktop theme has no calendar
    // icon.
    return QIcon::fromTheme(QStringLiteral("x-office-calendar"),
                            platform::ui::programIcon(u'H', QColor(0xc0, 0x20, 0x20)));
}

// The main program's fields, so that its files load, without edit masks; the viewer's own
// indexes (none selected, so rows keep the file's order) and a priority that shows no number.
void defineTable(ClientDataSet &table, void (*define)(ClientDataSet &),
                 std::initializer_list<std::pair<const char *, const char *>> indexes)
{
    // A scratch table exists only to receive the main program's definition, so that the viewer's
    // table can copy it and then differ from it.
    ClientDataSet mainTable;
    define(mainTable);
    table.copyDefinitionFrom(mainTable);
    // Masks only matter for editing; the grids here are read only.
    for (platform::data::Field *field : table.fields())
        field->setEditMask(QString());
    // The blank format keeps any number out of the cell; drawPriorityMark paints the mark in its
    // place.
    table.fieldByName(QStringLiteral("PRIORITY"))->setDisplayFormat(QStringLiteral(" "));
    for (const auto &[name, field] : indexes)
        table.addIndex(QLatin1String(name), QLatin1String(field));
    // Filtering is switched on before any filter is set; filterToday supplies the date expression.
    table.setFiltered(true);
}

} // namespace

// The text reaches standard error and is flushed before ShowException's box, which stays up until
// answered, so the reason can be seen while the box waits.
void reportError(const std::exception &error)
{
    std::fprintf(stderr, "%s\n", error.what());
    std::fflush(stderr);
    platform::ui::Application().ShowException(error);
}

THLForm::THLForm(QWidget *parent) : QWidget(parent)
{
    // setupUi must run first: the tables, tray icon and clock used below are created there.
    setupUi();
    // 1.
    DataPath.clear();
    platform::ui::Application().setMainForm(this);
    // Minimising the application is handled like the OK button: hide to the icon, or minimise when
    // there is no notification area.
    connectGuarded(&platform::ui::Application(), &platform::ui::TApplication::OnMinimize, this,
                   &THLForm::HLCloseButtonClick);
    connectGuarded(&platform::os::Broadcast::instance(), &platform::os::Broadcast::received, this,
                   &THLForm::AppMessage);
    // 2.
    UpdateMessage = platform::os::registerWindowMessage(QStringLiteral("MRL_UPNOTIFY"));
    // 3.-4.
    readDataPath();
    // A missing key, an empty Path value or a registry that throws all leave this empty, so a copy
    // of the program in /x/base reads its tables under /x/base.
    if (DataPath.isEmpty())
        DataPath = QCoreApplication::applicationDirPath();
    // 5.
    HighPriorityBitmap = platform::ui::highPriorityMark();
    LowPriorityBitmap = platform::ui::lowPriorityMark();
    // 6.
    HLToDoTable->loadFromFile(dataFile("ctodo.dat"));
    // These loads are not caught, so a missing file ends construction with the exception; the
    // to-do file is read first, so the schedule is not read when it fails.
    HLScheduleTable->loadFromFile(dataFile("csched.dat"));
    // 7.
    filterToday();

    // Only the icon shows; without a notification area the window stands in for it.
    m_trayless = !platform::ui::systemTrayAvailable();
    // Checked once here; every later hide or minimise choice follows m_trayless.
    if (m_trayless)
        show();
    else
        HLTrayIcon->show();
}

THLForm::~THLForm() = default;

void THLForm::setupUi()
{
    setObjectName("HLForm");
    setWindowTitle(ProgramTitle);
    setWindowIcon(programIcon());
    // A single border with a close box and a minimise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The grid column widths below are sized to this fixed window.
    setFixedSize(508, 425);
    platform::ui::setHelpContext(this, HelpContext);
    platform::ui::installHelpKey();

    HLPager = new QTabWidget(this);
    HLPager->setObjectName("HLPager");
    // Tabs sit under the grids; the schedule tab is shown first.
    HLPager->setTabPosition(QTabWidget::South);
    HLPager->tabBar()->setAttribute(Qt::WA_Hover); // hot-tracked tabs
    HLScheduleSheet = new QWidget;
    HLScheduleSheet->setObjectName("HLScheduleSheet");
    HLToDoSheet = new QWidget;
    HLToDoSheet->setObjectName("HLToDoSheet");
    HLPager->addTab(HLScheduleSheet, QStringLiteral("Schedule"));
    HLPager->addTab(HLToDoSheet, QStringLiteral("To-do list"));
    HLPager->setCurrentWidget(HLScheduleSheet);

    setupGrids();

    // autoDefault is off on every button, so only OK, made default below, answers the Enter key.
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    HLCloseButton = button("HLCloseButton", "OK");
    HLCloseButton->setDefault(true);
    HLStopButton = button("HLStopButton", "Exit");
    HLHelpButton = button("HLHelpButton", "Help");
    connectGuarded(HLCloseButton, &QPushButton::clicked, this, &THLForm::HLCloseButtonClick);
    connectGuarded(HLStopButton, &QPushButton::clicked, this, &THLForm::HLStopButtonClick);
    connectGuarded(HLHelpButton, &QPushButton::clicked, this, &THLForm::HLHelpButtonClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(HLCloseButton);
    buttons->addWidget(HLStopButton);
    buttons->addWidget(HLHelpButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(HLPager, 1);
    layout->addLayout(buttons);

    // Invisible: it only times the midnight reload.
    HLUpdClock = new platform::ui::Clock(this);
    HLUpdClock->setObjectName("HLUpdClock");
    HLUpdClock->setVisible(false);
    // At 00:00:00 the alarm calls HLUpdClockAlarm, which rereads both files without changing the
    // filter.
    HLUpdClock->setAlarmTime(QTime(0, 0, 0));
    HLUpdClock->setAlarmEnabled(true);
    connectGuarded(HLUpdClock, &platform::ui::Clock::OnAlarm, this, &THLForm::HLUpdClockAlarm);

    setupTray();

    // Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void THLForm::setupGrids()
{
    // Each table is a child of the form, so the form's destruction frees it.
    HLScheduleTable = new ClientDataSet(QStringLiteral("HLScheduleTable"), this);
    defineTable(*HLScheduleTable, mirobel::tables::defineSchedule,
                {{"INDEX_DATE", "DATE"}, {"INDEX_TIME", "TIME"}});
    HLToDoTable = new ClientDataSet(QStringLiteral("HLToDoTable"), this);
    defineTable(*HLToDoTable, mirobel::tables::defineToDo,
                {{"INDEX_DATE", "DATE"}, {"INDEX_SUBJ", "SUBJECT"}});
    HLScheduleSource = new DataSource(HLScheduleTable, this);
    HLScheduleSource->setObjectName("HLScheduleSource");
    HLToDoSource = new DataSource(HLToDoTable, this);
    HLToDoSource->setObjectName("HLToDoSource");

    // One priority column, nine pixels wide with a bold red "!" title, is copied into both grids'
    // column lists.
    GridColumn priority(QStringLiteral("PRIORITY"), QStringLiteral("!"), 9);
    QFont bold = font();
    bold.setBold(true);
    priority.titleFont = bold;
    priority.titleColor = Qt::red;

    auto grid = [](const char *name, QWidget *sheet, DataSource *source,
                   const QList<GridColumn> &columns) {
        auto *g = new DBGrid(sheet);
        g->setObjectName(QLatin1String(name));
        g->setDataSource(source);
        g->setColumns(columns);
        g->setOptions(platform::ui::GridOptions(platform::ui::GridOption::Titles) |
                      platform::ui::GridOption::ColumnLines | platform::ui::GridOption::RowLines);
        g->setReadOnly(true);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(g);
        return g;
    };
    // 50 pixels hold a time in the design's font; a wider font widens the column so that the
    // time shows whole.
    const int timeWidth =
        std::max(50, fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 10);
    // The schedule grid has priority, time and subject columns; the to-do grid has no time column
    // and gets a wider subject column instead.
    HAScheduleDBGrid = grid("HAScheduleDBGrid", HLScheduleSheet, HLScheduleSource,
                            {priority,
                             {QStringLiteral("TIME"), QStringLiteral("Time"), timeWidth},
                             {QStringLiteral("SUBJECT"), QStringLiteral("Event"), 310}});
    HLToDODBGrid = grid("HLToDODBGrid", HLToDoSheet, HLToDoSource,
                        {priority, {QStringLiteral("SUBJECT"), QStringLiteral("Event"), 361}});
    // Both grids forward their cell drawing to drawPriorityMark, which only draws in the priority
    // column.
    HAScheduleDBGrid->onDrawColumnCell = [this](const GridCell &cell) {
        HAScheduleDBGridDrawColumnCell(cell);
    };
    HLToDODBGrid->onDrawColumnCell = [this](const GridCell &cell) {
        HLToDODBGridDrawColumnCell(cell);
    };
}

void THLForm::setupTray()
{
    HLTrayPopupMenu = new QMenu(this);
    HLTrayPopupMenu->setObjectName("HLTrayPopupMenu");
    PropertiesItem = HLTrayPopupMenu->addAction(QStringLiteral("&Open"));
    PropertiesItem->setObjectName("PropertiesItem");
    // Open is the bold default entry; it runs the same handler as a double-click on the icon.
    HLTrayPopupMenu->setDefaultAction(PropertiesItem);
    StopItem = HLTrayPopupMenu->addAction(QStringLiteral("E&xit"));
    StopItem->setObjectName("StopItem");
    connectGuarded(PropertiesItem, &QAction::triggered, this, &THLForm::HLTrayIconDblClick);
    connectGuarded(StopItem, &QAction::triggered, this, &THLForm::HLStopButtonClick);

    // windowIcon() was set in setupUi before this call, so the tray shows the same icon.
    HLTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    HLTrayIcon->setObjectName("HLTrayIcon");
    HLTrayIcon->setToolTip(ProgramTitle);
    HLTrayIcon->setContextMenu(HLTrayPopupMenu);
    connectGuarded(HLTrayIcon, &QSystemTrayIcon::activated, this,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                       // Only a double-click opens the window; the context menu offers Open and
                       // Exit.
                       if (reason == QSystemTrayIcon::DoubleClick)
                           HLTrayIconDblClick();
                   });
}

void THLForm::readDataPath()
{
    // Read only: neither the key nor the settings file is ever made here.
    platform::registry::Registry registry;
    // SettingsRegistry points at this local registry only for the length of this call and is reset
    // to null below.
    SettingsRegistry = &registry;
    try {
        registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
        // false asks openKey not to create the key, so reading never makes the settings file.
        if (registry.openKey(QLatin1String(SettingsKey), false)) {
            DataPath = registry.readString(QStringLiteral("Path"));
            registry.closeKey();
        }
    } catch (const std::exception &) {
        // A partly read or damaged registry gives no path at all, not a half-read one.
        DataPath.clear();
    }
    SettingsRegistry = nullptr;
}

QString THLForm::dataFile(const char *name) const
{
    return mirobel::tables::dataFilePath(DataPath, name);
}

void THLForm::filterToday()
{
    // One date filter serves both tables, built from the local clock's current date.
    const QString filter = platform::data::DateFilter(platform::os::localNow().date());
    HLScheduleTable->setFilter(filter);
    HLToDoTable->setFilter(filter);
}

void THLForm::reload()
{
    // An update or the alarm arriving while a reload runs (delivered by the event loop of its
    // error box) is kept for one more reload when this one ends, never run inside it: a nested
    // reload would replace a table in the middle of a load and stack a box per update.
    if (m_reloading) {
        m_reloadAgain = true;
        return;
    }
    m_reloading = true;
    // Several updates arriving during one error box only set m_reloadAgain, so three updates lead
    // to one more pass, not three; a close during the box stops the loop.
    do {
        m_reloadAgain = false;
        try {
            // A table whose file fails keeps its rows; after the to-do list, the schedule is
            // not read.
            HLToDoTable->loadFromFile(dataFile("ctodo.dat"));
            // Reached only when the to-do file has loaded.
            HLScheduleTable->loadFromFile(dataFile("csched.dat"));
        } catch (const std::exception &error) {
            // Reported inside the loop, so the box's event loop can deliver the updates counted by
            // m_reloadAgain.
            reportError(error);
        }
    } while (m_reloadAgain && !m_closing);
    m_reloading = false;
}

// Broadcasts with any other message number are ignored.
void THLForm::AppMessage(unsigned message)
{
    // The filters are left alone: the grids keep showing the day last chosen.
    if (message == UpdateMessage)
        reload();
}

void THLForm::HLUpdClockAlarm()
{
    reload();
}

void THLForm::HLTrayIconDblClick()
{
    // An already open window keeps the day it shows; only opening it refilters to today.
    if (isVisible() && !isMinimized())
        return;
    filterToday();
    // A window hidden while minimised would come back minimised.
    showNormal();
    raise();
    activateWindow();
}

void THLForm::HLCloseButtonClick()
{
    // With a notification area OK hides to the icon; without one the window is minimised, since
    // hiding would leave nothing to reopen it from.
    if (!m_trayless)
        hide();
    else if (!isMinimized())
        showMinimized();
}

void THLForm::HLStopButtonClick()
{
    // close() leads to closeEvent, which ends the program.
    close();
}

void THLForm::HLHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

void THLForm::HAScheduleDBGridDrawColumnCell(const GridCell &cell)
{
    drawPriorityMark(cell);
}

void THLForm::HLToDODBGridDrawColumnCell(const GridCell &cell)
{
    drawPriorityMark(cell);
}

void THLForm::drawPriorityMark(const GridCell &cell) const
{
    // The cell itself shows nothing: the priority's display format is a blank.
    if (!cell.field ||
        cell.field->fieldName().compare(QLatin1String("PRIORITY"), Qt::CaseInsensitive) != 0)
        return;
    // A null priority counts as 0; only 1 (low) and 3 (high) get a mark, so 2 and other values
    // stay blank.
    const int priority = cell.value.isValid() ? cell.value.toInt() : 0;
    if (priority == 1)
        cell.painter->drawPixmap(cell.rect.left() + 1, cell.rect.top(), LowPriorityBitmap);
    else if (priority == 3)
        cell.painter->drawPixmap(cell.rect.left() + 1, cell.rect.top(), HighPriorityBitmap);
}

void THLForm::closeEvent(QCloseEvent *event)
{
    // Closing the window ends the program.
    m_closing = true;
    // The icon is taken down along with the window, since the program ends here.
    HLTrayIcon->hide();
    event->accept();
    // Exit code 0 ends the event loop, so the program's run returns a clean status.
    QCoreApplication::exit(0);
}

void THLForm::changeEvent(QEvent *event)
{
    // The base handling runs first so that the widget's own state is current before isMinimized is
    // checked.
    QWidget::changeEvent(event);
    // Without a notification area, minimising stands for hiding; so bringing the window back
    // shows the current day, as opening it from the icon does.
    if (m_trayless && event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized) &&
        !isMinimized())
        platform::ui::guard([this] { filterToday(); });
}

} // namespace viewer
