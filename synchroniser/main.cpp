/*
 * Builds the synchroniser's settings window and tray menu and loads the settings from the
 * registry. When a schedule is set, it checks at once whether a run is due and arms the midnight
 * alarm. A run goes through synchroniseClock on TimeSyncher and ends in synchronisationEnded,
 * which clears Busy, re-enables the menu and moves Date, unless ManualRun marks a run started from
 * the menu. OK copies the widgets into the fields and restarts the schedule only when the mode
 * changed. The fields reach the registry only through SaveSyncSettings, which runs as the window
 * is destroyed.
 */
#include "synchroniser/main.h"

#include "platform/net/clocksync.h"
#include "platform/net/timeclient.h"
#include "platform/net/timeservers.h"
#include "platform/os/help.h"
#include "platform/os/systemclock.h"
#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/clock.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/systemtray.h"
#include "platform/ui/timeserverbox.h"
#include "synchroniser/datevalue.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace synchroniser {

// Set by main() to the one window it creates, and reset to null there as that window is deleted.
TMainForm *MainForm = nullptr;

using platform::ui::connectGuarded;

namespace {

// Used both as the window's F1 context and by the Help button, so both open the same topic.
constexpr int HelpContext = 49;

// Days from one scheduled synchronisation to the next; a mode outside 0-2 schedules none.
int intervalDays(int mode)
{
    switch (mode) {
    case ModeDaily:
        return 1;
    case ModeWeekly:
        return 7;
    case ModeMonthly:
        // A fixed 31 days, not a calendar month: from January 31 the next run falls on March 3 in
        // a non-leap year.
        return 31;
    default:
        return 0;
    }
}

// False for ModeNever and for any stored value outside 0-2, so such modes never arm the alarm.
bool schedules(int mode)
{
    return intervalDays(mode) > 0;
}

double nowValue()
{
    // Same scale as Date, so CheckDue can compare the two directly.
    return dateTimeValue(platform::os::localNow());
}

// The desktop theme's clock, else a drawn one.
QIcon programIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 3));
    painter.setBrush(Qt::white);
    painter.drawEllipse(2, 2, 28, 28);
    painter.drawLine(16, 16, 16, 7);
    painter.drawLine(16, 16, 23, 16);
    // The drawn pixmap is only the fallback, used when the theme has no icon of that name.
    return QIcon::fromTheme("preferences-system-time", QIcon(pixmap));
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QWidget(parent)
{
    // Both must run first: showFields writes into the widgets, and the steps below use
    // OptionsItem, the alarm and the tray icon.
    setupUi();
    setupTray();
    // 1. Minimising applies the edits as OK does.
    platform::ui::Application().setMainForm(this);
    connectGuarded(&platform::ui::Application(), &platform::ui::TApplication::OnMinimize, this,
                   &TMainForm::OKButtonClick);
    // The preset stays when the registry holds no readable Host, and it is what a newly made key
    // is given.
    Host = QString::fromLatin1(platform::net::TimeServerPresets[0]);
    // 2.-3.
    LoadSyncSettings();
    showFields();
    // 4.
    if (schedules(Mode)) {
        // A Date never read, or read from bad bytes, is 0.0, which lies in the past, so the first
        // start with a schedule synchronises at once.
        CheckDue();
        switchAlarm(true);
    } else {
        switchAlarm(false);
    }
    // Only the icon shows; without a notification area the window stands in for it.
    m_trayless = !platform::ui::systemTrayAvailable();
    // Properties is disabled here because the window it would open is already shown.
    if (m_trayless) {
        OptionsItem->setEnabled(false);
        show();
    } else {
        MRLSTrayIcon->show();
    }
}

TMainForm::~TMainForm()
{
    // Saving the settings happens here, so every path that deletes the window writes them.
    platform::ui::guard([this] { FormDestroy(); });
}

void TMainForm::setupUi()
{
    setObjectName("MainForm");
    setWindowTitle("Mirobel Synchronizer");
    setWindowIcon(programIcon());
    // A single border with a close box and a minimise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(315, 214);
    platform::ui::setHelpContext(this, HelpContext);
    platform::ui::installHelpKey();

    const platform::ui::TimeServerBox box = platform::ui::makeTimeServerBox(this, 500, 5);
    ConnectionGroupBox = box.group;
    ConnectionGroupBox->setObjectName("ConnectionGroupBox");
    SyncHostComboBox = box.host;
    SyncPortEdit = box.port;
    SyncTOutEdit = box.timeOut;

    SynchronizationGroupBox = new QGroupBox("Synchronization", this);
    SynchronizationGroupBox->setObjectName("SynchronizationGroupBox");
    auto radio = [this](const char *name, const char *caption) {
        auto *r = new QRadioButton(QString::fromLatin1(caption), SynchronizationGroupBox);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    DailyRadioButton = radio("DailyRadioButton", "&Daily");
    WeeklyRadioButton = radio("WeeklyRadioButton", "&Weekly");
    MonthlyRadioButton = radio("MonthlyRadioButton", "&Monthly");
    NeverRadioButton = radio("NeverRadioButton", "&Never");
    // Stays checked when the stored Mode is outside 0-3, because showFields then touches no
    // button.
    NeverRadioButton->setChecked(true);
    auto *schedule = new QVBoxLayout(SynchronizationGroupBox);
    for (QRadioButton *r :
         {DailyRadioButton, WeeklyRadioButton, MonthlyRadioButton, NeverRadioButton})
        schedule->addWidget(r);

    BreakRCCheckBox = new QCheckBox("Brea&k remote connection", this);
    BreakRCCheckBox->setObjectName("BreakRCCheckBox");

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, Enter always means OK, the one default button.
        b->setAutoDefault(false);
        return b;
    };
    OKButton = button("OKButton", "OK");
    OKButton->setDefault(true);
    CancelButton = button("CancelButton", "Cancel");
    HelpButton = button("HelpButton", "Help");

    auto *groups = new QHBoxLayout;
    groups->setSpacing(6);
    groups->addWidget(ConnectionGroupBox, 1);
    groups->addWidget(SynchronizationGroupBox, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    // Tight margins: the window's client area is fixed at 315 x 214.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(groups);
    layout->addWidget(BreakRCCheckBox);
    layout->addStretch();
    layout->addLayout(buttons);

    QWidget *order[] = {SyncHostComboBox,  SyncPortEdit,       SyncTOutEdit,     DailyRadioButton,
                        WeeklyRadioButton, MonthlyRadioButton, NeverRadioButton, OKButton,
                        CancelButton,      HelpButton,         BreakRCCheckBox};
    // Chains each widget to the next, so Tab reaches the check box last, after the buttons,
    // although it sits above them.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Invisible: it only times the midnight check.
    SynchClock = new platform::ui::Clock(this);
    SynchClock->setObjectName("SynchClock");
    SynchClock->setVisible(false);
    // Fires at 00:00:00 each day, but only while switchAlarm has enabled it.
    SynchClock->setAlarmTime(QTime(0, 0, 0));
    TimeSyncher = new platform::net::TimeClient(this);
    TimeSyncher->setObjectName("TimeSyncher");
    // The client's own port; each run passes the Port field along with Host and TOut.
    TimeSyncher->setPort(37);

    connectGuarded(SynchClock, &platform::ui::Clock::OnAlarm, this, &TMainForm::SynchClockAlarm);
    connectGuarded(OKButton, &QPushButton::clicked, this, &TMainForm::OKButtonClick);
    connectGuarded(CancelButton, &QPushButton::clicked, this, &TMainForm::CancelButtonClick);
    connectGuarded(HelpButton, &QPushButton::clicked, this, &TMainForm::HelpButtonClick);

    // Centres the fixed-size window on the primary screen's free area; with no primary screen, the
    // window keeps Qt's default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TMainForm::setupTray()
{
    TrayPopupMenu = new QMenu(this);
    TrayPopupMenu->setObjectName("TrayPopupMenu");
    OptionsItem = TrayPopupMenu->addAction("&Properties...");
    OptionsItem->setObjectName("OptionsItem");
    TrayPopupMenu->setDefaultAction(OptionsItem);
    SynchItem = TrayPopupMenu->addAction("&Synchronize");
    SynchItem->setObjectName("SynchItem");
    CloseItem = TrayPopupMenu->addAction("E&xit");
    CloseItem->setObjectName("CloseItem");
    // Properties shares the double-click handler, so both bring the window back in the same way.
    connectGuarded(OptionsItem, &QAction::triggered, this, &TMainForm::MRLSTrayIconDblClick);
    connectGuarded(SynchItem, &QAction::triggered, this, &TMainForm::SynchItemClick);
    connectGuarded(CloseItem, &QAction::triggered, this, &TMainForm::CloseItemClick);

    MRLSTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    MRLSTrayIcon->setObjectName("MRLSTrayIcon");
    MRLSTrayIcon->setToolTip("Mirobel Synchronizer");
    MRLSTrayIcon->setContextMenu(TrayPopupMenu);
    // Only a double-click opens the window; the context menu is shown by Qt itself.
    connectGuarded(MRLSTrayIcon, &QSystemTrayIcon::activated, this,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::DoubleClick)
                           MRLSTrayIconDblClick();
                   });
}

void TMainForm::showFields()
{
    SyncHostComboBox->setCurrentText(Host);
    SyncPortEdit->setValue(Port);
    SyncTOutEdit->setValue(TOut);
    BreakRCCheckBox->setChecked(BreakRC);
    // Any other mode leaves the design's choice, Never.
    QRadioButton *modes[] = {DailyRadioButton, WeeklyRadioButton, MonthlyRadioButton,
                             NeverRadioButton};
    // Guards the array against a stored Mode such as 7: the buttons then show Never, while Mode
    // itself stays 7 and schedules nothing.
    if (Mode >= 0 && Mode < int(std::size(modes)))
        modes[Mode]->setChecked(true);
}

namespace {

void registryError()
{
    platform::ui::messageBox("Error in system registry", "Synchronizer",
                             platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
}

} // namespace

void TMainForm::LoadSyncSettings()
{
    platform::registry::Registry registry;
    // Points at a local object only for the duration of this call, so it must be reset before
    // returning.
    SettingsRegistry = &registry;
    registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
    registry.beginBatch(); // the store is read once, and a new key written in one go
    const QString key = QLatin1String(SettingsKey);
    bool failed = false;
    if (registry.openKey(key, false)) {
        try {
            Host = registry.readString("Host");
            Port = registry.readInteger("Port");
            TOut = registry.readInteger("TOut");
            Mode = registry.readInteger("Mode");
            // Any size other than 8, or an out-of-range value, reads as 0.0, which makes a
            // scheduled run due at once.
            Date = dateTimeOfBytes(registry.readBinaryData("Date", 8));
            BreakRC = registry.readBool("BreakRC");
        } catch (const std::exception &) {
            // The first missing or mistyped value ends the reading; the rest keep defaults.
        }
    } else if (registry.createKey(key) && registry.openKey(key, false)) {
        // Date is left out, so until the first save the reading stops at the missing Date, and
        // BreakRC keeps its default as well.
        writeFields(registry, false);
        failed = !registry.commitBatch(); // the key could not be made
    } else {
        failed = true;
    }
    if (failed)
        registryError();
    SettingsRegistry = nullptr;
}

void TMainForm::SaveSyncSettings()
{
    platform::registry::Registry registry;
    SettingsRegistry = &registry;
    registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
    registry.beginBatch(); // all six in one read-modify-write of the store
    const QString key = QLatin1String(SettingsKey);
    const bool existed = registry.openKey(key, false);
    bool failed = false;
    // Both branches end up with the key open: either it was found, or it was made and then opened.
    if (existed || (registry.createKey(key) && registry.openKey(key, false))) {
        writeFields(registry, true);
        // A failing write is silent; a key that could not be made is not.
        failed = !registry.commitBatch() && !existed;
    } else {
        failed = true;
    }
    if (failed)
        registryError();
    SettingsRegistry = nullptr;
}

void TMainForm::writeFields(platform::registry::Registry &registry, bool withDate) const
{
    // Each write runs in order; the first one that throws skips all the rest.
    try {
        registry.writeString("Host", Host);
        registry.writeInteger("Port", Port);
        registry.writeInteger("TOut", TOut);
        registry.writeInteger("Mode", Mode);
        if (withDate)
            registry.writeBinaryData("Date", dateTimeBytes(Date));
        registry.writeBool("BreakRC", BreakRC);
    } catch (const std::exception &) {
        // A failing write ends the writing silently.
    }
}

void TMainForm::CheckDue()
{
    // With Date 45001.5 (noon), the midnight check at 45001.0 finds nothing due, and the one at
    // 45002.0 runs.
    if (nowValue() >= Date)
        SynchronizeClock();
}

void TMainForm::SynchronizeClock()
{
    // A second request during a run is ignored, so only one run is ever in flight.
    if (Busy)
        return;
    // Both items stay off until synchronisationEnded, so neither a menu run nor Properties can
    // interfere.
    SynchItem->setEnabled(false);
    OptionsItem->setEnabled(false);
    Busy = true;
    // The second callback reads BreakRC each time it is called, so a change applied with OK during
    // a run is seen.
    platform::net::synchroniseClock(
        TimeSyncher, {Host, Port, TOut},
        {{},
         [this] { return BreakRC; },
         [this](bool) { platform::ui::guard([this] { synchronisationEnded(); }); }});
}

void TMainForm::synchronisationEnded()
{
    Busy = false;
    SynchItem->setEnabled(true);
    // While the window is shown, Properties stays off, as MRLSTrayIconDblClick left it.
    if (isPutAway())
        OptionsItem->setEnabled(true);
    // A menu run leaves Date alone and clears the flag for the next run; a scheduled Weekly run
    // ending at 45000.25 sets Date to 45007.25.
    if (std::exchange(ManualRun, false))
        return;
    // Taken now, after the clock was set; moved whether the run succeeded or not.
    Date = nowValue() + intervalDays(Mode);
}

void TMainForm::SynchClockAlarm()
{
    // An alarm during a run is skipped; Date has not moved, so the next midnight checks again.
    if (!Busy)
        CheckDue();
}

void TMainForm::SynchItemClick()
{
    if (Busy)
        return;
    // Set before starting so that synchronisationEnded can tell this run from a scheduled one.
    ManualRun = true; // cleared when the run ends
    SynchronizeClock();
}

void TMainForm::MRLSTrayIconDblClick()
{
    // Nothing to do when the window is already up and not minimised.
    if (isVisible() && !isMinimized())
        return;
    // Kept off while the window is open; OK and Cancel turn it back on.
    OptionsItem->setEnabled(false);
    // A window hidden while minimised would come back minimised.
    showNormal();
    raise();
    activateWindow();
}

void TMainForm::OKButtonClick()
{
    // Minimising the window calls here again from inside putAway().
    if (std::exchange(m_applying, true))
        return;
    // Clears m_applying on every return, the early one below included, so the next OK is not
    // refused.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_applying};

    const int oldMode = Mode;
    // Put away before the widgets are read; the nested call from minimising returns at once, so
    // the fields are read once, here.
    putAway();
    OptionsItem->setEnabled(true);
    Host = SyncHostComboBox->currentText();
    Port = SyncPortEdit->value();
    TOut = SyncTOutEdit->value();
    BreakRC = BreakRCCheckBox->isChecked();
    // If no button is checked, Mode keeps its old value.
    if (DailyRadioButton->isChecked())
        Mode = ModeDaily;
    else if (WeeklyRadioButton->isChecked())
        Mode = ModeWeekly;
    else if (MonthlyRadioButton->isChecked())
        Mode = ModeMonthly;
    else if (NeverRadioButton->isChecked())
        Mode = ModeNever;
    // An unchanged mode keeps both Date and the alarm, so editing only the host does not postpone
    // the next run.
    if (Mode == oldMode)
        return;
    // A new mode counts from now: switching to Daily at 45000.75 gives Date 45001.75; switching to
    // Never gives Date equal to now and turns the alarm off.
    Date = nowValue() + intervalDays(Mode);
    switchAlarm(schedules(Mode));
}

void TMainForm::CancelButtonClick()
{
    // Leaves the fields as they were; nothing here reads the widgets.
    putAway();
    OptionsItem->setEnabled(true);
}

void TMainForm::CloseItemClick()
{
    // Goes through closeEvent, which ends the program.
    close();
}

void TMainForm::FormDestroy()
{
    SaveSyncSettings();
}

void TMainForm::HelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Closing the window ends the program; the settings are written as it is freed.
    event->accept();
    // Needed because main() turns off quitting when the last window closes, so closing the window
    // alone would leave the program running.
    QCoreApplication::exit(0);
}

void TMainForm::putAway()
{
    // With a tray icon, hiding is enough because the icon brings the window back; without one, the
    // window is minimised, unless it already is.
    if (!m_trayless)
        hide();
    else if (!isMinimized())
        showMinimized();
}

bool TMainForm::isPutAway() const
{
    // Counts a minimised window as put away as well, matching both branches of putAway.
    return !isVisible() || isMinimized();
}

void TMainForm::switchAlarm(bool on)
{
    // Only enables or disables the alarm; its time stays the midnight set in setupUi.
    SynchClock->setAlarmEnabled(on);
}

} // namespace synchroniser
