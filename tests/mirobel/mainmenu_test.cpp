// The main menu and tool bar in this process: every item and button as the program describes
// them, the window modes and arrangement on real child windows, the calculator, the shared
// shortcuts, the launchers against scripts in the base folder, help, printer set-up and the
// paste enabling from the clipboard.
#include "mirobel/calcfrm.h"
#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/startup.h"
#include "mirobel/statusbar.h"
#include "platform/os/help.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/calcpad.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/mdiarrange.h"
#include "platform/ui/printer.h"
#include "tests/mirobel/mirobelfixture.h"
#include "tests/os/fake_xdg_open.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/modalscripter.h"
#include "tests/support/tempfolders.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace mirobel;
using namespace mirobeltest;

namespace {

class MainMenuTest : public ::testing::Test
{
protected:
    // Builds the main window against a fresh base folder for each test. The tables are staged and
    // the base folder is written as Path before createWindows runs, so the windows are created
    // with these settings in place.
    void SetUp() override
    {
        TSettings defaults;
        readSettingsKey(defaults, {});
        stageTables(base.path());
        writeSettings([&](platform::registry::Registry &r) { r.writeString("Path", base.path()); });
        // An exception while building the windows is a fatal failure here, and gtest then skips
        // the test body instead of running it against half-built forms.
        ASSERT_NO_THROW(createWindows(false));
        // A fixed outer size gives the MDI area a stable viewport, which the tile, cascade and
        // icon-arrangement geometry checks compute from.
        MainForm->resize(1000, 700);
        // Window-wide shortcuts only fire in the active window, so the main window is made active
        // before any key is pressed.
        QApplication::setActiveWindow(MainForm);
    }
    void TearDown() override
    {
        // The windows are freed before the clipboard is cleared, and the clipboard is cleared so
        // the next test starts without data left by the paste cases.
        freeWindows();
        QApplication::clipboard()->clear();
    }

    // Looks the action up by object name anywhere under the main window. A missing name is
    // recorded as a non-fatal failure and null is returned, so callers still have to ASSERT on the
    // result before using it.
    static QAction *item(const char *name)
    {
        auto *action = MainForm->findChild<QAction *>(QLatin1String(name));
        if (!action)
            ADD_FAILURE() << "no item " << name;
        return action;
    }
    // Unlike item, a missing menu reports nothing here, so each caller checks for null itself.
    static QMenu *menu(const char *name)
    {
        return MainForm->findChild<QMenu *>(QLatin1String(name));
    }
    // Each record form sits inside an MDI sub-window, and that frame is what activation, stacking
    // and geometry are checked on. The result is null for a form that is not wrapped in one.
    static QMdiSubWindow *frameOf(QWidget *form)
    {
        return qobject_cast<QMdiSubWindow *>(form->parentWidget());
    }
    // Uses QMdiArea's default creation order, which stays fixed while windows are raised,
    // minimised or arranged.
    static QList<QMdiSubWindow *> children() { return MainForm->MainMdiArea->subWindowList(); }
    // The viewport rect starts at 0,0, which matches the coordinate space of the sub-window
    // geometries the arrangement tests compare against.
    static QRect client() { return MainForm->MainMdiArea->viewport()->rect(); }

    // Presses a key in the widget as the user would.
    static void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Focus is set first so that shortcut matching starts from this widget and the window it
        // belongs to, as a real key press would.
        widget->setFocus();
        QTest::keyClick(widget, key, modifiers);
    }

    // Holds the settings that the fixture and the program write. The exit test reads its contents
    // back.
    testsupport::TempRegistry registryFile;
    // Temporary base folder. It is written as Path in SetUp, the tables are staged into it, and
    // the launcher test places its scripts here.
    testsupport::TempBaseFolder base;
    // Records any message box the program shows, so a test can check that none appeared.
    testsupport::MessageBoxRecorder boxes;
};

// --- Items ---

struct ItemCase
{
    // Object name of the menu the item is a direct action of. Submenu items name their submenu,
    // not the top-level menu.
    const char *parent; // the menu it is in
    const char *name;
    const char *caption;
    // Parsed by QKeySequence from portable text. An empty string yields an empty sequence, which
    // matches an item without a shortcut.
    const char *shortcut; // portable text
    const char *hint;
    // Index into the main window's glyph list. When it is -1 the item's icon must be null.
    int image; // -1: none
    // The state expected once the test has turned every record menu on, before anything is
    // triggered.
    bool enabled;
    // Name that the CommandRecorder collects when the item runs. For a submenu entry it is nullptr
    // and the entry is not triggered.
    const char *reaches; // the handler it runs; none for a submenu
};

// Items and submenus in menu order.
const ItemCase Items[] = {
    {"MMFileItem", "MMImportItem", "&Add data...", "", "Append new Mirobel data files", -1, true,
     "MMImportItemClick"},
    {"MMFileItem", "MMClearItem", "&Clear tables...", "", "Clear selected tables", -1, true,
     "MMClearItemClick"},
    {"MMFileItem", "MMCfgItem", "&Preferences", "", "Adjust Mirobel parameters", -1, true, nullptr},
    {"MMCfgItem", "MMMailPropItem", "&Mail...", "", "Adjust mail servers connection properties", -1,
     true, "MMCfgItemClick"},
    {"MMCfgItem", "MMPhonePropItem", "&Phone...", "", "Adjust phone number dialing properties", -1,
     true, "MMPhonePropItemClick"},
    {"MMCfgItem", "MMSplashPropItem", "&Splash", "", "Show splash screen on starup", -1, true,
     "MMSplashPropItemClick"},
    {"MMCfgItem", "MMTrayPropItem", "Minimize to &tray", "",
     "Minimize Mirobel main window to system tray", -1, true, "MMTrayPropItemClick"},
    {"MMFileItem", "MMPrintersetupItem", "Pr&inter setup...", "", "Adjust printer settings", -1,
     true, "MMPrintersetupItemClick"},
    {"MMFileItem", "MMRunREM", "&Reminder", "", "Launch Mirobel Reminder", -1, true,
     "MMRunREMClick"},
    {"MMFileItem", "MMRunHL", "&Horalune", "", "Launch Mirobel Horalune", -1, true, "MMRunHLClick"},
    {"MMFileItem", "MMRunSynch", "&Synchronizer", "", "Launch Mirobel Synchronizer", -1, true,
     "MMRunSynchClick"},
    {"MMFileItem", "MMRunPenvora", "&Penvora", "", "Launch Penvora", -1, true, "MMRunPenvoraClick"},
    {"MMFileItem", "MMExitItem", "E&xit", "", "Close Mirobel", -1, true, "MMExitItemClick"},

    {"MMContactsItem", "MMContNewFolderItem", "New &folder", "", "Create new folder", 39, true,
     "ContNewFolderButtonClick"},
    {"MMContactsItem", "MMContDeleteFolderItem", "&Delete folder", "", "Delete selected folder", 40,
     false, "ContDeleteFolderButtonClick"},
    {"MMContactsItem", "MMCreateContactItem", "Ne&w contact", "", "Create new contact", 13, true,
     "ContactsNewContactButtonClick"},
    {"MMContactsItem", "MMDeleteContactItem", "Delete con&tact", "", "Delete selected contact", 14,
     false, "ContactsDeleteContactButtonClick"},
    {"MMContactsItem", "MMMoveContItem", "&Move...", "Ctrl+M", "Move contact to another folder", 24,
     false, "ContMoveContButtonClick"},
    {"MMContactsItem", "MMPrintContactItem", "&Print", "", "Print contact report", 2, false,
     "ContactsReportButtonClick"},
    {"MMContactsItem", "MMCBookmarkItem", "&Bookmark", "", "Bookmark operations", -1, true,
     nullptr},
    {"MMCBookmarkItem", "MMCCreateBookmarkItem", "&New", "Shift+F1", "Create new bookmark", 17,
     false, "ContactsCreateBookmarkButtonClick"},
    {"MMCBookmarkItem", "MMCGotoBookmarkItem", "&Go to", "Shift+F2", "Go to existing bookmark", 18,
     false, "ContactsGotoBookmarkButtonClick"},

    {"MMNotesItem", "MMNoteNewFolderItem", "New &folder", "", "Create new folder", 39, true,
     "NoteNewFolderButtonClick"},
    {"MMNotesItem", "MMNoteDeleteFolderItem", "&Delete folder", "", "Delete selected folder", 40,
     false, "NoteDeleteFolderButtonClick"},
    {"MMNotesItem", "MMCreateNote", "Ne&w note", "", "Create new note", 13, true,
     "NotesNewNoteButtonClick"},
    {"MMNotesItem", "MMDeleteNote", "Delete no&te", "", "Delete selected note", 14, false,
     "NotesDeleteNoteButtonClick"},
    // Off: the windows disable their record commands when their tables are empty at start.
    {"MMNotesItem", "MMMoveNoteItem", "&Move...", "Ctrl+M", "Move note to another folder", 24,
     false, "NotesMoveNoteButtonClick"},
    {"MMNotesItem", "MMNBookmarkItem", "&Bookmark", "", "Bookmark operations", -1, true, nullptr},
    {"MMNBookmarkItem", "MMNCreateBookmarkItem", "&New", "Shift+F1", "Create new bookmark", 17,
     false, "NotesCreateBookmarkButtonClick"},
    {"MMNBookmarkItem", "MMNGotoBookmarkItem", "&Go to", "Shift+F2", "Go to existing bookmark", 18,
     false, "NotesGotoBookmarkButtonClick"},

    {"MMCalendarItem", "ScheduleItem", "&Schedule", "", "Schedule operations", -1, true, nullptr},
    {"ScheduleItem", "MMCreateSchedule", "&New event", "", "Create new event", 13, true,
     "CalendarScheduleNewButtonClick"},
    {"ScheduleItem", "MMDeleteSchedule", "&Delete event", "", "Delete selected event", 14, false,
     "CalendarScheduleDeleteButtonClick"},
    {"ScheduleItem", "MMReportSchedule", "&Print", "", "Print schedule", 2, false,
     "CalendarScheduleReportButtonClick"},
    {"ScheduleItem", "MMMarkSchedule", "Done/&Undone", "", "Mark event as Done/Undone", 19, false,
     "CalendarScheduleMarkButtonClick"},
    {"ScheduleItem", "MMDelDoneSchedule", "Delete all &finished", "", "Delete all finished events",
     20, true, "CalendarScheduleDelDoneButtonClick"},
    {"ScheduleItem", "MMPriorSchedule", "Pr&iority", "", "Set event's priority", 21, false,
     nullptr},
    {"MMPriorSchedule", "MMCSchedulePriorLowItem", "&Low", "", "Low priority", 38, true,
     "CSchedulePriorLowItemClick"},
    {"MMPriorSchedule", "MMCSchedulePriorNormItem", "&Normal", "", "Normal priority", -1, true,
     "CSchedulePriorNormItemClick"},
    {"MMPriorSchedule", "MMCSchedulePriorHiItem", "&High", "", "High priority", 21, true,
     "CSchedulePriorHiItemClick"},
    {"ScheduleItem", "MMRepSchedule", "&Recurring...", "Ctrl+R", "Adjust event's recurrance", 22,
     true, "CalendarScheduleRepButtonClick"},
    {"ScheduleItem", "MMNotifySchedule", "No&tification", "", "Notification mode", 23, false,
     "CalendarScheduleNotifyButtonClick"},
    {"ScheduleItem", "MMMoveSchedule", "&Move", "Ctrl+M", "Change event's date", 24, false,
     "CalendarScheduleMoveButtonClick"},
    {"MMCalendarItem", "ToDoItem", "To-&do list", "", "To Do list operation", -1, true, nullptr},
    {"ToDoItem", "MMCreateToDo", "New event", "", "Create new event", 13, true,
     "CalendarToDoNewButtonClick"},
    {"ToDoItem", "MMDeleteToDo", "Delete event", "", "Delete selected event", 14, false,
     "CalendarToDoDeleteButtonClick"},
    {"ToDoItem", "MMReportToDo", "Print", "", "Print To Do list", 2, false,
     "CalendarToDoReportButtonClick"},
    {"ToDoItem", "MMMarkToDo", "Done/Undone", "", "Mark event as Done/Undone", 19, false,
     "CalendarToDoMarkButtonClick"},
    {"ToDoItem", "MMDelDoneToDo", "Delete all finished", "", "Delete all finished events", 20, true,
     "CalendarToDoDelDoneButtonClick"},
    {"ToDoItem", "MMPriorToDo", "Priority", "", "Set event's priority", 21, false, nullptr},
    {"MMPriorToDo", "MMCToDoPriorLowItem", "Low", "", "Low priority", 38, true,
     "CToDoPriorLowItemClick"},
    {"MMPriorToDo", "MMCToDoPriorNormItem", "Normal", "", "Normal priority", -1, true,
     "CToDoPriorNormItemClick"},
    {"MMPriorToDo", "MMCToDoPriorHiItem", "High", "", "High priority", 21, true,
     "CToDoPriorHiItemClick"},
    {"ToDoItem", "MMRepToDo", "Recurring...", "Ctrl+R", "Adjust event's recurrance", 22, true,
     "CalendarToDoRepButtonClick"},
    {"ToDoItem", "MMMoveToDo", "Move...", "Ctrl+M", "Change event's date", 24, false,
     "CalendarToDoMoveButtonClick"},
    {"MMCalendarItem", "MMSelectorToday", "&Today", "", "Переход к сегоднящней дате", -1, true,
     "SelectorTodayButtonClick"},
    {"MMCalendarItem", "MMSelectorPYear", "P&revious year", "", "Переход к предыдущему году", 34,
     true, "SelectorPrevYButtonClick"},
    {"MMCalendarItem", "MMSelectorPMonth", "Previous m&onth", "", "Переход к предыдущему месяцу",
     35, true, "SelectorPrevMButtonClick"},
    {"MMCalendarItem", "MMSelectorNMonth", "N&ext month", "", "Переход к следующему месяцу", 36,
     true, "SelectorNextMButtonClick"},
    {"MMCalendarItem", "MMSelectorNYear", "Next &year", "", "Переход к следующему году", 37, true,
     "SelectorNextYButtonClick"},

    {"MMCallsItem", "NumItem", "&Number", "", "Phone numbers operations", -1, true, nullptr},
    {"NumItem", "MMCallsDialItem", "&Dial", "", "Dial phone number", -1, true,
     "CallsDialerGoButtonClick"},
    {"NumItem", "MMCallsOuterItem", "&Incoming", "", "Incoming call registration", -1, true,
     "CallsDialerOuterButtonClick"},
    {"NumItem", "MMCallsSaveItem", "&Save", "", "Save phone information", -1, false,
     "CallsDialerSaveButtonClick"},
    {"NumItem", "MMCallsClearItem", "&Clear", "", "Delete phone number information", -1, false,
     "CallsDialerClearButtonClick"},
    {"MMCallsItem", "MMCallsDeleteItem", "&Delete call", "", "Delte selected calls", 14, false,
     "CallsDeleteButtonClick"},
    {"MMCallsItem", "MMCallsStatItem", "&Statistics", "", "Show statistics", 33, false, nullptr},
    {"MMCallsStatItem", "MMCallsStatByAbonentItem", "&Abonent...", "Ctrl+Alt+A",
     "Show statistics for specified abonent", -1, true, "CallsStatAbonentItemClick"},
    {"MMCallsStatItem", "MMCallsStatByNumberItem", "&Number...", "Ctrl+Alt+N",
     "Show statistics for specified number", -1, true, "CallsStatNumberItemClick"},
    {"MMCallsItem", "MMCallsTodayItem", "&Today", "", "Переход к сегоднящней дате", -1, true,
     "CallsSelectorTodayButtonClick"},
    {"MMCallsItem", "MMCallsPrevYItem", "P&revious year", "", "Переход к предыдущему году", 34,
     true, "CallsSelectorPrevYButtonClick"},
    {"MMCallsItem", "MMCallsPrevMItem", "Previ&ous month", "", "Переход к предыдущему месяцу", 35,
     true, "CallsSelectorPrevMButtonClick"},
    {"MMCallsItem", "MMCallsNextMItem", "N&ext month", "", "Переход к следующему месяцу", 36, true,
     "CallsSelectorNextMButtonClick"},
    {"MMCallsItem", "MMCallsNextYItem", "Next &year", "", "Переход к следующему году", 37, true,
     "CallsSelectorNextYButtonClick"},

    {"MMMailItem", "MMCreateMailItem", "&New message", "", "Create new message", 13, true,
     "MailNewButtonClick"},
    {"MMMailItem", "MMDeleteMailItem", "&Delete message", "", "Delete selected message", 14, false,
     "MailDeleteButtonClick"},
    {"MMMailItem", "MMClipItem", "A&ttachments...", "", "Show attachments", 25, false,
     "MailClipButtonClick"},
    {"MMMailItem", "MMHeaderItem", "&Header...", "", "Show message's header", 26, false,
     "MailHeaderButtonClick"},
    {"MMMailItem", "MMConnectItem", "&Connect", "Ctrl+E", "Connect to server", 27, true,
     "MailConnectButtonClick"},
    {"MMMailItem", "MMDisconnectItem", "D&isconnect", "Ctrl+I", "Disconnect from server", 28, true,
     "MailDisconnectButtonClick"},
    {"MMMailItem", "MMMailSummaryItem", "Mail&box contents", "", "Show current mailbox contents",
     29, false, "MailSummaryButtonClick"},
    {"MMMailItem", "MMDeliverMailItem", "D&eliver all", "Ctrl+L", "Deliver mail messages", 32, true,
     "MailDeliverButtonClick"},
    {"MMMailItem", "MMSendMailItem", "&Send all", "", "Send all messages", 31, true,
     "MailSendButtonClick"},
    {"MMMailItem", "MMGetMailItem", "&Receive all", "", "Receive all messages", 30, true,
     "MailGetButtonClick"},

    {"MMToolsItem", "MMCalcItem", "&Calculator", "Ctrl+A", "Show or hide calculator", 48, true,
     "MMCalcItemClick"},
    {"MMToolsItem", "MMTZItem", "Time &zones", "Ctrl+T", "Showor hide time zones window", 50, true,
     "MMTZItemClick"},
    {"MMToolsItem", "MMSyncItem", "Time &synchronization...", "Ctrl+S", "Synchronize system time",
     49, true, "MMSyncItemClick"},

    {"MMModeItem", "MMContactsModeItem", "&Contacts", "Ctrl+F1", "Open Contacts window", 41, true,
     "MMContactsModeItemClick"},
    {"MMModeItem", "MMNotesModeItem", "&Notes", "Ctrl+F2", "Open Notes window", 42, true,
     "MMNotesModeItemClick"},
    {"MMModeItem", "MMCalendarModeItem", "C&alendar", "Ctrl+F3", "Open Calendar window", 43, true,
     "MMCalendarModeItemClick"},
    {"MMModeItem", "MMCallsModeItem", "Ca&lls", "Ctrl+F4", "Open Calls window", 44, true,
     "MMCallsModeItemClick"},
    {"MMModeItem", "MMMailModeItem", "&Mail", "Ctrl+F5", "Open Mail window", 45, true,
     "MMMailModeItemClick"},
    {"MMModeItem", "MMTileItem", "&Tile", "", "Arrange windows", 46, true, "MMTileItemClick"},
    {"MMModeItem", "MMCascadeItem", "Ca&scade", "", "Cascade windows", 47, true,
     "MMCascadeItemClick"},
    {"MMModeItem", "MMMinimAllItem", "Minimi&ze all", "", "Minimize all windows", -1, true,
     "MMMinimAllItemClick"},
    {"MMModeItem", "MMArrangeItem", "Arrange &icons", "", "Arrange minimized icons", -1, true,
     "MMArrangeItemClick"},

    {"MMHelpItem", "MMContentsItem", "&Contents", "", "Display the help contents page for Mirobel",
     51, true, "MMContentsItemClick"},
    {"MMHelpItem", "MMAboutItem", "&About...", "", "Display general information about Mirobel", -1,
     true, "MMAboutItemClick"},
};

// Compares the icon rendered at the glyph's own size with the glyph. Both are converted to ARGB32
// first so a difference in pixel format alone does not fail the match. If either side is null the
// result is false, so a missing glyph counts as a mismatch rather than as two equal empty images.
bool sameImage(const QIcon &icon, const QPixmap &glyph)
{
    return !icon.isNull() && !glyph.isNull() &&
           icon.pixmap(glyph.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
               glyph.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(MainMenuTest, EveryItemHasItsCaptionShortcutHintAndGlyphAndReachesItsCommand)
{
    // Collects the names of the handlers that run. Each take() returns what has run since the last
    // take() and starts a new list.
    CommandRecorder commands;
    // The menu bar, in order, with the record-window menus off but the one of the active window
    // (Contacts, the last one made).
    QStringList bar;
    // Disabled top-level menus get an " off" suffix, so one list comparison checks both the order
    // and the enabled state of the bar.
    for (QAction *top : MainForm->menuBar()->actions())
        bar << top->objectName() + (top->isEnabled() ? "" : " off");
    EXPECT_EQ(bar, QStringList({"MMFileItem", "MMContactsItem", "MMNotesItem off",
                                "MMCalendarItem off", "MMCallsItem off", "MMMailItem off",
                                "MMToolsItem", "MMModeItem", "MMHelpItem"}));
    // The captions are compared by position, so this relies on the bar order checked just above.
    const QStringList titles = {"&File", "&Contacts", "&Notes",  "C&alendar", "Ca&lls",
                                "&Mail", "&Tools",    "&Window", "&?"};
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(MainForm->menuBar()->actions()[i]->text(), titles[i]);
    // The record menus are turned on so that each item's enabled state is judged on its own and
    // not behind a disabled menu. This matches the table's enabled column.
    for (QMenu *record : {MainForm->MMContactsItem, MainForm->MMNotesItem, MainForm->MMCalendarItem,
                          MainForm->MMCallsItem, MainForm->MMMailItem})
        record->setEnabled(true);

    // Builds, per parent menu, the names in the order the table lists them. A std::map is enough
    // because only the order inside each list is compared.
    std::map<QString, QStringList> order; // per menu, as tabled
    for (const ItemCase &c : Items) {
        SCOPED_TRACE(c.name);
        order[c.parent] << c.name;
        QAction *action = item(c.name);
        // A missing item would crash the checks that follow, so the loop stops here. item() has
        // already reported which name was missing.
        ASSERT_NE(action, nullptr);
        QMenu *parent = menu(c.parent);
        ASSERT_NE(parent, nullptr);
        // Only direct actions count. For example, MMCCreateBookmarkItem must be in MMCBookmarkItem
        // and not in MMContactsItem.
        EXPECT_TRUE(parent->actions().contains(action)) << "in " << c.parent;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut));
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(action->isEnabled(), c.enabled);
        // Items with an image index must show that glyph. Items with -1 must have no icon at all,
        // not merely a different one.
        if (c.image >= 0)
            EXPECT_TRUE(sameImage(action->icon(), MainForm->GlyphsImageList->image(c.image)));
        else
            EXPECT_TRUE(action->icon().isNull());
        if (c.reaches) {
            // The item is enabled first so that items starting off, such as MMMoveContItem, can
            // still be run and their handler checked. Comparing against a one-name list also
            // proves that exactly one handler ran.
            action->setEnabled(true);
            action->trigger();
            EXPECT_EQ(commands.take(), QStringList(c.reaches));
        }
    }
    // Separators are skipped, so this checks only that the menu holds exactly the tabled items, in
    // order. Their grouping is checked below.
    for (const auto &[menuName, names] : order) {
        QStringList actual;
        for (QAction *action : menu(menuName.toLatin1().constData())->actions())
            if (!action->isSeparator())
                actual << action->objectName();
        EXPECT_EQ(actual, names) << menuName.toStdString();
    }
    // Separators where the menus group their items.
    auto separators = [](QMenu *m) {
        QList<int> at;
        const auto actions = m->actions();
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i]->isSeparator())
                at << i;
        return at;
    };
    EXPECT_EQ(separators(MainForm->MMFileItem), QList<int>({2, 5, 10}));
    // In Preferences, Mail and Phone come before the separator at 2, and Splash and tray follow
    // it.
    EXPECT_EQ(separators(MainForm->MMCfgItem), QList<int>({2}));
    EXPECT_EQ(separators(MainForm->MMMailItem), QList<int>({2, 5, 8}));
    // In Window, the five mode items take 0 to 4 and one separator at 5 divides them from the
    // arrangement commands.
    EXPECT_EQ(separators(MainForm->MMModeItem), QList<int>({5}));
}

// One tool bar button, in bar order, with the hint expected in both its tool tip and its status
// tip.
struct ButtonCase
{
    const char *name;
    const char *hint;
    int image;
    // The mode, calculator and time zone buttons stay pressed. The arrangement, sync and help
    // buttons act once.
    bool checkable;
    // Some buttons run the same handler as a menu item. MHelpButton, for example, runs the
    // Contents item's handler.
    const char *reaches; // the handler it runs
};

TEST_F(MainMenuTest, ToolBarButtonsAreTheirOwnObjectsWithHintsAndGlyphs)
{
    const ButtonCase buttons[] = {
        {"MContactsButton", "Contacts", 41, true, "MMContactsModeItemClick"},
        {"MNotesButton", "Notes", 42, true, "MMNotesModeItemClick"},
        {"MCalendarButton", "Calendar", 43, true, "MMCalendarModeItemClick"},
        {"MCallsButton", "Calls", 44, true, "MMCallsModeItemClick"},
        {"MMailButton", "Mail", 45, true, "MMMailModeItemClick"},
        {"MTileButton", "Tile", 46, false, "MMTileItemClick"},
        {"MCascadeButton", "Cascade", 47, false, "MMCascadeItemClick"},
        {"MCalcButton", "Calculator", 48, true, "MMCalcItemClick"},
        {"MTZButton", "Time zones", 50, true, "MMTZItemClick"},
        {"MSyncButton", "Time synchronization", 49, false, "MMSyncItemClick"},
        {"MHelpButton", "Help", 51, false, "MMContentsItemClick"},
    };
    // findChildren returns the buttons in child order. The 'M' filter drops unnamed buttons and
    // any button the tool bar adds under another name, so only the program's own buttons are
    // compared with the table order.
    QStringList inOrder;
    for (QToolButton *b : MainForm->MainToolBar->findChildren<QToolButton *>())
        if (!b->objectName().isEmpty() && b->objectName().startsWith('M'))
            inOrder << b->objectName();
    QStringList expected;
    CommandRecorder commands;
    for (const ButtonCase &c : buttons) {
        SCOPED_TRACE(c.name);
        expected << c.name;
        auto *b = MainForm->MainToolBar->findChild<QToolButton *>(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), c.hint);
        EXPECT_EQ(b->statusTip(), c.hint);
        EXPECT_EQ(b->isCheckable(), c.checkable);
        // A button without a default action has its own enabled and checked state, which the end
        // of this test relies on.
        EXPECT_EQ(b->defaultAction(), nullptr) << "switched apart from the menu item";
        EXPECT_TRUE(sameImage(b->icon(), MainForm->GlyphsImageList->image(c.image)));
        // Each click must run exactly the one handler named for the button.
        b->click();
        EXPECT_EQ(commands.take(), QStringList(c.reaches));
    }
    EXPECT_EQ(inOrder, expected);

    // A disabled menu item leaves its button alone.
    MainForm->MMCalcItem->setEnabled(false);
    // The button carries no action, so disabling the Calculator menu item leaves the button
    // clickable, and it still runs the same handler.
    EXPECT_TRUE(MainForm->MCalcButton->isEnabled());
    MainForm->MCalcButton->click();
    EXPECT_EQ(commands.take(), QStringList({"MMCalcItemClick"}));
}

TEST_F(MainMenuTest, HintsOfItemsAndButtonsGoToTheRightPanelOnly)
{
    // Panel 0 gets its own text so the test can show at the end that hints never overwrite it.
    MainForm->MainStatusBar->setPanelText(0, "Contacts: 0 rec.");
    // Sends the item's status tip as a status-tip event through its menu. The main window routes
    // that text to panel 1.
    MainForm->MMRunHL->showStatusText(MainForm->MMFileItem);
    EXPECT_EQ(MainForm->MainStatusBar->panelText(1), "Launch Mirobel Horalune");
    MainForm->MMSelectorToday->showStatusText(MainForm->MMCalendarItem);
    EXPECT_EQ(MainForm->MainStatusBar->panelText(1), "Переход к сегоднящней дате");

    // Hovering a tool bar button puts its hint in panel 1. Leaving clears the panel to empty
    // rather than restoring an earlier hint.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(MainForm->MCalcButton, &enter);
    EXPECT_EQ(MainForm->MainStatusBar->panelText(1), "Calculator");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(MainForm->MCalcButton, &leave);
    EXPECT_EQ(MainForm->MainStatusBar->panelText(1), "");
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "Contacts: 0 rec.");
}

// --- Modes and arrangement ---

TEST_F(MainMenuTest, ModeCommandsBringTheirWindowToTheFrontAndPressOnlyTheirButton)
{
    // Ties each record form to its tool bar button and its Window menu item, so both routes can be
    // checked the same way.
    struct Mode
    {
        QWidget *form;
        QToolButton *button;
        QAction *item;
    };
    const Mode modes[] = {
        {ContactsForm, MainForm->MContactsButton, MainForm->MMContactsModeItem},
        {NotesForm, MainForm->MNotesButton, MainForm->MMNotesModeItem},
        {CalendarForm, MainForm->MCalendarButton, MainForm->MMCalendarModeItem},
        {CallsForm, MainForm->MCallsButton, MainForm->MMCallsModeItem},
        {MailForm, MainForm->MMailButton, MainForm->MMMailModeItem},
    };
    for (const Mode &mode : modes) {
        // Each mode is reached both by its button and by its menu item, and both must end in the
        // same state.
        for (bool byButton : {true, false}) {
            SCOPED_TRACE(mode.form->objectName().toStdString() + (byButton ? " button" : " item"));
            if (byButton)
                mode.button->click();
            else
                mode.item->trigger();
            EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frameOf(mode.form));
            EXPECT_EQ(children(), MainForm->MainMdiArea->subWindowList(QMdiArea::CreationOrder));
            // The last window in stacking order is the topmost, so this shows the window was
            // raised and not only given focus.
            EXPECT_EQ(MainForm->MainMdiArea->subWindowList(QMdiArea::StackingOrder).last(),
                      frameOf(mode.form));
            // The mode buttons act as a group: only the one for the active window stays pressed,
            // and every other one is released.
            for (const Mode &other : modes)
                EXPECT_EQ(other.button->isChecked(), other.button == mode.button)
                    << other.button->objectName().toStdString();
        }
    }
}

TEST_F(MainMenuTest, TileStacksTheWindowsInColumnsAndKeepsIconRoomForMinimisedOnes)
{
    // Notes starts maximised so the test can show that tiling brings every window back to a normal
    // state.
    frameOf(NotesForm)->showMaximized();
    MainForm->MMContactsModeItem->trigger(); // Contacts on top
    MainForm->MTileButton->click();
    const QRect area = client();
    // Five windows: a column of two and a column of three, the topmost first.
    const int w = area.width() / 2;
    QList<QMdiSubWindow *> top = MainForm->MainMdiArea->subWindowList(QMdiArea::StackingOrder);
    // Reversing the stacking order puts the topmost window first, matching the fill order of the
    // columns.
    std::reverse(top.begin(), top.end());
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[0], frameOf(ContactsForm));
    const QRect expected[] = {
        {0, 0, w, area.height() / 2},
        {0, area.height() / 2, w, area.height() / 2},
        {w, 0, w, area.height() / 3},
        {w, area.height() / 3, w, area.height() / 3},
        {w, 2 * (area.height() / 3), w, area.height() / 3},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(top[i]->geometry(), expected[i]) << top[i]->objectName().toStdString();
        EXPECT_FALSE(top[i]->isMaximized());
    }

    // Two windows minimised: the other three share the area above a row of icons.
    frameOf(MailForm)->showMinimized();
    frameOf(CallsForm)->showMinimized();
    MainForm->MMTileItem->trigger();
    // A minimised frame's height is the height of one icon row.
    const int iconHeight = frameOf(MailForm)->height();
    QRect covered;
    for (QWidget *form : std::initializer_list<QWidget *>{ContactsForm, NotesForm, CalendarForm}) {
        const QRect g = frameOf(form)->geometry();
        // With three windows left, each takes the full width, one above another.
        EXPECT_EQ(g.width(), area.width()) << "stacked one above another";
        EXPECT_LE(g.bottom(), area.bottom() - iconHeight);
        // The union grows one window at a time, so any overlap between the three windows shows up
        // here.
        EXPECT_FALSE(covered.intersects(g));
        covered |= g;
    }
    EXPECT_EQ(covered.top(), 0);
    // Up to 3 pixels may be left below the stack, which allows for rounding when the free height
    // is split into three integer rows.
    EXPECT_GE(covered.bottom(), area.bottom() - iconHeight - 3);
}

TEST_F(MainMenuTest, CascadeStepsEachWindowOneCaptionFurtherInStackingOrder)
{
    // Calls starts maximised and Mail is raised, so cascading has to clear the maximised state and
    // keep Mail on top.
    frameOf(CallsForm)->showMaximized();
    MainForm->MMMailModeItem->trigger();
    MainForm->MCascadeButton->click();
    const QList<QMdiSubWindow *> stack =
        MainForm->MainMdiArea->subWindowList(QMdiArea::StackingOrder);
    const int step = platform::ui::cascadeStep(MainForm->MainMdiArea);
    // A step of more than one pixel makes sure the expected positions actually differ from each
    // other.
    ASSERT_GT(step, 1);
    ASSERT_EQ(stack.last(), frameOf(MailForm));
    // The bottom window's size serves as the reference, because every cascaded window must have
    // the same size.
    const QSize size = stack.first()->size();
    for (int n = 0; n < stack.size(); ++n) {
        SCOPED_TRACE(n);
        // Each window is offset one step further right and down, from the bottom of the stack
        // upward, so the topmost window gets the largest offset.
        EXPECT_EQ(stack[n]->pos(), QPoint(step * n, step * n));
        EXPECT_EQ(stack[n]->size(), size);
        EXPECT_FALSE(stack[n]->isMaximized());
    }
    // As many steps as fit into a third of the height.
    const int stagger = client().height() / (3 * step);
    EXPECT_EQ(size, client().size() - QSize(stagger * step, stagger * step));
}

TEST_F(MainMenuTest, MinimiseAllIncludesAMaximisedWindowAndArrangeLinesUpTheIcons)
{
    // One window is maximised first, to show that minimise all also reaches a maximised window.
    frameOf(CalendarForm)->showMaximized();
    MainForm->MMMinimAllItem->trigger();
    for (QMdiSubWindow *child : children())
        EXPECT_TRUE(child->isMinimized()) << child->objectName().toStdString();

    // Scatter the icons, then arrange them from the bottom left.
    int i = 0;
    // The icons are moved to different places so that arrange must actually reposition every one
    // of them.
    for (QMdiSubWindow *child : children()) {
        child->move(40 * i, 30 * i);
        ++i;
    }
    MainForm->MMArrangeItem->trigger();
    const QRect area = client();
    QList<QMdiSubWindow *> icons = children();
    // Sorts the icons by the rows they should form: bottom row first, then left to right within a
    // row.
    std::sort(icons.begin(), icons.end(), [](auto *a, auto *b) {
        return a->y() != b->y() ? a->y() > b->y() : a->x() < b->x();
    });
    // Builds the layout expected from arrange: rows fill from the bottom-left corner. y starts one
    // below the area's last pixel row, so the first row's icons sit flush with the bottom.
    int x = 0, y = area.bottom() + 1;
    for (QMdiSubWindow *icon : icons) {
        // Starts a new row one icon higher once the next icon would pass the right edge. The x > 0
        // check keeps at least one icon per row even when an icon is wider than the area. For
        // example, with 160-wide icons in a 1000-wide area, all five fit in one row at x 0, 160,
        // 320, 480 and 640.
        if (x > 0 && x + icon->width() > area.right() + 1) {
            x = 0;
            y -= icon->height();
        }
        EXPECT_EQ(icon->geometry().topLeft(), QPoint(x, y - icon->height()))
            << icon->objectName().toStdString();
        x += icon->width();
    }
    // The topmost icon comes first.
    EXPECT_EQ(icons.first(), MainForm->MainMdiArea->subWindowList(QMdiArea::StackingOrder).last());
}

// --- Calculator ---

TEST_F(MainMenuTest, CtrlAShowsTheCalculatorWithMarkAndButtonAndItsCloseBoxOnlyHidesIt)
{
    // The calculator is created hidden, as a fixed-size window with a close box but no minimise or
    // maximise buttons.
    ASSERT_FALSE(calcForm->isVisible());
    EXPECT_EQ(calcForm->windowTitle(), "Calculator");
    EXPECT_EQ(calcForm->size(), QSize(306, 191));
    EXPECT_TRUE(calcForm->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(calcForm->windowFlags() & Qt::WindowMinMaxButtonsHint);
    platform::ui::CalculatorPad *pad = calcForm->dmEsCalc;
    // The pad's label and colour settings are part of how the program sets up the calculator.
    EXPECT_FALSE(pad->labelVisible());
    EXPECT_EQ(pad->numberColor(), QColor(Qt::blue));
    EXPECT_EQ(pad->operatorColor(), QColor(Qt::red));
    EXPECT_EQ(pad->memoryColor(), QColor(Qt::red));
    EXPECT_EQ(pad->functionColor(), QColor(0, 0, 0x80));
    EXPECT_EQ(pad->editColor(), QColor(0x80, 0, 0));
    EXPECT_EQ(pad->disabledColor(), QColor(0x80, 0x80, 0x80));

    // Ctrl+A is the calculator's, also while a text editor has the focus.
    QTextEdit *editor = CallsForm->CallsDialerNoteMemo;
    // The editor gets text so that, if it handled Ctrl+A as select-all, the selection check below
    // would catch it.
    editor->setPlainText("keep");
    // The key is pressed inside another window's editor. The shortcut still reaches the Calculator
    // item instead of the editor's select-all.
    press(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(calcForm->isVisible());
    EXPECT_TRUE(MainForm->MMCalcItem->isChecked());
    EXPECT_TRUE(MainForm->MCalcButton->isChecked());
    EXPECT_FALSE(editor->textCursor().hasSelection()) << "the editor did not select all";
    // The pad fills the whole client area of the calculator window.
    EXPECT_EQ(pad->geometry(), calcForm->rect());

    // Closing the calculator only hides it. The window object remains and can be shown again, and
    // both the item's and the button's check marks are cleared.
    calcForm->close();
    EXPECT_FALSE(calcForm->isVisible());
    EXPECT_NE(calcForm, nullptr);
    EXPECT_FALSE(MainForm->MMCalcItem->isChecked());
    EXPECT_FALSE(MainForm->MCalcButton->isChecked());

    press(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(calcForm->isVisible());
    // The checkable button toggles the calculator, so a click while it is shown hides it and
    // clears both marks.
    MainForm->MCalcButton->click(); // the button hides it again
    EXPECT_FALSE(calcForm->isVisible());
    EXPECT_FALSE(MainForm->MMCalcItem->isChecked());
    EXPECT_FALSE(MainForm->MCalcButton->isChecked());
    MainForm->MMCalcItem->trigger();
    EXPECT_TRUE(calcForm->isVisible());
    EXPECT_TRUE(MainForm->MCalcButton->isChecked());
    // The calculator window hands the main menu's keys on too.
    press(calcForm->dmEsCalc, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(calcForm->isVisible());
    // None of these toggles may show a message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

// --- Shortcuts ---

TEST_F(MainMenuTest, ASharedShortcutRunsTheFirstEnabledItemOfTheActiveWindowsMenu)
{
    struct Case
    {
        const char *what;
        // Pointer to the mode handler, which is called directly instead of through its action.
        void (TMainForm::*mode)(); // brings the window to the front, which switches the menus
        QWidget *keysIn;           // a widget of that window
        // Items turned on and off after the mode switch, so the switch cannot undo these settings
        // before the key is pressed.
        std::vector<QAction *> on, off;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Names of the handlers the key must run. An empty list means the key must run nothing.
        QStringList reached;
    };
    TMainForm *m = MainForm;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // The cases give the same shortcut to items in several menus. Only an enabled item in the
    // active window's menu may run, and when there are two such items, the first in menu order
    // wins.
    const Case cases[] = {
        {"Contacts: its Move",
         &TMainForm::MMContactsModeItemClick,
         ContactsForm->ContactsDBGrid,
         {m->MMMoveContItem, m->MMMoveNoteItem},
         {},
         Qt::Key_M,
         ctrl,
         {"ContMoveContButtonClick"}},
        {"Notes: its Move, not the one of the menu that is off",
         &TMainForm::MMNotesModeItemClick,
         NotesForm->NotesDBGrid,
         {m->MMMoveContItem, m->MMMoveNoteItem},
         {},
         Qt::Key_M,
         ctrl,
         {"NotesMoveNoteButtonClick"}},
        {"Notes: its bookmarks",
         &TMainForm::MMNotesModeItemClick,
         NotesForm->NotesDBGrid,
         {m->MMCCreateBookmarkItem, m->MMNCreateBookmarkItem},
         {},
         Qt::Key_F1,
         shift,
         {"NotesCreateBookmarkButtonClick"}},
        {"Notes: its Move off, the others' menus off",
         &TMainForm::MMNotesModeItemClick,
         NotesForm->NotesDBGrid,
         {m->MMMoveContItem, m->MMMoveSchedule},
         {m->MMMoveNoteItem},
         Qt::Key_M,
         ctrl,
         {}},
        {"Notes: Go to off",
         &TMainForm::MMNotesModeItemClick,
         NotesForm->NotesDBGrid,
         {m->MMCGotoBookmarkItem},
         {m->MMNGotoBookmarkItem},
         Qt::Key_F2,
         shift,
         {}},
        {"Calendar: both Moves on, the schedule's comes first",
         &TMainForm::MMCalendarModeItemClick,
         CalendarForm->CalendarToDoDBGrid,
         {m->MMMoveSchedule, m->MMMoveToDo},
         {},
         Qt::Key_M,
         ctrl,
         {"CalendarScheduleMoveButtonClick"}},
        {"Calendar: the schedule's Move off, the to-do's",
         &TMainForm::MMCalendarModeItemClick,
         CalendarForm->CalendarToDoDBGrid,
         {m->MMMoveToDo},
         {m->MMMoveSchedule},
         Qt::Key_M,
         ctrl,
         {"CalendarToDoMoveButtonClick"}},
        {"Calendar: the schedule's Recurring off, the to-do's",
         &TMainForm::MMCalendarModeItemClick,
         CalendarForm->CalendarToDoDBGrid,
         {m->MMRepToDo},
         {m->MMRepSchedule},
         Qt::Key_R,
         ctrl,
         {"CalendarToDoRepButtonClick"}},
        {"Calendar: both Recurrings off",
         &TMainForm::MMCalendarModeItemClick,
         CalendarForm->CalendarToDoDBGrid,
         {},
         {m->MMRepSchedule, m->MMRepToDo},
         Qt::Key_R,
         ctrl,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        (MainForm->*c.mode)();
        for (QAction *item : c.on)
            item->setEnabled(true);
        for (QAction *item : c.off)
            item->setEnabled(false);
        // A new recorder per case keeps each case's handlers apart from the previous case.
        CommandRecorder commands;
        // Keys go to a widget of the active window, as a user's typing would.
        press(c.keysIn, c.key, c.modifiers);
        EXPECT_EQ(commands.take(), c.reached);
    }
}

TEST_F(MainMenuTest, MenuShortcutsWorkFromAnEditorAndTheModeKeysSwitchWindows)
{
    QTextEdit *editor = CallsForm->CallsDialerNoteMemo;
    // From here on the Calls window is active. Its editor has focus, and it must not swallow the
    // menu shortcuts.
    editor->setFocus(); // the Calls window is the active one from here on
    // The Mail menu is turned on so that its Connect and Deliver shortcuts are live while Calls is
    // active.
    MainForm->MMMailItem->setEnabled(true);
    {
        CommandRecorder commands;
        // Ctrl+E and Ctrl+L belong to Mail items, and Ctrl+S to time synchronisation under Tools.
        // All three must reach their handlers from inside the editor.
        press(editor, Qt::Key_E, Qt::ControlModifier);
        press(editor, Qt::Key_L, Qt::ControlModifier);
        press(editor, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(commands.take(), QStringList({"MailConnectButtonClick", "MailDeliverButtonClick",
                                                "MMSyncItemClick"}));
    }
    // Ctrl+F2 is the Notes mode key. It activates the Notes window and presses its button.
    press(editor, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frameOf(NotesForm));
    EXPECT_TRUE(MainForm->MNotesButton->isChecked());
    // Keys of no item stay the editor's (the note's: the call note takes none without a call).
    QTextEdit *note = NotesForm->NotesPane->editor;
    // A key that belongs to no item is typed into the focused editor, so the note holds exactly
    // that character.
    press(note, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(note->toPlainText(), "x");
}

// --- Launchers, help, printer, exit ---

TEST_F(MainMenuTest, LaunchersStartTheProgramsOfTheBaseFolderAndAMissingOneShowsNothing)
{
    // Pairs each launcher item with the file name it must start from the base folder.
    struct Launcher
    {
        QAction *item;
        const char *program;
    };
    const Launcher launchers[] = {{MainForm->MMRunREM, "mrlrem"},
                                  {MainForm->MMRunHL, "mrlhl"},
                                  {MainForm->MMRunSynch, "mrlsynch"},
                                  {MainForm->MMRunPenvora, "penvora"}};
    // Each script writes its argument count into a marker file named after itself, so the test can
    // tell that it ran and how it was called. Only the owner can execute it.
    for (const Launcher &l : launchers) {
        QFile script(base.filePath(l.program));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$#\" > \"$0.started\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const Launcher &l : launchers) {
        SCOPED_TRACE(l.program);
        // The program starts on its own, so the test waits for the marker, polling every 20 ms for
        // up to ten seconds.
        l.item->trigger();
        const QString marker = base.filePath(QString(l.program) + ".started");
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(marker) && !deadline.hasExpired())
            QThread::msleep(20);
        // The shell creates the marker before echo writes to it, so the short extra wait keeps the
        // read from catching an empty file.
        QThread::msleep(50);
        // "0\n" means the launcher passed no arguments.
        EXPECT_EQ(readFile(marker), "0\n") << "started without arguments";
    }
    // The Horalune script is removed, and triggering its item must fail silently, without any
    // message box.
    QFile::remove(base.filePath("mrlhl"));
    MainForm->MMRunHL->trigger();
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainMenuTest, HelpContentsOpensTheContentsPageFromItemAndButton)
{
    // An empty index page in a temporary folder serves as the help contents. The help folder
    // points there until the end of the test.
    QTemporaryDir dir;
    QFile index(dir.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    platform::os::help::setHelpFolder(dir.path());
    // Records the URLs handed to the desktop opener instead of opening them.
    FakeXdgOpen desktop;
    MainForm->MMContentsItem->trigger();
    MainForm->MHelpButton->click();
    const QString page = QUrl::fromLocalFile(dir.filePath("index.html")).toString();
    // The item and the button must each open the contents page as a file URL, giving two identical
    // entries.
    EXPECT_EQ(desktop.opened(2), QStringList({page, page}));

    // F1 opens the main window's context, also from inside a record window without its own.
    press(CallsForm->CallsDialerNoteMemo, Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(platform::os::help::lastContext(), 42);
    // Once the Calls form has its own context, F1 from its editor uses that instead of the main
    // window's.
    platform::ui::setHelpContext(CallsForm, 7);
    press(CallsForm->CallsDialerNoteMemo, Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(platform::os::help::lastContext(), 7);
    // The F1 presses must not have typed anything into the editor.
    EXPECT_EQ(CallsForm->CallsDialerNoteMemo->toPlainText(), "");
    // The help folder is cleared because the temporary folder is deleted when the test ends, and
    // later tests must not point at it.
    platform::os::help::setHelpFolder(QString());
}

TEST_F(MainMenuTest, PrinterSetupAdjustsTheOneSharedPrinter)
{
    // Answers modal dialogs in the order they are queued. Here the first step checks the printer
    // dialog and accepts it.
    testsupport::ModalScripter user;
    QPrinter *seen = nullptr;
    user.then([&](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), "MainPSDialog");
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(print, nullptr);
        // Saves the printer the dialog edits, so it can be compared with the program's shared
        // printer once the dialog closes.
        seen = print->printer();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "OK");
        dialog->accept();
    });
    MainForm->MMPrintersetupItem->trigger();
    // The set-up dialog must work on the one shared printer and not on a copy of its own.
    EXPECT_EQ(seen, &platform::ui::Printer());
    // No queued step may be left over, which shows the dialog really opened once.
    EXPECT_EQ(user.pending(), 0u);
    // A rejected dialog makes Execute return false.
    user.thenReject();
    EXPECT_FALSE(MainForm->MainPSDialog->Execute());
}

TEST_F(MainMenuTest, ExitClosesTheMainWindowThroughItsCloseSequence)
{
    // Exit goes through the normal close sequence. The window is hidden, and the window state is
    // written under "CWinState" to the settings file.
    MainForm->MMExitItem->trigger();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(registryFile.contents().contains("\"CWinState\""));
}

// --- Paste enabling ---

// The paste button and item of each record window.
struct PastePair
{
    // The button and the menu item that must always share one enabled state.
    QWidget *button;
    QAction *item;
};

// The four note panes come first and the mail memo last. The clipboard test relies on that order
// when it checks index 4 against the mail column.
std::vector<PastePair> pastePairs()
{
    return {{ContactsForm->ContactsNotesPasteButton, ContactsForm->ContactsNotesPasteItem},
            {NotesForm->NotesNotePasteButton, NotesForm->NotesNotePasteItem},
            {CalendarForm->CalendarNotesPasteButton, CalendarForm->CalendarNotesPasteItem},
            {CallsForm->DialerNotesPasteButton, CallsForm->CallsNotesPasteItem},
            {MailForm->MailMemoPasteButton, MailForm->MailMemoPastetem}};
}

TEST_F(MainMenuTest, ClipboardChangesSwitchThePasteCommands)
{
    const std::vector<PastePair> pairs = pastePairs();
    // Builds a new QMimeData for each case, because the clipboard takes ownership of the data it
    // is given.
    auto mime = [](auto fill) {
        auto *data = new QMimeData;
        fill(*data);
        return data;
    };
    // A small solid image is enough to give the clipboard image data.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    struct Case
    {
        const char *what;
        std::function<QMimeData *()> data;
        // Expected state of the four note-pane pairs and of the mail pair. The panes accept text,
        // even empty text, pictures and RTF. The mail memo accepts only non-empty plain text,
        // either alone or alongside RTF.
        bool panes, mail;
    };
    const Case cases[] = {
        {"plain text", [&] { return mime([](QMimeData &d) { d.setText("abc"); }); }, true, true},
        {"nothing", [&] { return new QMimeData; }, false, false},
        {"empty text", [&] { return mime([](QMimeData &d) { d.setText(""); }); }, true, false},
        {"picture", [&] { return mime([&](QMimeData &d) { d.setImageData(picture); }); }, true,
         false},
        {"rich text",
         [&] { return mime([](QMimeData &d) { d.setData("text/rtf", "{\\rtf1 {\\b bold}}"); }); },
         true, false},
        {"rich text with its plain text",
         [&] {
             return mime([](QMimeData &d) {
                 d.setData("text/rtf", "{\\rtf1 x}");
                 d.setText("x");
             });
         },
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Setting new data raises the clipboard change that the paste commands react to.
        QApplication::clipboard()->setMimeData(c.data()); // the monitor reports the change
        for (size_t i = 0; i < pairs.size(); ++i) {
            // The first four pairs are the panes and the last is the mail memo.
            const bool expected = i < 4 ? c.panes : c.mail;
            EXPECT_EQ(pairs[i].button->isEnabled(), expected) << i;
            EXPECT_EQ(pairs[i].item->isEnabled(), expected) << i;
        }
    }

    // Activating a window keeps its paste commands as the clipboard has them.
    MainForm->MMNotesModeItem->trigger();
    EXPECT_TRUE(NotesForm->NotesNotePasteButton->isEnabled());
    EXPECT_TRUE(MailForm->MailMemoPasteButton->isEnabled());

    // Everything is left alone before start-up ends.
    TMailForm *mail = std::exchange(MailForm, nullptr);
    QApplication::clipboard()->clear();
    EXPECT_TRUE(pairs[0].button->isEnabled());
    MailForm = mail;
}

} // namespace
