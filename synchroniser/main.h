#pragma once

// The clock synchroniser's one window: the settings of its schedule, the owner of the
// notification-area icon, of the midnight clock and of the time client. It sets the clock from
// the time server when a synchronisation is due (checked at start and at each midnight) and on
// demand from the icon's menu; the settings live in the subkey "Synchronizer" and are written
// when the program ends.

#include <QString>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSystemTrayIcon;

namespace platform::registry {
class Registry;
}
namespace platform::net {
class TimeClient;
}
namespace platform::ui {
class Clock;
}

namespace synchroniser {

// The subkey, under HKEY_LOCAL_MACHINE.
inline constexpr const char *SettingsKey = "Software\\Corvane Software\\Mirobel\\Synchronizer";

// Mode: the schedule.
enum
{
    ModeDaily = 0,
    ModeWeekly = 1,
    ModeMonthly = 2,
    ModeNever = 3
};

class TMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // --- Components ---
    QGroupBox *ConnectionGroupBox, *SynchronizationGroupBox;
    QComboBox *SyncHostComboBox;
    QSpinBox *SyncPortEdit, *SyncTOutEdit;
    QCheckBox *BreakRCCheckBox;
    QRadioButton *DailyRadioButton, *WeeklyRadioButton, *MonthlyRadioButton, *NeverRadioButton;
    QPushButton *OKButton, *CancelButton, *HelpButton;
    platform::ui::Clock *SynchClock;
    platform::net::TimeClient *TimeSyncher;
    QSystemTrayIcon *MRLSTrayIcon;
    QMenu *TrayPopupMenu;
    QAction *OptionsItem, *SynchItem, *CloseItem;

    // --- Fields: the subkey's values while the program runs ---
    QString Host;
    int Port = 37;
    int TOut = 3; // minutes
    int Mode = ModeNever;
    platform::registry::Registry *SettingsRegistry = nullptr; // of the load or save running
    double Date = 0.0;      // when the next scheduled synchronisation is due, local
    bool Busy = false;      // a synchronisation runs
    bool ManualRun = false; // the running synchronisation was asked for from the menu
    bool BreakRC = false;

    void LoadSyncSettings();
    void SaveSyncSettings();
    // Synchronises when the due moment has come.
    void CheckDue();
    // Starts a synchronisation; it ends on the event loop.
    void SynchronizeClock();

    // --- Handlers ---
    void SynchClockAlarm();
    void MRLSTrayIconDblClick();
    void OKButtonClick();
    void CancelButtonClick();
    void CloseItemClick();
    void SynchItemClick();
    void FormDestroy();
    void HelpButtonClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupUi();
    void setupTray();
    void showFields();
    // The fields into the open subkey, in order; "Date" only when asked.
    void writeFields(platform::registry::Registry &registry, bool withDate) const;
    // Out of the way: hidden when the icon can bring it back, else minimised.
    void putAway();
    bool isPutAway() const;
    void synchronisationEnded();
    void switchAlarm(bool on);

    // No notification area: the window stands in for the icon.
    bool m_trayless = false;
    bool m_applying = false;
};

extern TMainForm *MainForm;

} // namespace synchroniser
