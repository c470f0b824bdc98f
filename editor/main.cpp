// The frame window: construction, placement, settings, the tray, activation and the close.
#include "editor/main.h"

#include "editor/childwin.h"
#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboardmonitor.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/mrumanager.h"
#include "platform/ui/panelstatusbar.h"
#include "platform/ui/placement.h"
#include "platform/ui/programicon.h"
#include "platform/ui/systemtray.h"
#include "platform/ui/trayicon.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace editor {

TMainForm *MainForm = nullptr;

using namespace platform::ui;

namespace {

const QString ProgramTitle = QStringLiteral("Penvora");

// The window as the form description places it.
const QRect DesignBounds(194, 148, 776, 505);

// Opens the key when it exists; a store that cannot be read counts as no key.
bool openExisting(platform::registry::Registry &registry, const QString &key)
{
    registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
    try {
        return registry.openKey(key, false);
    } catch (const std::exception &) {
        return false;
    }
}

void registryError()
{
    messageBox(QStringLiteral("Error in system registry"), ProgramTitle, MB_OK | MB_ICONSTOP);
}

QIcon programIcon()
{
    return platform::ui::programIcon(u'P', QColor(0x20, 0x70, 0x50));
}

} // namespace

TMainForm::TMainForm(const QStringList &commandLine, QWidget *parent)
    : QMainWindow(parent), m_commandLine(commandLine)
{
    setupUi();
    FirstActivation = true;
    MinimizeToTray = false;
    connectGuarded(&Application(), &TApplication::OnHint, this, &TMainForm::AppHint);
    Application().setMainForm(this);
    connectGuarded(&Application(), &TApplication::OnMinimize, this, &TMainForm::AppMinimize);
    ClipboardMonitor = new platform::ui::ClipboardMonitor(this);
    ClipboardMonitor->setObjectName("ClipboardMonitor");
    connectGuarded(ClipboardMonitor, &ClipboardMonitor::OnChange, this,
                   &TMainForm::UpdatePasteItems);
    LoadEditorSettings();
    applyPlacement();
    updateMenuActionState();
}

TMainForm::~TMainForm()
{
    // A window destroyed without being closed still writes its settings.
    if (!m_destroyed)
        guard([this] { FormDestroy(); });
    // The documents go while this window is whole: their handlers reach into it.
    MainMdiArea->disconnect(this);
    qDeleteAll(MainMdiArea->subWindowList());
}

void TMainForm::setupUi()
{
    setObjectName("MainForm");
    setWindowTitle(ProgramTitle);
    setWindowIcon(programIcon());
    move(DesignBounds.topLeft());
    resize(DesignBounds.size());
    setHelpContext(this, 51);
    installHelpKey();

    MainMdiArea = new QMdiArea(this);
    MainMdiArea->setObjectName("MainMdiArea");
    MainMdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MainMdiArea);
    connect(MainMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (auto *child = window ? qobject_cast<TMDIChild *>(window->widget()) : nullptr)
            guard([child] { child->FormActivate(); });
        else
            updateMenuActionState();
    });

    StatusBar = new PanelStatusBar({120, 60, 50}, this);
    StatusBar->setObjectName("StatusBar");
    setStatusBar(StatusBar);

    setupCommands();
    setupFormatBar();
    setupColorMenus();
    setupDialogs();
    setupTray();
}

void TMainForm::setupTray()
{
    TrayPopupMenu = new QMenu(this);
    TrayPopupMenu->setObjectName("TrayPopupMenu");
    TrayOpenItem = TrayPopupMenu->addAction("&Open");
    TrayOpenItem->setObjectName("TrayOpenItem");
    TrayExitItem = TrayPopupMenu->addAction("E&xit");
    TrayExitItem->setObjectName("TrayExitItem");
    TrayPopupMenu->setDefaultAction(TrayOpenItem);
    PNVTrayIcon = new TrayIcon(programIcon(), this);
    PNVTrayIcon->setObjectName("PNVTrayIcon");
    PNVTrayIcon->setHint(ProgramTitle);
    PNVTrayIcon->setPopupMenu(TrayPopupMenu);
    connectGuarded(PNVTrayIcon, &TrayIcon::OnDblClick, this, &TMainForm::PNVTrayIconDblClick);
    connectGuarded(TrayOpenItem, &QAction::triggered, this, &TMainForm::PNVTrayIconDblClick);
    connectGuarded(TrayExitItem, &QAction::triggered, this, &TMainForm::TrayExitItemClick);
}

void TMainForm::applyPlacement()
{
    platform::ui::applyPlacement(this, WinState, QRect(WinL, WinT, WinW, WinH));
}

// --- Document windows ---

QList<TMDIChild *> TMainForm::documentWindows() const
{
    QList<TMDIChild *> children;
    for (QMdiSubWindow *window : MainMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *child = qobject_cast<TMDIChild *>(window->widget()); child && !child->isClosing())
            children.append(child);
    return children;
}

TMDIChild *TMainForm::activeChild() const
{
    // currentSubWindow: the active one is null while a dialog or box has the focus.
    QMdiSubWindow *window = MainMdiArea->currentSubWindow();
    auto *child = window ? qobject_cast<TMDIChild *>(window->widget()) : nullptr;
    return child && !child->isClosing() ? child : nullptr;
}

void TMainForm::enableDocumentCommands(bool on)
{
    m_documentCommands = on;
    updateMenuActionState();
}

void TMainForm::documentClosing(TMDIChild *child)
{
    const QList<TMDIChild *> open = documentWindows();
    if (open.isEmpty() || (open.size() == 1 && open.first() == child)) {
        StatusBar->setPanelText(0, QString());
        StatusBar->setPanelText(1, QString());
        enableDocumentCommands(false);
        return;
    }
    updateMenuActionState();
}

// --- Settings ---

void TMainForm::LoadEditorSettings()
{
    WinState = 0;
    WinL = 20;
    WinT = 20;
    WinW = 600;
    WinH = 400;
    const QString key = QLatin1String(EditorKey);
    platform::registry::Registry registry;
    registry.beginBatch(); // the store is read once for every read below
    const bool opened = openExisting(registry, key);
    if (opened) {
        // The first missing or mistyped value ends the reading; the recent list then stays
        // empty.
        try {
            WinState = registry.readInteger("WinState");
            WinL = registry.readInteger("WinL");
            WinT = registry.readInteger("WinT");
            WinW = registry.readInteger("WinW");
            WinH = registry.readInteger("WinH");
            QStringList paths;
            if (registry.openKey(QLatin1String(RecentFilesKey), false)) {
                for (int i = 3; i >= 0; --i)
                    paths.append(registry.readString(QStringLiteral("Item_%1").arg(i)));
            }
            for (const QString &path : paths)
                if (!path.isEmpty())
                    MRU->add(path);
        } catch (const std::exception &) {
        }
    } else {
        bool created = false;
        try {
            created = registry.createKey(key);
        } catch (const std::exception &) {
        }
        if (created) {
            try {
                if (registry.openKey(key, false)) {
                    registry.writeInteger("WinState", WinState);
                    registry.writeInteger("WinL", WinL);
                    registry.writeInteger("WinT", WinT);
                    registry.writeInteger("WinW", WinW);
                    registry.writeInteger("WinH", WinH);
                }
            } catch (const std::exception &) {
            }
        }
        // The new key is written here; a store that cannot take it is the registry error.
        if (!created || !registry.commitBatch())
            registryError();
    }
    registry.closeKey();
    try {
        if (registry.openKey(QLatin1String(MainProgramKey), false))
            MinimizeToTray = registry.readBool("MinimizeToTray");
    } catch (const std::exception &) {
    }
    registry.cancelBatch(); // only read
}

void TMainForm::SaveEditorSettings()
{
    WinState = isMaximized() ? 2 : 0;
    const QString key = QLatin1String(EditorKey);
    platform::registry::Registry registry;
    registry.beginBatch(); // every value below in one read-modify-write of the store
    const bool opened = openExisting(registry, key);
    if (!opened) {
        registryError();
        return;
    }
    try {
        registry.writeInteger("WinState", WinState);
        registry.writeInteger("WinL", x());
        registry.writeInteger("WinT", y());
        registry.writeInteger("WinW", width());
        registry.writeInteger("WinH", height());
        if (registry.openKey(QLatin1String(RecentFilesKey), true)) {
            registry.eraseValues();
            const QStringList &paths = MRU->strings();
            for (int i = 0; i < paths.size(); ++i)
                registry.writeString(QStringLiteral("Item_%1").arg(i), paths[i]);
        }
    } catch (const std::exception &) {
    }
    registry.commitBatch();
}

// --- Hints, tray, activation ---

void TMainForm::AppHint()
{
    StatusBar->setPanelText(2, Application().Hint());
}

void TMainForm::AppMinimize()
{
    // Hidden only where a notification area can bring the window back.
    if (!MinimizeToTray || !systemTrayAvailable())
        return;
    // Hidden once the minimising is over: a show that comes with it would undo the hide.
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized() || !isVisible())
            return;
        hide();
        PNVTrayIcon->setActive(true);
    });
}

void TMainForm::PNVTrayIconDblClick()
{
    PNVTrayIcon->setActive(false);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMainForm::TrayExitItemClick()
{
    PNVTrayIcon->setActive(false);
    // A closing cancelled from a save question brings the window back: hidden and without
    // an icon, the program could not be reached any more.
    if (!close())
        PNVTrayIconDblClick();
}

void TMainForm::ExitItemClick()
{
    close();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The command line is opened once the event loop runs after the first show, whether or
    // not the window is ever activated.
    if (FirstActivation)
        QTimer::singleShot(0, this, [this] { guard([this] { FormActivate(); }); });
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guard([this] { FormActivate(); });
}

void TMainForm::FormActivate()
{
    if (!FirstActivation)
        return;
    FirstActivation = false;
    openCommandLine();
}

void TMainForm::openCommandLine()
{
    for (const QString &path : std::as_const(m_commandLine))
        guard([&] { OpenDocument(path); });
}

// --- Close ---

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_destroyed) {
        if (m_closing) {
            event->ignore();
            return;
        }
        // Each document is asked, the one in front first and then down the stacking order;
        // one that is kept open keeps the program running.
        QList<QMdiSubWindow *> order = MainMdiArea->subWindowList(QMdiArea::StackingOrder);
        std::reverse(order.begin(), order.end());
        if (QMdiSubWindow *front = MainMdiArea->currentSubWindow()) {
            order.removeAll(front);
            order.prepend(front);
        }
        m_closing = true;
        for (QMdiSubWindow *window : std::as_const(order)) {
            auto *child = qobject_cast<TMDIChild *>(window->widget());
            if (!child || child->isClosing())
                continue;
            bool mayClose = false;
            guard([&] { mayClose = child->FormCloseQuery(); });
            if (!mayClose) {
                m_closing = false;
                event->ignore();
                return;
            }
        }
        m_closing = false;
        guard([this] { FormDestroy(); });
    }
    event->accept();
    PNVTrayIcon->setActive(false);
    emit closed();
}

void TMainForm::FormDestroy()
{
    m_destroyed = true;
    delete ClipboardMonitor;
    ClipboardMonitor = nullptr;
    // The copies handed to the mail program go with the program.
    m_sendFolder.reset();
    SaveEditorSettings();
}

} // namespace editor
