#pragma once

// The main window: the multiple-document frame that owns the six tables, the settings fields,
// the status line and the notification-area icon. Its constructor brings the data up in a
// fixed order; its close handler writes everything back.

#include "mirobel/settings.h"
#include "platform/ui/gridoptions.h"

#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <memory>
#include <utility>

class QAction;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace platform::richtext {
class RichEdit;
}
namespace platform::ui {
class ClipboardMonitor;
class FileDialog;
class FontDialog;
class ImageList;
class MenuShortcuts;
class PrinterSetupDialog;
class TrayIcon;
} // namespace platform::ui
namespace platform::data {
class ClientDataSet;
class DataSource;
class TableLoads;
} // namespace platform::data

namespace mirobel {

class TMainStatusBar;

class TMainForm : public QMainWindow, public TSettings
{
    Q_OBJECT
public:
    // Whether the constructor waits for every table, or leaves the notes and contacts tables
    // (two of the largest, whose windows are made last) being read on the thread pool until
    // finishLoading takes each in: the start builds the windows before theirs meanwhile.
    enum class LateTables
    {
        None,
        NotesAndContacts
    };

    explicit TMainForm(QWidget *parent = nullptr, LateTables late = LateTables::None);
    ~TMainForm() override;

    // Takes in one of the tables if it is still being read, with its index set, as the
    // constructor would have; does nothing for a table already in. Throws what loading it
    // throws.
    void finishLoading(platform::data::ClientDataSet *table);

    using DataSet = platform::data::ClientDataSet;

    // --- Components ---
    QMdiArea *MainMdiArea;
    TMainStatusBar *MainStatusBar;
    platform::ui::TrayIcon *MrlTrayIcon;
    QMenu *TrayPopupMenu;
    QAction *TrayMOpenItem, *TrayMCloseItem;
    QTimer *SplashTimer;

    // The main menu, one member a menu and an item (submenus are menus; their entry in the menu
    // above is the menu's own action, named like it).
    QMenu *MMFileItem, *MMCfgItem;
    QAction *MMImportItem, *MMClearItem, *MMMailPropItem, *MMPhonePropItem, *MMSplashPropItem,
        *MMTrayPropItem, *MMPrintersetupItem, *MMRunREM, *MMRunHL, *MMRunSynch, *MMRunPenvora,
        *MMExitItem;
    QMenu *MMContactsItem, *MMCBookmarkItem;
    QAction *MMContNewFolderItem, *MMContDeleteFolderItem, *MMCreateContactItem,
        *MMDeleteContactItem, *MMMoveContItem, *MMPrintContactItem, *MMCCreateBookmarkItem,
        *MMCGotoBookmarkItem;
    QMenu *MMNotesItem, *MMNBookmarkItem;
    QAction *MMNoteNewFolderItem, *MMNoteDeleteFolderItem, *MMCreateNote, *MMDeleteNote,
        *MMMoveNoteItem, *MMNCreateBookmarkItem, *MMNGotoBookmarkItem;
    QMenu *MMCalendarItem, *ScheduleItem, *ToDoItem;
    // MMPriorSchedule and MMPriorToDo are the entries of the priority submenus.
    QAction *MMCreateSchedule, *MMDeleteSchedule, *MMReportSchedule, *MMMarkSchedule,
        *MMDelDoneSchedule, *MMPriorSchedule, *MMCSchedulePriorLowItem, *MMCSchedulePriorNormItem,
        *MMCSchedulePriorHiItem, *MMRepSchedule, *MMNotifySchedule, *MMMoveSchedule;
    QAction *MMCreateToDo, *MMDeleteToDo, *MMReportToDo, *MMMarkToDo, *MMDelDoneToDo, *MMPriorToDo,
        *MMCToDoPriorLowItem, *MMCToDoPriorNormItem, *MMCToDoPriorHiItem, *MMRepToDo, *MMMoveToDo;
    QAction *MMSelectorToday, *MMSelectorPYear, *MMSelectorPMonth, *MMSelectorNMonth,
        *MMSelectorNYear;
    QMenu *MMCallsItem, *NumItem, *MMCallsStatItem;
    QAction *MMCallsDialItem, *MMCallsOuterItem, *MMCallsSaveItem, *MMCallsClearItem,
        *MMCallsDeleteItem, *MMCallsStatByAbonentItem, *MMCallsStatByNumberItem, *MMCallsTodayItem,
        *MMCallsPrevYItem, *MMCallsPrevMItem, *MMCallsNextMItem, *MMCallsNextYItem;
    QMenu *MMMailItem;
    QAction *MMCreateMailItem, *MMDeleteMailItem, *MMClipItem, *MMHeaderItem, *MMConnectItem,
        *MMDisconnectItem, *MMMailSummaryItem, *MMDeliverMailItem, *MMSendMailItem, *MMGetMailItem;
    QMenu *MMToolsItem;
    QAction *MMCalcItem, *MMTZItem, *MMSyncItem;
    QMenu *MMModeItem;
    QAction *MMContactsModeItem, *MMNotesModeItem, *MMCalendarModeItem, *MMCallsModeItem,
        *MMMailModeItem, *MMTileItem, *MMCascadeItem, *MMMinimAllItem, *MMArrangeItem;
    QMenu *MMHelpItem;
    QAction *MMContentsItem, *MMAboutItem;

    // The tool bar; its buttons are switched apart from the menu items.
    QToolBar *MainToolBar;
    QToolButton *MContactsButton, *MNotesButton, *MCalendarButton, *MCallsButton, *MMailButton,
        *MTileButton, *MCascadeButton, *MCalcButton, *MTZButton, *MSyncButton, *MHelpButton;

    // The glyphs of the menus and tool bars, by number.
    platform::ui::ImageList *GlyphsImageList;
    // The folder trees' images: 0 a closed folder, 1 the root "All", 2 an open folder.
    platform::ui::ImageList *GImageList;
    // Never shown: asked whether the clipboard holds something a rich-text pane can paste.
    platform::richtext::RichEdit *FakeRichEdit;
    platform::ui::ClipboardMonitor *ClipboardMonitor = nullptr;
    platform::ui::PrinterSetupDialog *MainPSDialog;
    // The rich-text panes' Open, Save as and Font, one of each for all panes, so that each keeps
    // its last file name, filter and font.
    platform::ui::FileDialog *MainOpenDialog, *MainSaveDialog;
    platform::ui::FontDialog *MainFontDialog;
    // The attachment dialog's file choice: several files at once.
    platform::ui::FileDialog *AttachOpenDialog;

    // The six tables, their data sources and the import twins of "Add data".
    DataSet *ContactsTable, *NotesTable, *CalendarToDoTable, *CalendarScheduleTable, *CallsTable,
        *MailTable;
    platform::data::DataSource *ContactsSource, *NotesSource, *CalendarToDoSource,
        *CalendarScheduleSource, *CallsSource, *MailSource;
    DataSet *ImpContactsDS, *ImpNotesDS, *ImpToDoDS, *ImpSchedDS, *ImpCallsDS, *ImpMailDS;

    // --- Fields ---
    QString DigitChars, PhoneChars;
    QPixmap DoneBitmap, RepBitmap, NotifyBitmap, LowPriorityBitmap, HighPriorityBitmap;
    // The calendar grids' options while browsing and while a cell is edited in place.
    platform::ui::GridOptions ViewGridOptions, EditGridOptions;
    int ScrollBarWidth = 0;
    unsigned UpdateMessage = 0;
    bool KeepContactsFolder = false, KeepNotesFolder = false;
    float RulerScale = 4.0f / 3.0f;
    int RulerOffset = 6;
    bool TZFormOpen = false;
    // What the clipboard held at its last change: something a rich-text pane can paste, and
    // non-empty plain text (the mail editor's). The record windows' command states read them.
    bool ClipboardHasRichText = false, ClipboardHasText = false;

    // --- Handlers ---
    // The close sequence: the grids' open cell editors, posts, the six tables, the folder
    // trees, the broadcast, the settings. Throws when a typed cell or a pending edit cannot be
    // posted (nothing is written then).
    void FormClose();
    void AppHint();
    void AppMinimize();
    void MrlTrayIconDblClick();
    void TrayMCloseItemClick();
    void SplashTimerTimer();
    void MMSplashPropItemClick();
    void MMTrayPropItemClick();

    // The main menu's keys work in the window too (a tool window of the program).
    void shareMenuKeys(QWidget *window);

    // Menu and tool-bar commands.
    void MMImportItemClick();
    void MMClearItemClick();
    void MMCfgItemClick();
    void MMPhonePropItemClick();
    void MMPrintersetupItemClick();
    void MMRunREMClick();
    void MMRunHLClick();
    void MMRunSynchClick();
    void MMRunPenvoraClick();
    void MMExitItemClick();
    void MMCalcItemClick();
    void MMTZItemClick();
    void MMSyncItemClick();
    void MMContactsModeItemClick();
    void MMNotesModeItemClick();
    void MMCalendarModeItemClick();
    void MMCallsModeItemClick();
    void MMMailModeItemClick();
    void MMTileItemClick();
    void MMCascadeItemClick();
    void MMMinimAllItemClick();
    void MMArrangeItemClick();
    void MMContentsItemClick();
    void MMAboutItemClick();
    // Reads what the clipboard holds and lets every record window set its paste commands.
    void ClipboardChange();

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
    // With batch, the writes join that batch of the store (the close writes both in one).
    void SaveOptions(platform::registry::Registry *batch = nullptr);
    void SaveLayout(platform::registry::Registry *batch = nullptr);

    // The table's rows changed all at once (emptied, or many appended together): its record
    // window sets its command state and, when it is the active window, its status line.
    void recordsReplaced(DataSet *table);

    // Runs the close sequence (FormClose) inside the error guard; returns false when it was
    // refused (a pending edit could not be posted). The program goes on either way.
    bool saveAll();
    // Runs the close sequence unless the program has closed; returns false when it was refused.
    // Every way of ending the program comes through here.
    bool closeSequence();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Every component, the menus, the tool bar and the tables among them; no handler yet.
    void setupUi();
    void setupMenus();
    void setupToolBar();
    void createTables();
    // The handlers of the components, after all of them exist.
    void connectHandlers();
    void connectMenus();
    void connectToolBar();
    void connectTableEvents();
    // After a post or a delete (see connectTableEvents): the table's record window sets its
    // command state.
    void recordsChanged(DataSet *table);
    // Brings a record window to the front and presses its mode button alone.
    void showMode(QWidget *form, QToolButton *button);
    void launch(const char *program) const;
    // The tables in the order they load, each with the setting that names its index.
    std::array<std::pair<DataSet *, QString *>, 6> tablesInLoadOrder();
    void loadTables(LateTables late);
    void applyIndexes();
    void createBitmaps();
    void applyPlacement();
    SettingsLayout liveLayout() const;

    platform::ui::MenuShortcuts *m_menuShortcuts = nullptr;
    // The table loads begun by the constructor, while a table is still to be taken in.
    std::unique_ptr<platform::data::TableLoads> m_loads;
    bool m_closed = false;
    // The mail password as the secret store holds it, to write it only when it changed.
    QString m_storedMailPass;
};

extern TMainForm *MainForm;

} // namespace mirobel
