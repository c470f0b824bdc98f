/*
 * Builds and runs the main window: it makes the six tables, each with an import twin for Add data,
 * wires their events, reads the settings and data files, and on close saves the tables, folder
 * trees, options and layout. The constructor's order matters: setupUi creates the tables before
 * connectHandlers binds their events, LoadSettings runs before Path gets its default and the
 * tables are read from it, and loading precedes the field restrictions and indexes. Contacts and
 * notes may be left pending; finishLoading completes one on demand, applyIndexes only checks a
 * pending table's index, and m_loads is dropped once nothing pends. Closing saves through
 * closeSequence, and m_closed keeps a completed close from saving a second time.
 */
#include "mirobel/main.h"

#include "mirobel/commands.h"
#include "mirobel/component.h"
#include "mirobel/createform.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/splash.h"
#include "mirobel/statusbar.h"
#include "mirobel/tables.h"
#include "mirobel/tzfrm.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datasource.h"
#include "platform/data/tableset.h"
#include "platform/os/broadcast.h"
#include "platform/os/secretstore.h"
#include "platform/registry/registry.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboardmonitor.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/placement.h"
#include "platform/ui/printer.h"
#include "platform/ui/prioritymarks.h"
#include "platform/ui/programicon.h"
#include "platform/ui/systemtray.h"
#include "platform/ui/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace mirobel {

// Starts null; other windows reach the settings fields through it, as the mail preferences dialog
// does in fill.
TMainForm *MainForm = nullptr;

using platform::data::ClientDataSet;
using platform::data::DataSource;
using namespace platform::ui;

namespace {

const QString ProgramTitle = QStringLiteral("Mirobel");
// The secret store's key for the mail password, used by the read in LoadSettings and by the writes
// in LoadSettings and SaveOptions.
const QString PasswordKey = QStringLiteral("MailPass");

// A function-local static made on first call, so LoadSettings and SaveOptions share one store for
// the whole run.
platform::os::SecretStore &mailSecrets()
{
    static platform::os::SecretStore store(ProgramTitle);
    return store;
}

// The error is reported, and the caller carries on.
void registryError()
{
    messageBox(QStringLiteral("Error in system registry"), ProgramTitle, MB_OK | MB_ICONSTOP);
}

QIcon programIcon()
{
    return platform::ui::programIcon(u'M', QColor(0x1f, 0x4e, 0x8c));
}

// A mark the calendar grids draw, painted transparent.
QPixmap markBitmap(int width, int height, const std::function<void(QPainter &)> &draw)
{
    // The transparent fill lets the grid cell's own colour show around the strokes, and
    // antialiasing smooths the arcs and diagonals.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

} // namespace

TMainForm::TMainForm(QWidget *parent, LateTables late) : QMainWindow(parent)
{
    setupUi();
    connectHandlers();
    // The message id registered here is the one FormClose broadcasts after the files are written.
    UpdateMessage = platform::os::registerWindowMessage(QStringLiteral("MRL_UPNOTIFY"));
    connectGuarded(&Application(), &TApplication::OnHint, this, &TMainForm::AppHint);
    Application().setMainForm(this);
    connectGuarded(&Application(), &TApplication::OnMinimize, this, &TMainForm::AppMinimize);
    ScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    RulerScale = 4.0f / 3.0f;
    RulerOffset = 6;
    // Every settings field goes back to its default first, so any value LoadSettings does not find
    // keeps its default. The fields below are set after this reset because it would otherwise
    // overwrite them.
    static_cast<TSettings &>(*this) = TSettings();
    ScrambleKey = TSettings::FixedScrambleKey;
    KeepContactsFolder = KeepNotesFolder = TZFormOpen = false;

    LoadSettings();
    // The splash is removed by SplashTimerTimer after the timer's one-second interval.
    if (Splash)
        SplashTimer->start();
    // Without a stored data folder, the data files are looked for beside the executable.
    if (Path.isEmpty())
        Path = QCoreApplication::applicationDirPath();
    // Runs on the final Path, before loadTables reads any file from it.
    tables::removeStaleTemporaries(Path);
    loadTables(late);
    ViewGridOptions = GridOptions(GridOption::Titles) | GridOption::ColumnLines |
                      GridOption::RowLines | GridOption::AlwaysShowSelection;
    // Editing in place, and the Insert key starts a new row.
    EditGridOptions = ViewGridOptions | GridOption::Editing | GridOption::Inserting;
    // The calendar marks are drawn once here and kept in the fields for the grids to use.
    createBitmaps();

    DigitChars = QLatin1String(tables::DigitChars);
    PhoneChars = QLatin1String(tables::PhoneChars);
    // Set on the field objects of the live contacts table after loading: five phone fields accept
    // PhoneChars and the two index fields accept DigitChars.
    for (const char *name : {"H_PHONE1", "H_PHONE2", "C_PHONE1", "C_PHONE2", "P_PHONE"})
        ContactsTable->fieldByName(QLatin1String(name))->setValidChars(PhoneChars);
    for (const char *name : {"H_INDEX", "C_INDEX"})
        ContactsTable->fieldByName(QLatin1String(name))->setValidChars(DigitChars);

    // Tables whose load is still pending only have their index checked here; finishLoading sets it
    // later.
    applyIndexes();
    // Uses the placement LoadSettings read, replacing the default geometry set in setupUi.
    applyPlacement();
    MMSplashPropItem->setChecked(Splash);
    MMTrayPropItem->setChecked(MinimizeToTray);
    ClipboardMonitor = new platform::ui::ClipboardMonitor(this);
    ClipboardMonitor->setObjectName("ClipboardMonitor");
    connectGuarded(ClipboardMonitor, &platform::ui::ClipboardMonitor::OnChange, this,
                   &TMainForm::ClipboardChange);
}

// An open world-clock window goes first: freeing it writes the picks from this window's
// fields, which are gone by the time Qt deletes the child windows.
TMainForm::~TMainForm()
{
    // Only a world-clock window parented to this one is freed here; one with another parent is
    // left alone.
    if (TZForm && TZForm->parent() == this)
        freeForm(TZForm);
}

void TMainForm::setupUi()
{
    setObjectName("MainForm");
    setWindowTitle(ProgramTitle);
    setWindowIcon(programIcon());
    // Default geometry, replaced by applyPlacement once the settings are read.
    setGeometry(208, 163, 787, 511);
    setHelpContext(this, 42);
    installHelpKey();

    MainMdiArea = new QMdiArea(this);
    MainMdiArea->setObjectName("MainMdiArea");
    MainMdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MainMdiArea);

    MainStatusBar = new TMainStatusBar(this);
    setStatusBar(MainStatusBar);

    TrayPopupMenu = new QMenu(this);
    TrayPopupMenu->setObjectName("TrayPopupMenu");
    TrayMOpenItem = makeComponent<QAction>("TrayMOpenItem", "&Open", TrayPopupMenu);
    TrayMCloseItem = makeComponent<QAction>("TrayMCloseItem", "E&xit", TrayPopupMenu);
    TrayPopupMenu->addAction(TrayMOpenItem);
    TrayPopupMenu->addAction(TrayMCloseItem);
    TrayPopupMenu->setDefaultAction(TrayMOpenItem);
    MrlTrayIcon = new TrayIcon(programIcon(), this);
    MrlTrayIcon->setObjectName("MrlTrayIcon");
    MrlTrayIcon->setHint(ProgramTitle);
    MrlTrayIcon->setPopupMenu(TrayPopupMenu);

    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName("SplashTimer");
    // Started by the constructor only when Splash is set; SplashTimerTimer stops it after the
    // first timeout.
    SplashTimer->setInterval(1000);

    setupMenus();
    setupToolBar();

    FakeRichEdit = new platform::richtext::RichEdit(this);
    FakeRichEdit->setObjectName("FakeRichEdit");
    // Placed off screen, kept out of the focus chain and hidden; its undo is off, so changes to
    // its content keep no history.
    FakeRichEdit->setGeometry(-100, -100, 0, 0);
    FakeRichEdit->setFocusPolicy(Qt::NoFocus);
    FakeRichEdit->setUndoRedoEnabled(false);
    FakeRichEdit->hide();

    MainPSDialog = new PrinterSetupDialog(this);
    MainPSDialog->setObjectName("MainPSDialog");
    // The open and save dialogs for documents share the rich-text and plain-text filter and the
    // default extension.
    auto documentDialog = [this](FileDialog::Kind kind, const char *name) {
        auto *dialog = makeComponent<FileDialog>(name, kind, this);
        dialog->Filter = QStringLiteral("Rich Text documents|*.rtf|Text documents|*.txt");
        dialog->DefaultExt = QStringLiteral("txt");
        return dialog;
    };
    MainOpenDialog = documentDialog(FileDialog::Kind::Open, "MainOpenDialog");
    MainSaveDialog = documentDialog(FileDialog::Kind::Save, "MainSaveDialog");
    MainFontDialog = makeComponent<FontDialog>("MainFontDialog", this);
    MainFontDialog->Font = QFont(QStringLiteral("MS Sans Serif"));
    MainFontDialog->Font.setPixelSize(13);
    // Attachments may be of any kind, and several can be picked at once.
    AttachOpenDialog = makeComponent<FileDialog>("AttachOpenDialog", FileDialog::Kind::Open, this);
    AttachOpenDialog->Filter = QStringLiteral("All files|*");
    AttachOpenDialog->AllowMultiSelect = true;

    // Last in setupUi, but still before connectHandlers, which binds events on these tables.
    createTables();
}

void TMainForm::connectHandlers()
{
    connectGuarded(MrlTrayIcon, &TrayIcon::OnDblClick, this, &TMainForm::MrlTrayIconDblClick);
    // The tray menu's Open runs the same handler as a double-click on the tray icon.
    bindCommand(TrayMOpenItem, MIROBEL_HANDLER(this, MrlTrayIconDblClick));
    bindCommand(TrayMCloseItem, MIROBEL_HANDLER(this, TrayMCloseItemClick));
    connectGuarded(SplashTimer, &QTimer::timeout, this, &TMainForm::SplashTimerTimer);
    connectMenus();
    connectToolBar();
    connectTableEvents();
}

void TMainForm::createTables()
{
    // Each table gets a data source and an import twin with a copy of its field definitions. The
    // twin is opened empty, so Add data can later load a file into it.
    auto make = [this](const tables::TableInfo &info, DataSet *&table, DataSource *&source,
                       const char *sourceName, DataSet *&twin, const char *twinName) {
        table = new ClientDataSet(QLatin1String(info.componentName), this);
        info.define(*table);
        table->setFiltered(true);
        source = new DataSource(table, this);
        source->setObjectName(QLatin1String(sourceName));
        twin = new ClientDataSet(QLatin1String(twinName), this);
        twin->copyDefinitionFrom(*table);
        twin->open(); // empty until Add data loads it
    };
    // list must follow the order of the six calls below, of tablesInLoadOrder and of FormClose's
    // tablesInOrder: contacts, notes, to-do, schedule, calls, mail. Each of those pairs list[i]
    // with the table at the same position.
    const auto list = tables::all();
    make(list[0], ContactsTable, ContactsSource, "ContactsSource", ImpContactsDS, "ImpContactsDS");
    make(list[1], NotesTable, NotesSource, "NotesSource", ImpNotesDS, "ImpNotesDS");
    make(list[2], CalendarToDoTable, CalendarToDoSource, "CalendarToDoSource", ImpToDoDS,
         "ImpToDoDS");
    make(list[3], CalendarScheduleTable, CalendarScheduleSource, "CalendarScheduleSource",
         ImpSchedDS, "ImpSchedDS");
    make(list[4], CallsTable, CallsSource, "CallsSource", ImpCallsDS, "ImpCallsDS");
    make(list[5], MailTable, MailSource, "MailSource", ImpMailDS, "ImpMailDS");
}

// The twins carry the main tables' events, which always act on the main tables.
void TMainForm::connectTableEvents()
{
    // Wraps a member handler in the callback form the data set stores; the handler receives the
    // data set that fired the event.
    auto bind = [this](void (TMainForm::*handler)(DataSet *)) {
        return [this, handler](DataSet *dataSet) { (this->*handler)(dataSet); };
    };
    ContactsTable->beforePost = bind(&TMainForm::ContactsTableBeforePost);
    ContactsTable->afterInsert = bind(&TMainForm::ContactsTableAfterInsert);
    NotesTable->beforePost = bind(&TMainForm::NotesTableBeforePost);
    NotesTable->afterInsert = bind(&TMainForm::NotesTableAfterInsert);
    for (DataSet *toDo : {CalendarToDoTable, ImpToDoDS}) {
        toDo->beforePost = bind(&TMainForm::CalendarToDoTableBeforePost);
        toDo->afterInsert = bind(&TMainForm::CalendarToDoTableAfterInsert);
        toDo->afterScroll = bind(&TMainForm::CalendarToDoTableAfterScroll);
    }
    for (DataSet *schedule : {CalendarScheduleTable, ImpSchedDS}) {
        schedule->beforePost = bind(&TMainForm::CalendarScheduleTableBeforePost);
        schedule->afterInsert = bind(&TMainForm::CalendarScheduleTableAfterInsert);
        schedule->afterScroll = bind(&TMainForm::CalendarScheduleTableAfterScroll);
    }
    CallsTable->afterScroll = bind(&TMainForm::CallsTableAfterScroll);
    ImpCallsDS->afterScroll = bind(&TMainForm::CallsTableAfterScroll);
    MailTable->beforePost = bind(&TMainForm::MailTableBeforePost);
    MailTable->afterInsert = bind(&TMainForm::MailTableAfterInsert);
    MailTable->afterPost = bind(&TMainForm::MailTableAfterPost);
    ImpMailDS->afterInsert = bind(&TMainForm::MailTableAfterInsert);
    ImpMailDS->beforePost = bind(&TMainForm::MailTableAfterPost);

    // After a post, and after the scroll that ends every delete (the data set runs its delete
    // event while its cursor still stands on the deleted row), the table's record window sets
    // its command state; where a table has events of its own for these, they do so already.
    for (DataSet *table : {ContactsTable, NotesTable, CalendarToDoTable, CalendarScheduleTable,
                           CallsTable, MailTable}) {
        // Only empty slots are filled, so this loop must follow the assignments above. Contacts
        // and notes get recordsChanged for both events; to-do, schedule and calls get it only
        // after a post; mail gets it only after a scroll.
        if (!table->afterPost)
            table->afterPost = bind(&TMainForm::recordsChanged);
        if (!table->afterScroll)
            table->afterScroll = bind(&TMainForm::recordsChanged);
    }
}

// The one pairing of each main table with its index-name setting. m_loads is addressed by position
// in this array, so loadTables, finishLoading and applyIndexes depend on its order.
std::array<std::pair<TMainForm::DataSet *, QString *>, 6> TMainForm::tablesInLoadOrder()
{
    return {{{ContactsTable, &CSIndex},
             {NotesTable, &NSIndex},
             {CalendarToDoTable, &STIndex},
             {CalendarScheduleTable, &SSIndex},
             {CallsTable, &CLIndex},
             {MailTable, &MIndex}}};
}

void TMainForm::loadTables(LateTables late)
{
    // All at once; each sorted for the index applyIndexes (or finishLoading) sets.
    const auto tablesInOrder = tablesInLoadOrder();
    const auto list = tables::all();
    std::vector<platform::data::TableFileLoad> loads;
    for (size_t i = 0; i < list.size(); ++i)
        loads.push_back({tablesInOrder[i].first, tables::dataFilePath(Path, list[i].fileName),
                         *tablesInOrder[i].second});
    // All six loads are started together; the ones finished below are waited for here, and the
    // others stay pending.
    m_loads = std::make_unique<platform::data::TableLoads>(std::move(loads));
    for (size_t i = 0; i < list.size(); ++i) {
        // Contacts and notes are the only tables a LateTables value other than None can defer;
        // with None, all six are finished here.
        const bool later =
            tablesInOrder[i].first == ContactsTable || tablesInOrder[i].first == NotesTable;
        if (late == LateTables::None || !later)
            m_loads->finish(i);
    }
    finishLoading(nullptr); // lets go of the loads when none is left
}

// Finishes the given table's load only if it still pends, and only then sets its index. Example:
// with contacts and notes deferred, finishLoading(ContactsTable) finishes position 0, and notes at
// position 1 keeps m_loads alive. A later finishLoading(NotesTable) leaves none pending, so
// m_loads is reset.
void TMainForm::finishLoading(DataSet *table)
{
    // Already released because every load has finished, so there is nothing to do.
    if (!m_loads)
        return;
    const auto tablesInOrder = tablesInLoadOrder();
    bool pending = false;
    for (size_t i = 0; i < tablesInOrder.size(); ++i) {
        if (tablesInOrder[i].first == table && m_loads->pending(i)) {
            m_loads->finish(i);
            table->setIndexName(*tablesInOrder[i].second);
        }
        pending = pending || m_loads->pending(i);
    }
    // m_loads is reset only once no position pends, so a null table can be passed safely to
    // trigger this check alone.
    if (!pending)
        m_loads.reset();
}

void TMainForm::applyIndexes()
{
    // A table still being read is only checked: finishLoading sets its index.
    const auto tablesInOrder = tablesInLoadOrder();
    for (DataSet *table : {ContactsTable, NotesTable, CalendarScheduleTable, CalendarToDoTable,
                           CallsTable, MailTable}) {
        // The loop's order differs from load order (schedule before to-do), so each table's
        // position is found by pointer, not by a counter.
        const auto entry = std::find_if(tablesInOrder.begin(), tablesInOrder.end(),
                                        [&](const auto &e) { return e.first == table; });
        const size_t i = size_t(entry - tablesInOrder.begin());
        if (m_loads && m_loads->pending(i))
            table->checkIndexName(*entry->second);
        else
            table->setIndexName(*entry->second);
    }
}

void TMainForm::createBitmaps()
{
    RepBitmap = markBitmap(16, 19, [](QPainter &p) {
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 2));
        p.drawArc(QRectF(3, 5, 10, 10), 30 * 16, 300 * 16);
        p.drawLine(QPointF(12, 5), QPointF(13, 8));
    });
    DoneBitmap = markBitmap(16, 19, [](QPainter &p) {
        p.setPen(QPen(QColor(0x20, 0x80, 0x20), 2));
        p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(7, 14), QPointF(13, 5)}));
    });
    NotifyBitmap = markBitmap(16, 19, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd0, 0x90, 0x10));
        p.drawChord(QRectF(3, 4, 10, 14), 0, 180 * 16);
        p.drawRect(QRectF(3, 10, 10, 3));
        p.drawEllipse(QRectF(7, 13, 3, 3));
    });
    HighPriorityBitmap = highPriorityMark();
    LowPriorityBitmap = lowPriorityMark();
}

void TMainForm::applyPlacement()
{
    // The window's state plus left, top, width and height, as LoadSettings filled them.
    platform::ui::applyPlacement(this, WinState, QRect(WinL, WinT, WinW, WinH));
}

// --- Settings ---

void TMainForm::LoadSettings()
{
    const SettingsLoad load = readSettingsKey(*this, QCoreApplication::applicationDirPath());
    // A failed read is reported, and the constructor goes on with whatever fields were set.
    if (load.registryError)
        registryError();
    if (load.carriedPassword) {
        // An older build kept the password scrambled in the file: move it to the secret store.
        m_storedMailPass = MailPass;
        // Finished even when the program ends first (the password is still on its way).
        mailSecrets().write(PasswordKey, MailPass, nullptr, [](bool persisted) {
            // The old copy is removed from the settings only once the store confirms the write; a
            // failed write leaves it in place.
            if (persisted)
                removeStoredPassword();
        });
        // The password is already known, so the secret store is not read.
        return;
    }
    const QString before = MailPass;
    // The read completes later. The callback takes the secret only if MailPass still holds the
    // value it had here, so a password typed in the mail dialog meanwhile is kept.
    // m_storedMailPass is updated too, so SaveOptions does not write the same secret back.
    mailSecrets().read(PasswordKey, this, [this, before](const QString &secret) {
        if (MailPass == before) { // not changed meanwhile
            MailPass = secret;
            m_storedMailPass = secret;
        }
    });
}

void TMainForm::SaveOptions(platform::registry::Registry *batch)
{
    // m_storedMailPass mirrors what the store holds, so saving with an unchanged password skips
    // the store.
    if (MailPass != m_storedMailPass) {
        m_storedMailPass = MailPass;
        mailSecrets().write(PasswordKey, MailPass);
    }
    if (!writeOptionValues(*this, batch))
        registryError();
}

SettingsLayout TMainForm::liveLayout() const
{
    using records::recordPlacement;
    SettingsLayout layout;
    // 2 for maximised, 1 for minimised, 0 otherwise, the codes stored for the main window's state.
    layout.main.state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    layout.main.bounds = QRect(x(), y(), width(), height());
    // An open record window reports its live placement; a window not made keeps the values read
    // from the settings.
    auto placement = [](const QWidget *form, int state, int l, int t, int w, int h) {
        return form ? recordPlacement(form) : WindowPlacement{state, QRect(l, t, w, h)};
    };
    layout.contacts = placement(ContactsForm, CWinState, CWinL, CWinT, CWinW, CWinH);
    layout.notes = placement(NotesForm, NWinState, NWinL, NWinT, NWinW, NWinH);
    layout.calendar = placement(CalendarForm, CldWinState, CldWinL, CldWinT, CldWinW, CldWinH);
    layout.calls = placement(CallsForm, ClWinState, ClWinL, ClWinT, ClWinW, ClWinH);
    layout.mail = placement(MailForm, MWinState, MWinL, MWinT, MWinW, MWinH);
    // The panel and grid sizes of the windows; a window that was never made keeps its setting.
    layout.ContactsPos = ContactsForm ? ContactsForm->ContLeftPanel->width() : ContactsPos;
    layout.OverviewPos = ContactsForm ? ContactsForm->COverviewLPanel->width() : OverviewPos;
    layout.NotesPos = NotesForm ? NotesForm->NotesLeftPanel->width() : NotesPos;
    layout.NotesTreePos = NotesForm ? NotesForm->NotesTree->height() : NotesTreePos;
    layout.MailPos = MailForm ? MailForm->MailDBGrid->height() : MailPos;
    layout.SchedulePos =
        CalendarForm ? CalendarForm->CalendarScheduleDBGrid->height() : SchedulePos;
    layout.CalendarPos = CalendarForm ? CalendarForm->CalendarLeftPanel->width() : CalendarPos;
    layout.CallsPos = CallsForm ? CallsForm->CallsDBGrid->height() : CallsPos;
    return layout;
}

void TMainForm::SaveLayout(platform::registry::Registry *batch)
{
    if (!writeLayoutValues(*this, liveLayout(), batch))
        registryError();
}

// --- Close ---

void TMainForm::FormClose()
{
    // What was typed into a grid cell goes into its table first.
    commitCellEditors(this);
    for (DataSet *table : {ContactsTable, NotesTable, CalendarToDoTable, CalendarScheduleTable,
                           MailTable, CallsTable}) {
        // A row still being edited is posted so the file gets it. If anything in FormClose throws,
        // saveAll returns false and closeEvent keeps the window open.
        if (table->editing())
            table->post();
    }

    // Each table is saved on its own: one that cannot be written keeps its old file and does
    // not keep the others from being saved.
    DataSet *const tablesInOrder[] = {ContactsTable,         NotesTable, CalendarToDoTable,
                                      CalendarScheduleTable, CallsTable, MailTable};
    const auto list = tables::all();
    std::vector<platform::data::TableFileSave> saves;
    for (size_t i = 0; i < list.size(); ++i) {
        tablesInOrder[i]->mergeChangeLog();
        saves.push_back({tablesInOrder[i], tables::dataFilePath(Path, list[i].fileName)});
    }
    // failures holds one entry per save in this order, so failures.back() is mail.dat's result,
    // which decides the endConnections call below.
    const auto failures = platform::data::saveTableFiles(saves);
    if (std::any_of(failures.begin(), failures.end(), [](const auto &f) { return bool(f); }))
        messageBox(QStringLiteral("Unable to save data"), ProgramTitle, MB_OK | MB_ICONSTOP);
    // The mail servers are left now: the POP3 server deletes the messages marked only once
    // their rows are in mail.dat.
    if (MailForm)
        MailForm->endConnections(!failures.back());

    // A folder file that cannot be written (or could not be read) is left as it is.
    for (records::FolderTree *folders : {ContactsForm ? ContactsForm->Folders : nullptr,
                                         NotesForm ? NotesForm->Folders : nullptr}) {
        try {
            if (folders)
                folders->save();
        } catch (const std::exception &) {
        }
    }

    // Posted after the data and folder files are written, with the message id registered in the
    // constructor.
    platform::os::postBroadcastMessage(UpdateMessage);

    // The options and the layout reach the store in one read-modify-write.
    platform::registry::Registry settings = settingsRegistry();
    // Both writers add to the batch, and commitBatch stores them together.
    settings.beginBatch();
    SaveOptions(&settings);
    SaveLayout(&settings);
    settings.commitBatch();
}

bool TMainForm::saveAll()
{
    return guard([this] { FormClose(); });
}

bool TMainForm::closeSequence()
{
    // A close that already completed returns at once, so a second close event does not save again.
    if (m_closed)
        return true;
    if (!saveAll())
        return false;
    // Set only after a successful save, so a failed save can be retried by the next close.
    m_closed = true;
    return true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!closeSequence()) {
        event->ignore();
        return;
    }
    event->accept();
    // The icon is dropped, so the tray is not left with an entry for a program that is ending.
    MrlTrayIcon->setActive(false);
    // The program ends with its main window, also when the window was hidden in the tray.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// --- Hints, tray, splash, toggles ---

void TMainForm::AppHint()
{
    // Panel 1 of the status bar shows the application's current hint.
    MainStatusBar->setPanelText(1, Application().Hint());
}

void TMainForm::AppMinimize()
{
    // Hiding the window only makes sense where a notification area can bring it back.
    if (!MinimizeToTray || !systemTrayAvailable())
        return;
    // The window is hidden before the tray icon appears, and a double-click or Open restores it.
    hide();
    MrlTrayIcon->setActive(true);
}

void TMainForm::MrlTrayIconDblClick()
{
    MrlTrayIcon->setActive(false);
    // Back to the state it was minimised from: a maximised window comes back maximised, and
    // is stored as such at close.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // show undoes the hide from AppMinimize; raise and activateWindow bring the window to the
    // front.
    show();
    raise();
    activateWindow();
}

void TMainForm::TrayMCloseItemClick()
{
    // The icon goes first; close() then runs closeEvent, which keeps the window open if saving
    // fails.
    MrlTrayIcon->setActive(false);
    close();
}

void TMainForm::SplashTimerTimer()
{
    // Freed whenever it exists, also when Splash was switched off meanwhile.
    if (SplashForm) {
        TSplashForm *splash = SplashForm;
        // The pointer is cleared before hide and deleteLater, so nothing reaches the form while
        // its deletion is pending.
        SplashForm = nullptr;
        splash->hide();
        splash->deleteLater();
    }
    // Stopping the timer makes this handler run once per start.
    SplashTimer->stop();
}

void TMainForm::MMSplashPropItemClick()
{
    Splash = !Splash;
    MMSplashPropItem->setChecked(Splash);
    // The toggle is stored at once, not only at close.
    SaveOptions();
}

void TMainForm::MMTrayPropItemClick()
{
    MinimizeToTray = !MinimizeToTray;
    MMTrayPropItem->setChecked(MinimizeToTray);
    SaveOptions();
}

} // namespace mirobel
