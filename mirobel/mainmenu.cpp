// The main window's menu bar and tool bar, and the commands they carry: the window modes, the
// window arrangement, the calculator, the launchers, help, printer set-up, exit, the paste
// enabling from the clipboard; the record windows' commands are reached through their globals.
#include "mirobel/calcfrm.h"
#include "mirobel/commands.h"
#include "mirobel/glyphs.h"
#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "platform/os/help.h"
#include "platform/os/shell.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/clipboardmonitor.h"
#include "platform/ui/guard.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/mdiarrange.h"
#include "platform/ui/menushortcuts.h"
#include "platform/ui/printer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <string_view>
#include <vector>

namespace mirobel {

using namespace platform::ui;

namespace {

// Rows with this glyph get no icon: setupMenus compares against it before it asks GlyphsImageList
// for an icon. Tool-bar gaps carry it too, but setupToolBar skips gaps before it reads a glyph, so
// no icon is asked for at -1.
constexpr int NoGlyph = -1;
// Options of a row.
constexpr unsigned Off = 1;       // disabled in the design
// Options are separate bits, so a row can carry both (Off | Checkable = 3). setupMenus tests each
// with &. Off disables a whole menu on a Menu or Submenu row and disables one action on an Item
// row. Checkable is read only for items.
constexpr unsigned Checkable = 2; // carries a check mark

// One row of the menu bar, in menu order: a menu of the bar, a submenu, an item or a
// separator. Each menu and item is kept in its member of the main window.
struct MenuRow
{
    // The kind decides which fields setupMenus reads. Separators use only parent. Menus and
    // submenus ignore shortcut, handler and Checkable. Items use every field.
    enum Kind
    {
        // Added straight to the menu bar; its parent is null.
        Menu,
        // Added to the menu named by parent, and registered under its own name so that later rows
        // can be placed in it.
        Submenu,
        // The only kind that becomes a QAction with a handler; connectMenus binds no other kind.
        Item,
        // Needs a parent, which is dereferenced without a check.
        Separator
    } kind;
    // Must name a Menu or Submenu row that comes earlier in the list. setupMenus looks names up
    // with std::map::at, so a parent that is unknown or named too early throws std::out_of_range.
    // Items and separators must have one.
    const char *parent; // the menu it is in; null for the menus of the bar
    // Becomes the object name of the menu, its entry action or the item. KEPT_IN gives it the
    // member's own spelling, so a child row's parent string equals the member name of its menu.
    const char *name = nullptr;
    // UTF-8 text; '&' marks the mnemonic letter.
    const char *caption = nullptr;
    // An empty string means no shortcut: setupMenus tests the first character, not the pointer.
    const char *shortcut = ""; // portable text
    // Shown as the status tip of the item or of the submenu's entry.
    const char *hint = "";
    // An index into GlyphsImageList, or NoGlyph.
    int glyph = NoGlyph;
    // A pointer to member. setupMenus stores the new QMenu through it, so exactly one of menu and
    // action is set on a menu row.
    QMenu *TMainForm::*menu = nullptr;     // a menu or submenu kept as a menu
    // For an item, the new QAction is stored here. For a submenu kept by its entry, it receives
    // QMenu::menuAction(), so the member is the submenu's entry in the menu above.
    QAction *TMainForm::*action = nullptr; // an item, or a submenu kept by its entry
    // Used only by connectMenus, and only for Item rows.
    CommandHandler handler = {};
    // Bits of Off and Checkable.
    unsigned options = 0;
};

// A menu of the bar: it has no parent, no hint and no glyph. KEPT_IN fills member and name in one
// argument.
MenuRow menu(QMenu *TMainForm::*member, const char *name, const char *caption, unsigned options = 0)
{
    // The initialiser follows MenuRow's field order exactly. Swapping two const char * fields
    // would still compile, so keep this order when fields are added.
    return {MenuRow::Menu, nullptr, name, caption, "", "", NoGlyph, member, nullptr, {}, options};
}

// A submenu the window keeps as a QMenu, such as MMCfgItem or ScheduleItem.
MenuRow submenu(const char *parent, QMenu *TMainForm::*member, const char *name,
                const char *caption, const char *hint, int glyph = NoGlyph)
{
    // The menu member is set and action is null, so setupMenus stores the QMenu itself.
    return {MenuRow::Submenu, parent, name, caption, "", hint, glyph, member, nullptr, {}, 0};
}

// A submenu that the main window keeps by its entry in the menu above.
MenuRow submenu(const char *parent, QAction *TMainForm::*entry, const char *name,
                const char *caption, const char *hint, int glyph = NoGlyph)
{
    // The member receives the submenu's entry action; MMPriorSchedule and MMPriorToDo are kept
    // this way.
    return {MenuRow::Submenu, parent, name, caption, "", hint, glyph, nullptr, entry, {}, 0};
}

// Options defaults to 0: the item is enabled and not checkable.
MenuRow item(const char *parent, QAction *TMainForm::*member, const char *name, const char *caption,
             const char *shortcut, const char *hint, int glyph, CommandHandler handler,
             unsigned options = 0)
{
    // The handler is moved into the row; the row list is rebuilt on each call of menuRows, so no
    // row is shared.
    return {MenuRow::Item,      parent, name, caption, shortcut, hint, glyph, nullptr, member,
            std::move(handler), options};
}

// Only kind and parent are given; every other field takes its default member initialiser.
MenuRow separator(const char *parent)
{
    // The name stays null and the separator is never registered, so no row can use it as a parent.
    return {MenuRow::Separator, parent};
}

// The whole menu bar, as the menus show it; the record windows' commands are reached through
// the windows' globals.
std::vector<MenuRow> menuRows(TMainForm *form)
{
    // The member that keeps a menu or item, and its name.
#define KEPT_IN(member) &TMainForm::member, #member
    // Order matters twice. Each menu row must precede the rows that name it, and the order here is
    // the order on screen. menuRows is called by both setupMenus and connectMenus; each call
    // builds the same list, so the two passes see the rows alike. Five menus start with Off, which
    // disables the whole menu, items included.
    return {
        menu(KEPT_IN(MMFileItem), "&File"),
        item("MMFileItem", KEPT_IN(MMImportItem), "&Add data...", "",
             "Append new Mirobel data files", NoGlyph, MIROBEL_HANDLER(form, MMImportItemClick)),
        item("MMFileItem", KEPT_IN(MMClearItem), "&Clear tables...", "", "Clear selected tables",
             NoGlyph, MIROBEL_HANDLER(form, MMClearItemClick)),
        separator("MMFileItem"),
        submenu("MMFileItem", KEPT_IN(MMCfgItem), "&Preferences", "Adjust Mirobel parameters"),
        item("MMCfgItem", KEPT_IN(MMMailPropItem), "&Mail...", "",
             "Adjust mail servers connection properties", NoGlyph,
             MIROBEL_HANDLER(form, MMCfgItemClick)),
        item("MMCfgItem", KEPT_IN(MMPhonePropItem), "&Phone...", "",
             "Adjust phone number dialing properties", NoGlyph,
             MIROBEL_HANDLER(form, MMPhonePropItemClick)),
        separator("MMCfgItem"),
        item("MMCfgItem", KEPT_IN(MMSplashPropItem), "&Splash", "", "Show splash screen on starup",
             NoGlyph, MIROBEL_HANDLER(form, MMSplashPropItemClick), Checkable),
        item("MMCfgItem", KEPT_IN(MMTrayPropItem), "Minimize to &tray", "",
             "Minimize Mirobel main window to system tray", NoGlyph,
             MIROBEL_HANDLER(form, MMTrayPropItemClick), Checkable),
        item("MMFileItem", KEPT_IN(MMPrintersetupItem), "Pr&inter setup...", "",
             "Adjust printer settings", NoGlyph, MIROBEL_HANDLER(form, MMPrintersetupItemClick)),
        separator("MMFileItem"),
        item("MMFileItem", KEPT_IN(MMRunREM), "&Reminder", "", "Launch Mirobel Reminder", NoGlyph,
             MIROBEL_HANDLER(form, MMRunREMClick)),
        item("MMFileItem", KEPT_IN(MMRunHL), "&Horalune", "", "Launch Mirobel Horalune", NoGlyph,
             MIROBEL_HANDLER(form, MMRunHLClick)),
        item("MMFileItem", KEPT_IN(MMRunSynch), "&Synchronizer", "", "Launch Mirobel Synchronizer",
             NoGlyph, MIROBEL_HANDLER(form, MMRunSynchClick)),
        item("MMFileItem", KEPT_IN(MMRunPenvora), "&Penvora", "", "Launch Penvora", NoGlyph,
             MIROBEL_HANDLER(form, MMRunPenvoraClick)),
        separator("MMFileItem"),
        item("MMFileItem", KEPT_IN(MMExitItem), "E&xit", "", "Close Mirobel", NoGlyph,
             MIROBEL_HANDLER(form, MMExitItemClick)),

        menu(KEPT_IN(MMContactsItem), "&Contacts", Off),
        item("MMContactsItem", KEPT_IN(MMContNewFolderItem), "New &folder", "", "Create new folder",
             39, MIROBEL_FORWARD(ContactsForm, ContNewFolderButtonClick)),
        item("MMContactsItem", KEPT_IN(MMContDeleteFolderItem), "&Delete folder", "",
             "Delete selected folder", 40,
             MIROBEL_FORWARD(ContactsForm, ContDeleteFolderButtonClick)),
        separator("MMContactsItem"),
        item("MMContactsItem", KEPT_IN(MMCreateContactItem), "Ne&w contact", "",
             "Create new contact", 13,
             MIROBEL_FORWARD(ContactsForm, ContactsNewContactButtonClick)),
        item("MMContactsItem", KEPT_IN(MMDeleteContactItem), "Delete con&tact", "",
             "Delete selected contact", 14,
             MIROBEL_FORWARD(ContactsForm, ContactsDeleteContactButtonClick)),
        item("MMContactsItem", KEPT_IN(MMMoveContItem), "&Move...", "Ctrl+M",
             "Move contact to another folder", 24,
             MIROBEL_FORWARD(ContactsForm, ContMoveContButtonClick)),
        item("MMContactsItem", KEPT_IN(MMPrintContactItem), "&Print", "", "Print contact report", 2,
             MIROBEL_FORWARD(ContactsForm, ContactsReportButtonClick)),
        separator("MMContactsItem"),
        submenu("MMContactsItem", KEPT_IN(MMCBookmarkItem), "&Bookmark", "Bookmark operations"),
        item("MMCBookmarkItem", KEPT_IN(MMCCreateBookmarkItem), "&New", "Shift+F1",
             "Create new bookmark", 17,
             MIROBEL_FORWARD(ContactsForm, ContactsCreateBookmarkButtonClick)),
        item("MMCBookmarkItem", KEPT_IN(MMCGotoBookmarkItem), "&Go to", "Shift+F2",
             "Go to existing bookmark", 18,
             MIROBEL_FORWARD(ContactsForm, ContactsGotoBookmarkButtonClick), Off),

        menu(KEPT_IN(MMNotesItem), "&Notes", Off),
        item("MMNotesItem", KEPT_IN(MMNoteNewFolderItem), "New &folder", "", "Create new folder",
             39, MIROBEL_FORWARD(NotesForm, NoteNewFolderButtonClick)),
        item("MMNotesItem", KEPT_IN(MMNoteDeleteFolderItem), "&Delete folder", "",
             "Delete selected folder", 40, MIROBEL_FORWARD(NotesForm, NoteDeleteFolderButtonClick)),
        separator("MMNotesItem"),
        item("MMNotesItem", KEPT_IN(MMCreateNote), "Ne&w note", "", "Create new note", 13,
             MIROBEL_FORWARD(NotesForm, NotesNewNoteButtonClick)),
        item("MMNotesItem", KEPT_IN(MMDeleteNote), "Delete no&te", "", "Delete selected note", 14,
             MIROBEL_FORWARD(NotesForm, NotesDeleteNoteButtonClick)),
        item("MMNotesItem", KEPT_IN(MMMoveNoteItem), "&Move...", "Ctrl+M",
             "Move note to another folder", 24,
             MIROBEL_FORWARD(NotesForm, NotesMoveNoteButtonClick)),
        separator("MMNotesItem"),
        submenu("MMNotesItem", KEPT_IN(MMNBookmarkItem), "&Bookmark", "Bookmark operations"),
        item("MMNBookmarkItem", KEPT_IN(MMNCreateBookmarkItem), "&New", "Shift+F1",
             "Create new bookmark", 17, MIROBEL_FORWARD(NotesForm, NotesCreateBookmarkButtonClick)),
        item("MMNBookmarkItem", KEPT_IN(MMNGotoBookmarkItem), "&Go to", "Shift+F2",
             "Go to existing bookmark", 18,
             MIROBEL_FORWARD(NotesForm, NotesGotoBookmarkButtonClick), Off),

        menu(KEPT_IN(MMCalendarItem), "C&alendar", Off),
        submenu("MMCalendarItem", KEPT_IN(ScheduleItem), "&Schedule", "Schedule operations"),
        item("ScheduleItem", KEPT_IN(MMCreateSchedule), "&New event", "", "Create new event", 13,
             MIROBEL_FORWARD(CalendarForm, CalendarScheduleNewButtonClick)),
        item("ScheduleItem", KEPT_IN(MMDeleteSchedule), "&Delete event", "",
             "Delete selected event", 14,
             MIROBEL_FORWARD(CalendarForm, CalendarScheduleDeleteButtonClick)),
        item("ScheduleItem", KEPT_IN(MMReportSchedule), "&Print", "", "Print schedule", 2,
             MIROBEL_FORWARD(CalendarForm, CalendarScheduleReportButtonClick)),
        item("ScheduleItem", KEPT_IN(MMMarkSchedule), "Done/&Undone", "",
             "Mark event as Done/Undone", 19,
             MIROBEL_FORWARD(CalendarForm, CalendarScheduleMarkButtonClick)),
        item("ScheduleItem", KEPT_IN(MMDelDoneSchedule), "Delete all &finished", "",
             "Delete all finished events", 20,
             MIROBEL_FORWARD(CalendarForm, CalendarScheduleDelDoneButtonClick)),
        submenu("ScheduleItem", KEPT_IN(MMPriorSchedule), "Pr&iority", "Set event's priority", 21),
        item("MMPriorSchedule", KEPT_IN(MMCSchedulePriorLowItem), "&Low", "", "Low priority", 38,
             MIROBEL_FORWARD(CalendarForm, CSchedulePriorLowItemClick)),
        item("MMPriorSchedule", KEPT_IN(MMCSchedulePriorNormItem), "&Normal", "", "Normal priority",
             NoGlyph, MIROBEL_FORWARD(CalendarForm, CSchedulePriorNormItemClick)),
        item("MMPriorSchedule", KEPT_IN(MMCSchedulePriorHiItem), "&High", "", "High priority", 21,
             MIROBEL_FORWARD(CalendarForm, CSchedulePriorHiItemClick)),
        item("ScheduleItem", KEPT_IN(MMRepSchedule), "&Recurring...", "Ctrl+R",
             "Adjust event's recurrance", 22,
             MIROBEL_FORWARD(CalendarForm, CalendarScheduleRepButtonClick)),
        item("ScheduleItem", KEPT_IN(MMNotifySchedule), "No&tification", "", "Notification mode",
             23, MIROBEL_FORWARD(CalendarForm, CalendarScheduleNotifyButtonClick)),
        item("ScheduleItem", KEPT_IN(MMMoveSchedule), "&Move", "Ctrl+M", "Change event's date", 24,
             MIROBEL_FORWARD(CalendarForm, CalendarScheduleMoveButtonClick)),
        submenu("MMCalendarItem", KEPT_IN(ToDoItem), "To-&do list", "To Do list operation"),
        item("ToDoItem", KEPT_IN(MMCreateToDo), "New event", "", "Create new event", 13,
             MIROBEL_FORWARD(CalendarForm, CalendarToDoNewButtonClick)),
        item("ToDoItem", KEPT_IN(MMDeleteToDo), "Delete event", "", "Delete selected event", 14,
             MIROBEL_FORWARD(CalendarForm, CalendarToDoDeleteButtonClick)),
        item("ToDoItem", KEPT_IN(MMReportToDo), "Print", "", "Print To Do list", 2,
             MIROBEL_FORWARD(CalendarForm, CalendarToDoReportButtonClick)),
        item("ToDoItem", KEPT_IN(MMMarkToDo), "Done/Undone", "", "Mark event as Done/Undone", 19,
             MIROBEL_FORWARD(CalendarForm, CalendarToDoMarkButtonClick)),
        item("ToDoItem", KEPT_IN(MMDelDoneToDo), "Delete all finished", "",
             "Delete all finished events", 20,
             MIROBEL_FORWARD(CalendarForm, CalendarToDoDelDoneButtonClick)),
        submenu("ToDoItem", KEPT_IN(MMPriorToDo), "Priority", "Set event's priority", 21),
        item("MMPriorToDo", KEPT_IN(MMCToDoPriorLowItem), "Low", "", "Low priority", 38,
             MIROBEL_FORWARD(CalendarForm, CToDoPriorLowItemClick)),
        item("MMPriorToDo", KEPT_IN(MMCToDoPriorNormItem), "Normal", "", "Normal priority", NoGlyph,
             MIROBEL_FORWARD(CalendarForm, CToDoPriorNormItemClick)),
        item("MMPriorToDo", KEPT_IN(MMCToDoPriorHiItem), "High", "", "High priority", 21,
             MIROBEL_FORWARD(CalendarForm, CToDoPriorHiItemClick)),
        item("ToDoItem", KEPT_IN(MMRepToDo), "Recurring...", "Ctrl+R", "Adjust event's recurrance",
             22, MIROBEL_FORWARD(CalendarForm, CalendarToDoRepButtonClick)),
        item("ToDoItem", KEPT_IN(MMMoveToDo), "Move...", "Ctrl+M", "Change event's date", 24,
             MIROBEL_FORWARD(CalendarForm, CalendarToDoMoveButtonClick)),
        separator("MMCalendarItem"),
        item("MMCalendarItem", KEPT_IN(MMSelectorToday), "&Today", "", "Переход к сегоднящней дате",
             NoGlyph, MIROBEL_FORWARD(CalendarForm, SelectorTodayButtonClick)),
        item("MMCalendarItem", KEPT_IN(MMSelectorPYear), "P&revious year", "",
             "Переход к предыдущему году", 34,
             MIROBEL_FORWARD(CalendarForm, SelectorPrevYButtonClick)),
        item("MMCalendarItem", KEPT_IN(MMSelectorPMonth), "Previous m&onth", "",
             "Переход к предыдущему месяцу", 35,
             MIROBEL_FORWARD(CalendarForm, SelectorPrevMButtonClick)),
        item("MMCalendarItem", KEPT_IN(MMSelectorNMonth), "N&ext month", "",
             "Переход к следующему месяцу", 36,
             MIROBEL_FORWARD(CalendarForm, SelectorNextMButtonClick)),
        item("MMCalendarItem", KEPT_IN(MMSelectorNYear), "Next &year", "",
             "Переход к следующему году", 37,
             MIROBEL_FORWARD(CalendarForm, SelectorNextYButtonClick)),

        menu(KEPT_IN(MMCallsItem), "Ca&lls", Off),
        submenu("MMCallsItem", KEPT_IN(NumItem), "&Number", "Phone numbers operations"),
        item("NumItem", KEPT_IN(MMCallsDialItem), "&Dial", "", "Dial phone number", NoGlyph,
             MIROBEL_FORWARD(CallsForm, CallsDialerGoButtonClick)),
        item("NumItem", KEPT_IN(MMCallsOuterItem), "&Incoming", "", "Incoming call registration",
             NoGlyph, MIROBEL_FORWARD(CallsForm, CallsDialerOuterButtonClick)),
        item("NumItem", KEPT_IN(MMCallsSaveItem), "&Save", "", "Save phone information", NoGlyph,
             MIROBEL_FORWARD(CallsForm, CallsDialerSaveButtonClick), Off),
        item("NumItem", KEPT_IN(MMCallsClearItem), "&Clear", "", "Delete phone number information",
             NoGlyph, MIROBEL_FORWARD(CallsForm, CallsDialerClearButtonClick), Off),
        separator("MMCallsItem"),
        item("MMCallsItem", KEPT_IN(MMCallsDeleteItem), "&Delete call", "", "Delte selected calls",
             14, MIROBEL_FORWARD(CallsForm, CallsDeleteButtonClick)),
        submenu("MMCallsItem", KEPT_IN(MMCallsStatItem), "&Statistics", "Show statistics", 33),
        item("MMCallsStatItem", KEPT_IN(MMCallsStatByAbonentItem), "&Abonent...", "Ctrl+Alt+A",
             "Show statistics for specified abonent", NoGlyph,
             MIROBEL_FORWARD(CallsForm, CallsStatAbonentItemClick)),
        item("MMCallsStatItem", KEPT_IN(MMCallsStatByNumberItem), "&Number...", "Ctrl+Alt+N",
             "Show statistics for specified number", NoGlyph,
             MIROBEL_FORWARD(CallsForm, CallsStatNumberItemClick)),
        separator("MMCallsItem"),
        item("MMCallsItem", KEPT_IN(MMCallsTodayItem), "&Today", "", "Переход к сегоднящней дате",
             NoGlyph, MIROBEL_FORWARD(CallsForm, CallsSelectorTodayButtonClick)),
        item("MMCallsItem", KEPT_IN(MMCallsPrevYItem), "P&revious year", "",
             "Переход к предыдущему году", 34,
             MIROBEL_FORWARD(CallsForm, CallsSelectorPrevYButtonClick)),
        item("MMCallsItem", KEPT_IN(MMCallsPrevMItem), "Previ&ous month", "",
             "Переход к предыдущему месяцу", 35,
             MIROBEL_FORWARD(CallsForm, CallsSelectorPrevMButtonClick)),
        item("MMCallsItem", KEPT_IN(MMCallsNextMItem), "N&ext month", "",
             "Переход к следующему месяцу", 36,
             MIROBEL_FORWARD(CallsForm, CallsSelectorNextMButtonClick)),
        item("MMCallsItem", KEPT_IN(MMCallsNextYItem), "Next &year", "",
             "Переход к следующему году", 37,
             MIROBEL_FORWARD(CallsForm, CallsSelectorNextYButtonClick)),

        menu(KEPT_IN(MMMailItem), "&Mail", Off),
        item("MMMailItem", KEPT_IN(MMCreateMailItem), "&New message", "", "Create new message", 13,
             MIROBEL_FORWARD(MailForm, MailNewButtonClick)),
        item("MMMailItem", KEPT_IN(MMDeleteMailItem), "&Delete message", "",
             "Delete selected message", 14, MIROBEL_FORWARD(MailForm, MailDeleteButtonClick)),
        separator("MMMailItem"),
        item("MMMailItem", KEPT_IN(MMClipItem), "A&ttachments...", "", "Show attachments", 25,
             MIROBEL_FORWARD(MailForm, MailClipButtonClick)),
        item("MMMailItem", KEPT_IN(MMHeaderItem), "&Header...", "", "Show message's header", 26,
             MIROBEL_FORWARD(MailForm, MailHeaderButtonClick)),
        separator("MMMailItem"),
        item("MMMailItem", KEPT_IN(MMConnectItem), "&Connect", "Ctrl+E", "Connect to server", 27,
             MIROBEL_FORWARD(MailForm, MailConnectButtonClick)),
        item("MMMailItem", KEPT_IN(MMDisconnectItem), "D&isconnect", "Ctrl+I",
             "Disconnect from server", 28, MIROBEL_FORWARD(MailForm, MailDisconnectButtonClick)),
        separator("MMMailItem"),
        item("MMMailItem", KEPT_IN(MMMailSummaryItem), "Mail&box contents", "",
             "Show current mailbox contents", 29, MIROBEL_FORWARD(MailForm, MailSummaryButtonClick),
             Off),
        item("MMMailItem", KEPT_IN(MMDeliverMailItem), "D&eliver all", "Ctrl+L",
             "Deliver mail messages", 32, MIROBEL_FORWARD(MailForm, MailDeliverButtonClick)),
        item("MMMailItem", KEPT_IN(MMSendMailItem), "&Send all", "", "Send all messages", 31,
             MIROBEL_FORWARD(MailForm, MailSendButtonClick)),
        item("MMMailItem", KEPT_IN(MMGetMailItem), "&Receive all", "", "Receive all messages", 30,
             MIROBEL_FORWARD(MailForm, MailGetButtonClick)),

        menu(KEPT_IN(MMToolsItem), "&Tools"),
        item("MMToolsItem", KEPT_IN(MMCalcItem), "&Calculator", "Ctrl+A", "Show or hide calculator",
             48, MIROBEL_HANDLER(form, MMCalcItemClick), Checkable),
        item("MMToolsItem", KEPT_IN(MMTZItem), "Time &zones", "Ctrl+T",
             "Showor hide time zones window", 50, MIROBEL_HANDLER(form, MMTZItemClick), Checkable),
        item("MMToolsItem", KEPT_IN(MMSyncItem), "Time &synchronization...", "Ctrl+S",
             "Synchronize system time", 49, MIROBEL_HANDLER(form, MMSyncItemClick)),

        // The five mode items are one radio group (setupMenus).
        menu(KEPT_IN(MMModeItem), "&Window"),
        item("MMModeItem", KEPT_IN(MMContactsModeItem), "&Contacts", "Ctrl+F1",
             "Open Contacts window", 41, MIROBEL_HANDLER(form, MMContactsModeItemClick), Checkable),
        item("MMModeItem", KEPT_IN(MMNotesModeItem), "&Notes", "Ctrl+F2", "Open Notes window", 42,
             MIROBEL_HANDLER(form, MMNotesModeItemClick), Checkable),
        item("MMModeItem", KEPT_IN(MMCalendarModeItem), "C&alendar", "Ctrl+F3",
             "Open Calendar window", 43, MIROBEL_HANDLER(form, MMCalendarModeItemClick), Checkable),
        item("MMModeItem", KEPT_IN(MMCallsModeItem), "Ca&lls", "Ctrl+F4", "Open Calls window", 44,
             MIROBEL_HANDLER(form, MMCallsModeItemClick), Checkable),
        item("MMModeItem", KEPT_IN(MMMailModeItem), "&Mail", "Ctrl+F5", "Open Mail window", 45,
             MIROBEL_HANDLER(form, MMMailModeItemClick), Checkable),
        separator("MMModeItem"),
        item("MMModeItem", KEPT_IN(MMTileItem), "&Tile", "", "Arrange windows", 46,
             MIROBEL_HANDLER(form, MMTileItemClick)),
        item("MMModeItem", KEPT_IN(MMCascadeItem), "Ca&scade", "", "Cascade windows", 47,
             MIROBEL_HANDLER(form, MMCascadeItemClick)),
        item("MMModeItem", KEPT_IN(MMMinimAllItem), "Minimi&ze all", "", "Minimize all windows",
             NoGlyph, MIROBEL_HANDLER(form, MMMinimAllItemClick)),
        item("MMModeItem", KEPT_IN(MMArrangeItem), "Arrange &icons", "", "Arrange minimized icons",
             NoGlyph, MIROBEL_HANDLER(form, MMArrangeItemClick)),

        menu(KEPT_IN(MMHelpItem), "&?"),
        item("MMHelpItem", KEPT_IN(MMContentsItem), "&Contents", "",
             "Display the help contents page for Mirobel", 51,
             MIROBEL_HANDLER(form, MMContentsItemClick)),
        item("MMHelpItem", KEPT_IN(MMAboutItem), "&About...", "",
             "Display general information about Mirobel", NoGlyph,
             MIROBEL_HANDLER(form, MMAboutItemClick)),
    };
#undef KEPT_IN
}

// One button of the tool bar, left to right; a row without a name is an 8-pixel gap.
struct ToolRow
{
    // A null member marks an 8-pixel gap; both setupToolBar and connectToolBar test it to skip
    // gaps.
    QToolButton *TMainForm::*member;
    // The object name, which is the member's spelling through KEPT_IN.
    const char *name;
    // Used as both tooltip and status tip, for example "Contacts".
    const char *hint;
    // The same indexes as the matching menu items (41 to 51), so each button shows the same image
    // as its item.
    int glyph;
    // The same handler as the matching menu item, so a button and its item run one command.
    CommandHandler handler;
    // A checkable button stays down until it is pressed again; the mode buttons rely on showMode
    // to release the others.
    bool checkable;
};

// Called twice, by setupToolBar and by connectToolBar. Both walk the rows in the same order, so
// every button made in the first pass is bound in the second.
std::vector<ToolRow> toolRows(TMainForm *form)
{
// Redefined here because menuRows undefines its own KEPT_IN at the end.
#define KEPT_IN(member) &TMainForm::member, #member
    constexpr bool Toggles = true; // stays down until pressed again
    // Only a null member matters for a gap; its other fields are never read.
    const ToolRow gap = {nullptr, nullptr, nullptr, NoGlyph, {}, false};
    // Left to right: five modes, gap, tile and cascade, gap, three tools, gap, help.
    return {
        {KEPT_IN(MContactsButton), "Contacts", 41, MIROBEL_HANDLER(form, MMContactsModeItemClick),
         Toggles},
        {KEPT_IN(MNotesButton), "Notes", 42, MIROBEL_HANDLER(form, MMNotesModeItemClick), Toggles},
        {KEPT_IN(MCalendarButton), "Calendar", 43, MIROBEL_HANDLER(form, MMCalendarModeItemClick),
         Toggles},
        {KEPT_IN(MCallsButton), "Calls", 44, MIROBEL_HANDLER(form, MMCallsModeItemClick), Toggles},
        {KEPT_IN(MMailButton), "Mail", 45, MIROBEL_HANDLER(form, MMMailModeItemClick), Toggles},
        gap,
        {KEPT_IN(MTileButton), "Tile", 46, MIROBEL_HANDLER(form, MMTileItemClick), false},
        {KEPT_IN(MCascadeButton), "Cascade", 47, MIROBEL_HANDLER(form, MMCascadeItemClick), false},
        gap,
        {KEPT_IN(MCalcButton), "Calculator", 48, MIROBEL_HANDLER(form, MMCalcItemClick), Toggles},
        {KEPT_IN(MTZButton), "Time zones", 50, MIROBEL_HANDLER(form, MMTZItemClick), Toggles},
        {KEPT_IN(MSyncButton), "Time synchronization", 49, MIROBEL_HANDLER(form, MMSyncItemClick),
         false},
        gap,
        {KEPT_IN(MHelpButton), "Help", 51, MIROBEL_HANDLER(form, MMContentsItemClick), false},
    };
#undef KEPT_IN
}

// The record windows' child windows in the frame.
QMdiSubWindow *frameWindow(QWidget *form)
{
    // A record window sits inside a QMdiSubWindow only once it has been added to MainMdiArea. The
    // qobject_cast returns null for any other parent, and a null form also gives null. showMode
    // then skips raising and activating.
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

} // namespace

// Must run before setupToolBar, which sizes and fills its buttons from GlyphsImageList. It must
// also run before connectMenus and shareMenuKeys, which dereference the members and
// m_menuShortcuts set here. Handlers are not bound here.
void TMainForm::setupMenus()
{
    // Made first, because menu rows with a glyph read their icons from this list during the loop
    // below.
    GlyphsImageList = createGlyphs(this);
    // Kept for the folder trees: 0 a closed folder, 1 the root, 2 an open folder.
    GImageList = createFolderImages(this);
    QMenuBar *bar = menuBar();
    // The string_view keys point at string literals in the rows. Those have static storage, so the
    // keys stay valid after the temporary row vector is gone.
    std::map<std::string_view, QMenu *> menus; // by name, as the rows name their parents
    for (const MenuRow &row : menuRows(this)) {
        // at() throws for a parent not yet registered, so a misordered row fails at start-up
        // rather than being placed in the wrong menu.
        QMenu *parent = row.parent ? menus.at(row.parent) : nullptr;
        switch (row.kind) {
        case MenuRow::Menu:
        case MenuRow::Submenu: {
            // A submenu goes into its parent menu and a top-level menu into the bar; either way Qt
            // creates and owns the new QMenu.
            QMenu *m = parent ? parent->addMenu(QString::fromUtf8(row.caption))
                              : bar->addMenu(QString::fromUtf8(row.caption));
            m->setObjectName(QLatin1String(row.name));
            // The entry action gets the same name as its menu, so a submenu can be found by that
            // name whether it is kept as a menu or as an entry.
            m->menuAction()->setObjectName(QLatin1String(row.name));
            m->menuAction()->setStatusTip(QString::fromUtf8(row.hint));
            if (row.glyph != NoGlyph)
                m->menuAction()->setIcon(GlyphsImageList->icon(row.glyph));
            // For the five Off menus, this disables the menu as a whole: its entry stays visible
            // but none of its items can be reached.
            m->setEnabled(!(row.options & Off));
            // Registered under its own name, which is the name child rows give as their parent.
            menus[row.name] = m;
            // At most one of these two members is set, depending on which submenu helper or menu()
            // built the row.
            if (row.menu)
                this->*row.menu = m;
            if (row.action)
                this->*row.action = m->menuAction();
            break;
        }
        case MenuRow::Item: {
            // Parented to the main window, not the menu, so the window owns the action; the menu
            // only lists it.
            auto *action = new QAction(QString::fromUtf8(row.caption), this);
            action->setObjectName(QLatin1String(row.name));
            // Checks the first character, because an empty shortcut is "" rather than null.
            if (*row.shortcut)
                action->setShortcut(
                    QKeySequence(QLatin1String(row.shortcut), QKeySequence::PortableText));
            action->setStatusTip(QString::fromUtf8(row.hint));
            if (row.glyph != NoGlyph)
                action->setIcon(GlyphsImageList->icon(row.glyph));
            action->setEnabled(!(row.options & Off));
            // Options & Checkable is 2 or 0 and converts to true or false.
            action->setCheckable(row.options & Checkable);
            // Items always name a parent, so parent is non-null here.
            parent->addAction(action);
            this->*row.action = action;
            break;
        }
        case MenuRow::Separator:
            // A separator only adds a line and stores nothing.
            parent->addSeparator();
            break;
        }
    }
    // A QActionGroup is exclusive by default: when one of the five mode items is checked, the
    // other four are unchecked. The five are created checkable, so each can hold the mark.
    auto *modes = new QActionGroup(this);
    modes->setObjectName("MMModeGroup");
    for (QAction *mode :
         {MMContactsModeItem, MMNotesModeItem, MMCalendarModeItem, MMCallsModeItem, MMMailModeItem})
        modes->addAction(mode);

    // Created after every menu and item exists, on the finished bar. Until then m_menuShortcuts is
    // null, so shareMenuKeys must not be called earlier.
    m_menuShortcuts = new MenuShortcuts(bar, this);
    m_menuShortcuts->setObjectName("MainMenuShortcuts");
    m_menuShortcuts->claimShortcuts();
}

void TMainForm::connectMenus()
{
    // Run after setupMenus has filled the members. The fresh row list has the same items in the
    // same order, so each handler reaches the action made for its row. Menus, submenus and
    // separators are skipped because they carry no handler.
    for (const MenuRow &row : menuRows(this))
        if (row.kind == MenuRow::Item)
            bindCommand(this->*row.action, row.handler);
}

// Requires setupMenus to have run: m_menuShortcuts starts as null.
void TMainForm::shareMenuKeys(QWidget *window)
{
    m_menuShortcuts->addWindow(window);
}

void TMainForm::setupToolBar()
{
    // Made after setupMenus, because the icon size and every button glyph come from
    // GlyphsImageList.
    MainToolBar = new QToolBar(this);
    MainToolBar->setObjectName("MainToolBar");
    // It is neither movable nor floatable, so it always stays in the top area it is added to.
    MainToolBar->setMovable(false);
    MainToolBar->setFloatable(false);
    // The buttons take the size of the glyph images, so the icons are drawn unscaled.
    MainToolBar->setIconSize(GlyphsImageList->imageSize());
    MainToolBar->setContentsMargins(1, 1, 1, 1);
    MainToolBar->setContextMenuPolicy(Qt::PreventContextMenu); // it is never hidden
    addToolBar(Qt::TopToolBarArea, MainToolBar);

    for (const ToolRow &row : toolRows(this)) {
        // A gap is a fixed 8-pixel empty widget; it is not stored and gets no handler.
        if (!row.member) {
            auto *space = new QWidget(MainToolBar);
            space->setFixedWidth(8);
            MainToolBar->addWidget(space);
            continue;
        }
        auto *button = new QToolButton(MainToolBar);
        button->setObjectName(QLatin1String(row.name));
        button->setIcon(GlyphsImageList->icon(row.glyph));
        button->setToolTip(QLatin1String(row.hint));
        // The same hint serves as tooltip and status-line text.
        button->setStatusTip(QLatin1String(row.hint));
        button->setCheckable(row.checkable);
        button->setAutoRaise(true);
        MainToolBar->addWidget(button);
        // Stored through the member pointer so that showMode and MMCalcItemClick can set the
        // button's checked state later.
        this->*row.member = button;
    }
}

void TMainForm::connectToolBar()
{
    // Only rows with a member are bound, in the same order setupToolBar created them.
    for (const ToolRow &row : toolRows(this))
        if (row.member)
            bindCommand(this->*row.member, row.handler);
}

// --- Window modes and arrangement ---

void TMainForm::showMode(QWidget *form, QToolButton *button)
{
    // Raising the frame and making it active brings the record window to the front. A window not
    // yet in the frame is skipped, but its button is still set below.
    if (QMdiSubWindow *window = frameWindow(form)) {
        window->raise();
        MainMdiArea->setActiveSubWindow(window);
    }
    // The tool buttons are not in the menu's action group, so this loop makes them act as a radio
    // set. The given button ends down and the other four up, even when the click released it.
    for (QToolButton *mode :
         {MContactsButton, MNotesButton, MCalendarButton, MCallsButton, MMailButton})
        mode->setChecked(mode == button);
}

void TMainForm::MMContactsModeItemClick()
{
    // The menu item and the tool button both reach this handler, so both paths raise the same
    // window and set the same buttons.
    showMode(ContactsForm, MContactsButton);
}

void TMainForm::MMNotesModeItemClick()
{
    showMode(NotesForm, MNotesButton);
}

void TMainForm::MMCalendarModeItemClick()
{
    showMode(CalendarForm, MCalendarButton);
}

void TMainForm::MMCallsModeItemClick()
{
    showMode(CallsForm, MCallsButton);
}

void TMainForm::MMMailModeItemClick()
{
    showMode(MailForm, MMailButton);
}

void TMainForm::MMTileItemClick()
{
    // Tiles every child window of the frame horizontally. The guard only skips the call while the
    // MDI area is not yet made.
    if (MainMdiArea)
        tileSubWindows(MainMdiArea, TileMode::Horizontal);
}

void TMainForm::MMCascadeItemClick()
{
    // Cascades every child window of the frame; it is skipped while MainMdiArea is null.
    if (MainMdiArea)
        cascadeSubWindows(MainMdiArea);
}

void TMainForm::MMArrangeItemClick()
{
    // Lines up the minimised child windows' icons; it is skipped while MainMdiArea is null.
    if (MainMdiArea)
        arrangeIcons(MainMdiArea);
}

void TMainForm::MMMinimAllItemClick()
{
    // Passes the frames of the five record windows; a window not yet in the frame contributes a
    // null entry from frameWindow.
    minimizeSubWindows(MainMdiArea,
                       {frameWindow(ContactsForm), frameWindow(NotesForm),
                        frameWindow(CalendarForm), frameWindow(CallsForm), frameWindow(MailForm)});
}

// --- Tools, launchers, help, printer, exit ---

void TMainForm::MMCalcItemClick()
{
    // The calculator's current visibility decides the toggle, not the check state of the item or
    // button that was clicked. For example, a hidden calculator gives show = true: both the item
    // and the button become checked, and the window is shown, raised and activated.
    const bool show = !calcForm->isVisible();
    // Both controls are set on every toggle, so they agree whichever of them was clicked.
    MMCalcItem->setChecked(show);
    MCalcButton->setChecked(show);
    if (show) {
        calcForm->show();
        calcForm->raise();
        calcForm->activateWindow();
    } else {
        calcForm->hide();
    }
}

// Builds the program path from the Path field with '/' and the program name; for example, Path
// "/opt/m" and "mrlrem" give "/opt/m/mrlrem".
void TMainForm::launch(const char *program) const
{
    // A missing program is not reported.
    platform::os::shell::startProgram(Path + u'/' + QLatin1String(program));
}

void TMainForm::MMRunREMClick()
{
    // Each launcher passes only a bare program name; launch adds the folder.
    launch("mrlrem");
}

void TMainForm::MMRunHLClick()
{
    launch("mrlhl");
}

void TMainForm::MMRunSynchClick()
{
    launch("mrlsynch");
}

void TMainForm::MMRunPenvoraClick()
{
    launch("penvora");
}

void TMainForm::MMContentsItemClick()
{
    // Opens the help's contents page; no topic is chosen.
    platform::os::help::showContents();
}

void TMainForm::MMPrintersetupItemClick()
{
    // Runs the shared printer set-up dialog.
    MainPSDialog->Execute();
}

void TMainForm::MMExitItemClick()
{
    // close() raises closeEvent instead of ending the program directly, so the Exit item takes the
    // same path as closing the window.
    close();
}

// --- Paste enabling ---

void TMainForm::ClipboardChange()
{
    // The clipboard can change before all five record windows exist. Until then the handler
    // returns and leaves both flags as they were.
    if (!ContactsForm || !NotesForm || !CalendarForm || !CallsForm || !MailForm)
        return;
    // Asks the never-shown rich-text editor, so the answer matches what a rich-text pane would
    // accept.
    ClipboardHasRichText = FakeRichEdit->canPaste();
    // The mail editor takes plain text only.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // True only for non-empty text. An empty string or a clipboard holding only an image gives
    // false, while rich text may still be pasteable.
    ClipboardHasText = data && data->hasText() && !data->text().isEmpty();
    // The flags are set first because each window's command state reads them; all five are
    // refreshed, whichever window is active.
    ContactsForm->updateCommandState();
    NotesForm->updateCommandState();
    CalendarForm->updateCommandState();
    CallsForm->updateCommandState();
    MailForm->updateCommandState();
}

} // namespace mirobel
