#pragma once

// The schedule viewer's one window: the schedule and to-do entries of one day, read from the
// main program's calendar files. It lives hidden behind its notification-area icon, shows the
// current day each time it is opened from there, and rereads both files when the main program
// announces a change and at midnight. It never writes anything.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <exception>

class QAction;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;

namespace platform::registry {
class Registry;
}
namespace platform::data {
class ClientDataSet;
class DataSource;
} // namespace platform::data
namespace platform::ui {
class Clock;
class DBGrid;
struct GridCell;
} // namespace platform::ui

namespace viewer {

// The main program's key, under HKEY_LOCAL_MACHINE; the viewer reads only "Path".
inline constexpr const char *SettingsKey = "Software\\Corvane Software\\Mirobel";

class THLForm : public QWidget
{
    Q_OBJECT
public:
    // Reads the base folder and both tables and sets today's filters; a table that cannot be
    // read throws (the program does not start). Hidden unless there is no notification area.
    explicit THLForm(QWidget *parent = nullptr);
    ~THLForm() override;

    // --- Components ---
    QPushButton *HLCloseButton, *HLStopButton, *HLHelpButton;
    QTabWidget *HLPager;
    QWidget *HLScheduleSheet, *HLToDoSheet;
    platform::ui::DBGrid *HAScheduleDBGrid, *HLToDODBGrid;
    platform::data::ClientDataSet *HLScheduleTable, *HLToDoTable;
    platform::data::DataSource *HLScheduleSource, *HLToDoSource;
    platform::ui::Clock *HLUpdClock;
    QSystemTrayIcon *HLTrayIcon;
    QMenu *HLTrayPopupMenu;
    QAction *PropertiesItem, *StopItem;

    // --- Handlers ---
    void HLTrayIconDblClick();
    void HLStopButtonClick();
    void HLCloseButtonClick();
    void HLHelpButtonClick();
    void HAScheduleDBGridDrawColumnCell(const platform::ui::GridCell &cell);
    void HLToDODBGridDrawColumnCell(const platform::ui::GridCell &cell);
    void HLUpdClockAlarm();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setupUi();
    void setupGrids();
    void setupTray();
    // The application's message hook: a broadcast of the update message rereads the tables.
    void AppMessage(unsigned message);
    void readDataPath();
    void reload();
    QString dataFile(const char *name) const;
    // Today's day filter on the schedule, then on the to-do list.
    void filterToday();
    void drawPriorityMark(const platform::ui::GridCell &cell) const;

    QPixmap LowPriorityBitmap;
    QPixmap HighPriorityBitmap;
    platform::registry::Registry *SettingsRegistry = nullptr; // while the constructor reads "Path"
    unsigned UpdateMessage = 0;
    QString DataPath;

    // No notification area: the window stands in for the icon, minimised instead of hidden.
    bool m_trayless = false;
    bool m_reloading = false;
    // An update that came while a reload ran (from inside its error box).
    bool m_reloadAgain = false;
    bool m_closing = false;
};

extern THLForm *HLForm;

// The error in the application's default box, its text on standard error too: the box may be
// up where nobody sees it.
void reportError(const std::exception &error);

} // namespace viewer
