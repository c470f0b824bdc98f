#pragma once

// The main window: the multiple-document frame that owns the six tables, the settings fields,
// the status line and the notification-area icon. Its constructor brings the data up in a
// fixed order; its close handler writes everything back.

#include "mirobel/settings.h"

#include <QMainWindow>
#include <QPixmap>

class QAction;
class QMdiArea;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace platform::data {
class ClientDataSet;
class DataSource;
} // namespace platform::data

namespace mirobel {

class TMainStatusBar;

class TMainForm : public QMainWindow, public TSettings
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    using DataSet = platform::data::ClientDataSet;

    // --- Components ---
    QMdiArea *MainMdiArea;
    TMainStatusBar *MainStatusBar;
    QSystemTrayIcon *MrlTrayIcon;
    QMenu *TrayPopupMenu;
    QAction *TrayMOpenItem, *TrayMCloseItem;
    QTimer *SplashTimer;

    // Menu items this window and its table events switch (the menus themselves are laid out
    // with the main menu).
    QMenu *MMFileItem, *MMCfgItem;
    QAction *MMSplashPropItem, *MMTrayPropItem, *MMExitItem;
    QAction *MMDeleteContactItem, *MMPrintContactItem, *MMCCreateBookmarkItem;
    QAction *MMDeleteNote, *MMNCreateBookmarkItem;
    QAction *MMPriorToDo, *MMReportToDo, *MMDeleteToDo, *MMMarkToDo, *MMMoveToDo, *MMRepToDo;
    QAction *MMPriorSchedule, *MMReportSchedule, *MMDeleteSchedule, *MMMarkSchedule,
        *MMMoveSchedule, *MMNotifySchedule, *MMRepSchedule;
    QAction *MMDeleteMailItem, *MMClipItem, *MMHeaderItem;

    // The six tables, their data sources and the import twins of "Add data".
    DataSet *ContactsTable, *NotesTable, *CalendarToDoTable, *CalendarScheduleTable, *CallsTable,
        *MailTable;
    platform::data::DataSource *ContactsSource, *NotesSource, *CalendarToDoSource,
        *CalendarScheduleSource, *CallsSource, *MailSource;
    DataSet *ImpContactsDS, *ImpNotesDS, *ImpToDoDS, *ImpSchedDS, *ImpCallsDS, *ImpMailDS;

    // --- Fields ---
    QString DigitChars, PhoneChars;
    QPixmap DoneBitmap, RepBitmap, NotifyBitmap, LowPriorityBitmap, HighPriorityBitmap;
    int ScrollBarWidth = 0;
    unsigned UpdateMessage = 0;
    bool KeepContactsFolder = false, KeepNotesFolder = false;
    float RulerScale = 4.0f / 3.0f;
    int RulerOffset = 6;
    bool TZFormOpen = false;

    // --- Handlers ---
    // The close sequence: posts, the six tables, the folder trees, the broadcast, the
    // settings. Throws when a pending edit cannot be posted (nothing is written then).
    void FormClose();
    void AppHint();
    void AppMinimize();
    void MrlTrayIconDblClick();
    void TrayMCloseItemClick();
    void SplashTimerTimer();
    void MMSplashPropItemClick();
    void MMTrayPropItemClick();

    // Table events.
    void ContactsTableBeforePost(DataSet *);
    void ContactsTableAfterInsert(DataSet *);
    void NotesTableBeforePost(DataSet *);
    void NotesTableAfterInsert(DataSet *);
    void CalendarToDoTableBeforePost(DataSet *);
    void CalendarToDoTableAfterInsert(DataSet *);
    void CalendarToDoTableAfterScroll(DataSet *);
    void CalendarScheduleTableBeforePost(DataSet *);
    void CalendarScheduleTableAfterInsert(DataSet *);
    void CalendarScheduleTableAfterScroll(DataSet *);
    void CallsTableAfterScroll(DataSet *);
    void MailTableBeforePost(DataSet *);
    void MailTableAfterInsert(DataSet *);
    void MailTableAfterPost(DataSet *);

    // Settings (the key's values <-> the fields).
    void LoadSettings();
    void SaveOptions();
    void SaveLayout();

    // Runs the close sequence unless it has run; returns false when it was refused (a pending
    // edit could not be posted). Every way of ending the program comes through here.
    bool closeSequence();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupUi();
    void createTables();
    void loadTables();
    void applyIndexes();
    void createBitmaps();
    void applyPlacement();
    SettingsLayout liveLayout() const;

    bool m_closed = false;
    // The mail password as the secret store holds it, to write it only when it changed.
    QString m_storedMailPass;
};

extern TMainForm *MainForm;

} // namespace mirobel
