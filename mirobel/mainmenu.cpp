// The main window's menu bar and tool bar, and the commands they carry: the window modes, the
// window arrangement, the calculator, the launchers, help, printer set-up, exit, the paste
// enabling from the clipboard, and the forwarders to the record windows' commands.
#include "mirobel/calcfrm.h"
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

#include <functional>

namespace mirobel {

using namespace platform::ui;

namespace {

// Builds menus and items with their captions, shortcuts, hints and glyphs.
class MenuBuilder
{
public:
    MenuBuilder(TMainForm *form, const ImageList *glyphs) : m_form(form), m_glyphs(glyphs) {}

    QMenu *menu(QMenuBar *bar, const char *name, const char *caption, bool enabled = true)
    {
        QMenu *m = bar->addMenu(QString::fromUtf8(caption));
        name_(m, name);
        m->setEnabled(enabled);
        return m;
    }

    QMenu *submenu(QMenu *parent, const char *name, const char *caption, const char *hint,
                   int image = -1)
    {
        QMenu *m = parent->addMenu(QString::fromUtf8(caption));
        name_(m, name);
        m->menuAction()->setStatusTip(QString::fromUtf8(hint));
        if (image >= 0)
            m->menuAction()->setIcon(m_glyphs->icon(image));
        return m;
    }

    QAction *item(QMenu *menu, const char *name, const char *caption, const char *shortcut,
                  const char *hint, int image, std::function<void()> handler, bool enabled = true)
    {
        auto *action = new QAction(QString::fromUtf8(caption), m_form);
        action->setObjectName(QLatin1String(name));
        if (*shortcut)
            action->setShortcut(QKeySequence(QLatin1String(shortcut), QKeySequence::PortableText));
        action->setStatusTip(QString::fromUtf8(hint));
        if (image >= 0)
            action->setIcon(m_glyphs->icon(image));
        action->setEnabled(enabled);
        menu->addAction(action);
        connectGuarded(action, &QAction::triggered, m_form, std::move(handler));
        return action;
    }

    // An item whose handler is a member of the main window.
    QAction *item(QMenu *menu, const char *name, const char *caption, const char *shortcut,
                  const char *hint, int image, void (TMainForm::*handler)(), bool enabled = true)
    {
        TMainForm *form = m_form;
        return item(
            menu, name, caption, shortcut, hint, image, [form, handler] { (form->*handler)(); },
            enabled);
    }

private:
    static void name_(QMenu *m, const char *name)
    {
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
    }

    TMainForm *m_form;
    const ImageList *m_glyphs;
};

constexpr bool Off = false;

// The record windows' child windows in the frame.
QMdiSubWindow *frameWindow(QWidget *form)
{
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

} // namespace

void TMainForm::setupMenus()
{
    GlyphsImageList = createGlyphs(this);
    MenuBuilder b(this, GlyphsImageList);
    QMenuBar *bar = menuBar();
    using F = TMainForm;

    // File
    MMFileItem = b.menu(bar, "MMFileItem", "&File");
    MMImportItem = b.item(MMFileItem, "MMImportItem", "&Add data...", "",
                          "Append new Mirobel data files", -1, &F::MMImportItemClick);
    MMClearItem = b.item(MMFileItem, "MMClearItem", "&Clear tables...", "", "Clear selected tables",
                         -1, &F::MMClearItemClick);
    MMFileItem->addSeparator();
    MMCfgItem = b.submenu(MMFileItem, "MMCfgItem", "&Preferences", "Adjust Mirobel parameters");
    MMMailPropItem = b.item(MMCfgItem, "MMMailPropItem", "&Mail...", "",
                            "Adjust mail servers connection properties", -1, &F::MMCfgItemClick);
    MMPhonePropItem =
        b.item(MMCfgItem, "MMPhonePropItem", "&Phone...", "",
               "Adjust phone number dialing properties", -1, &F::MMPhonePropItemClick);
    MMCfgItem->addSeparator();
    MMSplashPropItem = b.item(MMCfgItem, "MMSplashPropItem", "&Splash", "",
                              "Show splash screen on starup", -1, &F::MMSplashPropItemClick);
    MMSplashPropItem->setCheckable(true);
    MMTrayPropItem =
        b.item(MMCfgItem, "MMTrayPropItem", "Minimize to &tray", "",
               "Minimize Mirobel main window to system tray", -1, &F::MMTrayPropItemClick);
    MMTrayPropItem->setCheckable(true);
    MMPrintersetupItem = b.item(MMFileItem, "MMPrintersetupItem", "Pr&inter setup...", "",
                                "Adjust printer settings", -1, &F::MMPrintersetupItemClick);
    MMFileItem->addSeparator();
    MMRunREM = b.item(MMFileItem, "MMRunREM", "&Reminder", "", "Launch Mirobel Reminder", -1,
                      &F::MMRunREMClick);
    MMRunHL = b.item(MMFileItem, "MMRunHL", "&Horalune", "", "Launch Mirobel Horalune", -1,
                     &F::MMRunHLClick);
    MMRunSynch = b.item(MMFileItem, "MMRunSynch", "&Synchronizer", "",
                        "Launch Mirobel Synchronizer", -1, &F::MMRunSynchClick);
    MMRunPenvora = b.item(MMFileItem, "MMRunPenvora", "&Penvora", "", "Launch Penvora", -1,
                          &F::MMRunPenvoraClick);
    MMFileItem->addSeparator();
    MMExitItem =
        b.item(MMFileItem, "MMExitItem", "E&xit", "", "Close Mirobel", -1, &F::MMExitItemClick);

    // Contacts
    MMContactsItem = b.menu(bar, "MMContactsItem", "&Contacts", Off);
    MMContNewFolderItem =
        b.item(MMContactsItem, "MMContNewFolderItem", "New &folder", "", "Create new folder", 39,
               [] { ContactsForm->ContNewFolderButtonClick(); });
    MMContDeleteFolderItem =
        b.item(MMContactsItem, "MMContDeleteFolderItem", "&Delete folder", "",
               "Delete selected folder", 40, [] { ContactsForm->ContDeleteFolderButtonClick(); });
    MMContactsItem->addSeparator();
    MMCreateContactItem = b.item(MMContactsItem, "MMCreateContactItem", "Ne&w contact", "",
                                 "Create new contact", 13, &F::MMCreateContactItemClick);
    MMDeleteContactItem = b.item(MMContactsItem, "MMDeleteContactItem", "Delete con&tact", "",
                                 "Delete selected contact", 14, &F::MMDeleteContactItemClick);
    MMMoveContItem = b.item(MMContactsItem, "MMMoveContItem", "&Move...", "Ctrl+M",
                            "Move contact to another folder", 24,
                            [] { ContactsForm->ContMoveContButtonClick(); });
    MMPrintContactItem = b.item(MMContactsItem, "MMPrintContactItem", "&Print", "",
                                "Print contact report", 2, &F::MMPrintContactItemClick);
    MMContactsItem->addSeparator();
    MMCBookmarkItem =
        b.submenu(MMContactsItem, "MMCBookmarkItem", "&Bookmark", "Bookmark operations");
    MMCCreateBookmarkItem = b.item(MMCBookmarkItem, "MMCCreateBookmarkItem", "&New", "Shift+F1",
                                   "Create new bookmark", 17, &F::MMCCreateBookmarkItemClick);
    MMCGotoBookmarkItem = b.item(MMCBookmarkItem, "MMCGotoBookmarkItem", "&Go to", "Shift+F2",
                                 "Go to existing bookmark", 18, &F::MMCGotoBookmarkItemClick, Off);

    // Notes
    MMNotesItem = b.menu(bar, "MMNotesItem", "&Notes", Off);
    MMNoteNewFolderItem = b.item(MMNotesItem, "MMNoteNewFolderItem", "New &folder", "",
                                 "Create new folder", 39, &F::MMNoteNewFolderItemClick);
    MMNoteDeleteFolderItem = b.item(MMNotesItem, "MMNoteDeleteFolderItem", "&Delete folder", "",
                                    "Delete selected folder", 40, &F::MMNoteDeleteFolderItemClick);
    MMNotesItem->addSeparator();
    MMCreateNote = b.item(MMNotesItem, "MMCreateNote", "Ne&w note", "", "Create new note", 13,
                          &F::MMCreateNoteClick);
    MMDeleteNote = b.item(MMNotesItem, "MMDeleteNote", "Delete no&te", "", "Delete selected note",
                          14, &F::MMDeleteNoteClick);
    MMMoveNoteItem = b.item(MMNotesItem, "MMMoveNoteItem", "&Move...", "Ctrl+M",
                            "Move note to another folder", 24, &F::MMMoveNoteItemClick);
    MMNotesItem->addSeparator();
    MMNBookmarkItem = b.submenu(MMNotesItem, "MMNBookmarkItem", "&Bookmark", "Bookmark operations");
    MMNCreateBookmarkItem = b.item(MMNBookmarkItem, "MMNCreateBookmarkItem", "&New", "Shift+F1",
                                   "Create new bookmark", 17, &F::MMNCreateBookmarkItemClick);
    MMNGotoBookmarkItem = b.item(MMNBookmarkItem, "MMNGotoBookmarkItem", "&Go to", "Shift+F2",
                                 "Go to existing bookmark", 18, &F::MMNGotoBookmarkItemClick, Off);

    // Calendar
    MMCalendarItem = b.menu(bar, "MMCalendarItem", "C&alendar", Off);
    ScheduleItem = b.submenu(MMCalendarItem, "ScheduleItem", "&Schedule", "Schedule operations");
    MMCreateSchedule = b.item(ScheduleItem, "MMCreateSchedule", "&New event", "",
                              "Create new event", 13, &F::MMCreateScheduleClick);
    MMDeleteSchedule = b.item(ScheduleItem, "MMDeleteSchedule", "&Delete event", "",
                              "Delete selected event", 14, &F::MMDeleteScheduleClick);
    MMReportSchedule = b.item(ScheduleItem, "MMReportSchedule", "&Print", "", "Print schedule", 2,
                              &F::MMReportScheduleClick);
    MMMarkSchedule = b.item(ScheduleItem, "MMMarkSchedule", "Done/&Undone", "",
                            "Mark event as Done/Undone", 19, &F::MMMarkScheduleClick);
    MMDelDoneSchedule = b.item(ScheduleItem, "MMDelDoneSchedule", "Delete all &finished", "",
                               "Delete all finished events", 20, &F::MMDelDoneScheduleClick);
    QMenu *priorSchedule =
        b.submenu(ScheduleItem, "MMPriorSchedule", "Pr&iority", "Set event's priority", 21);
    MMPriorSchedule = priorSchedule->menuAction();
    MMCSchedulePriorLowItem = b.item(priorSchedule, "MMCSchedulePriorLowItem", "&Low", "",
                                     "Low priority", 38, &F::MMCSchedulePriorLowItemClick);
    MMCSchedulePriorNormItem = b.item(priorSchedule, "MMCSchedulePriorNormItem", "&Normal", "",
                                      "Normal priority", -1, &F::MMCSchedulePriorNormItemClick);
    MMCSchedulePriorHiItem = b.item(priorSchedule, "MMCSchedulePriorHiItem", "&High", "",
                                    "High priority", 21, &F::MMCSchedulePriorHiItemClick);
    MMRepSchedule = b.item(ScheduleItem, "MMRepSchedule", "&Recurring...", "Ctrl+R",
                           "Adjust event's recurrance", 22, &F::MMRepScheduleClick);
    MMNotifySchedule = b.item(ScheduleItem, "MMNotifySchedule", "No&tification", "",
                              "Notification mode", 23, &F::MMNotifyScheduleClick);
    MMMoveSchedule = b.item(ScheduleItem, "MMMoveSchedule", "&Move", "Ctrl+M",
                            "Change event's date", 24, &F::MMMoveScheduleClick);
    ToDoItem = b.submenu(MMCalendarItem, "ToDoItem", "To-&do list", "To Do list operation");
    MMCreateToDo = b.item(ToDoItem, "MMCreateToDo", "New event", "", "Create new event", 13,
                          &F::MMCreateToDoClick);
    MMDeleteToDo = b.item(ToDoItem, "MMDeleteToDo", "Delete event", "", "Delete selected event", 14,
                          &F::MMDeleteToDoClick);
    MMReportToDo =
        b.item(ToDoItem, "MMReportToDo", "Print", "", "Print To Do list", 2, &F::MMReportToDoClick);
    MMMarkToDo = b.item(ToDoItem, "MMMarkToDo", "Done/Undone", "", "Mark event as Done/Undone", 19,
                        &F::MMMarkToDoClick);
    MMDelDoneToDo = b.item(ToDoItem, "MMDelDoneToDo", "Delete all finished", "",
                           "Delete all finished events", 20, &F::MMDelDoneToDoClick);
    QMenu *priorToDo = b.submenu(ToDoItem, "MMPriorToDo", "Priority", "Set event's priority", 21);
    MMPriorToDo = priorToDo->menuAction();
    MMCToDoPriorLowItem = b.item(priorToDo, "MMCToDoPriorLowItem", "Low", "", "Low priority", 38,
                                 &F::MMCToDoPriorLowItemClick);
    MMCToDoPriorNormItem = b.item(priorToDo, "MMCToDoPriorNormItem", "Normal", "",
                                  "Normal priority", -1, &F::MMCToDoPriorNormItemClick);
    MMCToDoPriorHiItem = b.item(priorToDo, "MMCToDoPriorHiItem", "High", "", "High priority", 21,
                                &F::MMCToDoPriorHiItemClick);
    MMRepToDo = b.item(ToDoItem, "MMRepToDo", "Recurring...", "Ctrl+R", "Adjust event's recurrance",
                       22, &F::MMRepToDoClick);
    MMMoveToDo = b.item(ToDoItem, "MMMoveToDo", "Move...", "Ctrl+M", "Change event's date", 24,
                        &F::MMMoveToDoClick);
    MMCalendarItem->addSeparator();
    MMSelectorToday = b.item(MMCalendarItem, "MMSelectorToday", "&Today", "",
                             "Переход к сегоднящней дате", -1, &F::MMSelectorTodayClick);
    MMSelectorPYear = b.item(MMCalendarItem, "MMSelectorPYear", "P&revious year", "",
                             "Переход к предыдущему году", 34, &F::MMSelectorPYearClick);
    MMSelectorPMonth = b.item(MMCalendarItem, "MMSelectorPMonth", "Previous m&onth", "",
                              "Переход к предыдущему месяцу", 35, &F::MMSelectorPMonthClick);
    MMSelectorNMonth = b.item(MMCalendarItem, "MMSelectorNMonth", "N&ext month", "",
                              "Переход к следующему месяцу", 36, &F::MMSelectorNMonthClick);
    MMSelectorNYear = b.item(MMCalendarItem, "MMSelectorNYear", "Next &year", "",
                             "Переход к следующему году", 37, &F::MMSelectorNYearClick);

    // Calls
    MMCallsItem = b.menu(bar, "MMCallsItem", "Ca&lls", Off);
    NumItem = b.submenu(MMCallsItem, "NumItem", "&Number", "Phone numbers operations");
    MMCallsDialItem = b.item(NumItem, "MMCallsDialItem", "&Dial", "", "Dial phone number", -1,
                             &F::MMCallsDialItemClick);
    MMCallsOuterItem = b.item(NumItem, "MMCallsOuterItem", "&Incoming", "",
                              "Incoming call registration", -1, &F::MMCallsOuterItemClick);
    MMCallsSaveItem = b.item(NumItem, "MMCallsSaveItem", "&Save", "", "Save phone information", -1,
                             &F::MMCallsSaveItemClick, Off);
    MMCallsClearItem =
        b.item(NumItem, "MMCallsClearItem", "&Clear", "", "Delete phone number information", -1,
               &F::MMCallsClearItemClick, Off);
    MMCallsItem->addSeparator();
    MMCallsDeleteItem = b.item(MMCallsItem, "MMCallsDeleteItem", "&Delete call", "",
                               "Delte selected calls", 14, &F::MMCallsDeleteItemClick);
    MMCallsStatItem =
        b.submenu(MMCallsItem, "MMCallsStatItem", "&Statistics", "Show statistics", 33);
    MMCallsStatByAbonentItem =
        b.item(MMCallsStatItem, "MMCallsStatByAbonentItem", "&Abonent...", "Ctrl+Alt+A",
               "Show statistics for specified abonent", -1, &F::MMCallsStatByAbonentItemClick);
    MMCallsStatByNumberItem =
        b.item(MMCallsStatItem, "MMCallsStatByNumberItem", "&Number...", "Ctrl+Alt+N",
               "Show statistics for specified number", -1, &F::MMCallsStatByNumberItemClick);
    MMCallsItem->addSeparator();
    MMCallsTodayItem = b.item(MMCallsItem, "MMCallsTodayItem", "&Today", "",
                              "Переход к сегоднящней дате", -1, &F::MMCallsTodayItemClick);
    MMCallsPrevYItem = b.item(MMCallsItem, "MMCallsPrevYItem", "P&revious year", "",
                              "Переход к предыдущему году", 34, &F::MMCallsPrevYItemClick);
    MMCallsPrevMItem = b.item(MMCallsItem, "MMCallsPrevMItem", "Previ&ous month", "",
                              "Переход к предыдущему месяцу", 35, &F::MMCallsPrevMItemClick);
    MMCallsNextMItem = b.item(MMCallsItem, "MMCallsNextMItem", "N&ext month", "",
                              "Переход к следующему месяцу", 36, &F::MMCallsNextMItemClick);
    MMCallsNextYItem = b.item(MMCallsItem, "MMCallsNextYItem", "Next &year", "",
                              "Переход к следующему году", 37, &F::MMCallsNextYItemClick);

    // Mail
    MMMailItem = b.menu(bar, "MMMailItem", "&Mail", Off);
    MMCreateMailItem = b.item(MMMailItem, "MMCreateMailItem", "&New message", "",
                              "Create new message", 13, &F::MMCreateMailItemClick);
    MMDeleteMailItem = b.item(MMMailItem, "MMDeleteMailItem", "&Delete message", "",
                              "Delete selected message", 14, &F::MMDeleteMailItemClick);
    MMMailItem->addSeparator();
    MMClipItem = b.item(MMMailItem, "MMClipItem", "A&ttachments...", "", "Show attachments", 25,
                        &F::MMClipItemClick);
    MMHeaderItem = b.item(MMMailItem, "MMHeaderItem", "&Header...", "", "Show message's header", 26,
                          &F::MMHeaderItemClick);
    MMMailItem->addSeparator();
    MMConnectItem = b.item(MMMailItem, "MMConnectItem", "&Connect", "Ctrl+E", "Connect to server",
                           27, &F::MMConnectItemClick);
    MMDisconnectItem = b.item(MMMailItem, "MMDisconnectItem", "D&isconnect", "Ctrl+I",
                              "Disconnect from server", 28, &F::MMDisconnectItemClick);
    MMMailItem->addSeparator();
    MMMailSummaryItem =
        b.item(MMMailItem, "MMMailSummaryItem", "Mail&box contents", "",
               "Show current mailbox contents", 29, &F::MMMailSummaryItemClick, Off);
    MMDeliverMailItem = b.item(MMMailItem, "MMDeliverMailItem", "D&eliver all", "Ctrl+L",
                               "Deliver mail messages", 32, &F::MMDeliverMailItemClick);
    MMSendMailItem = b.item(MMMailItem, "MMSendMailItem", "&Send all", "", "Send all messages", 31,
                            &F::MMSendMailItemClick);
    MMGetMailItem = b.item(MMMailItem, "MMGetMailItem", "&Receive all", "", "Receive all messages",
                           30, &F::MMGetMailItemClick);

    // Tools
    MMToolsItem = b.menu(bar, "MMToolsItem", "&Tools");
    MMCalcItem = b.item(MMToolsItem, "MMCalcItem", "&Calculator", "Ctrl+A",
                        "Show or hide calculator", 48, &F::MMCalcItemClick);
    MMCalcItem->setCheckable(true);
    MMTZItem = b.item(MMToolsItem, "MMTZItem", "Time &zones", "Ctrl+T",
                      "Showor hide time zones window", 50, &F::MMTZItemClick);
    MMSyncItem = b.item(MMToolsItem, "MMSyncItem", "Time &synchronization...", "Ctrl+S",
                        "Synchronize system time", 49, &F::MMSyncItemClick);

    // Window: the five mode items are one radio group.
    MMModeItem = b.menu(bar, "MMModeItem", "&Window");
    MMContactsModeItem = b.item(MMModeItem, "MMContactsModeItem", "&Contacts", "Ctrl+F1",
                                "Open Contacts window", 41, &F::MMContactsModeItemClick);
    MMNotesModeItem = b.item(MMModeItem, "MMNotesModeItem", "&Notes", "Ctrl+F2",
                             "Open Notes window", 42, &F::MMNotesModeItemClick);
    MMCalendarModeItem = b.item(MMModeItem, "MMCalendarModeItem", "C&alendar", "Ctrl+F3",
                                "Open Calendar window", 43, &F::MMCalendarModeItemClick);
    MMCallsModeItem = b.item(MMModeItem, "MMCallsModeItem", "Ca&lls", "Ctrl+F4",
                             "Open Calls window", 44, &F::MMCallsModeItemClick);
    MMMailModeItem = b.item(MMModeItem, "MMMailModeItem", "&Mail", "Ctrl+F5", "Open Mail window",
                            45, &F::MMMailModeItemClick);
    auto *modes = new QActionGroup(this);
    modes->setObjectName("MMModeGroup");
    for (QAction *mode : {MMContactsModeItem, MMNotesModeItem, MMCalendarModeItem, MMCallsModeItem,
                          MMMailModeItem}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    MMModeItem->addSeparator();
    MMTileItem =
        b.item(MMModeItem, "MMTileItem", "&Tile", "", "Arrange windows", 46, &F::MMTileItemClick);
    MMCascadeItem = b.item(MMModeItem, "MMCascadeItem", "Ca&scade", "", "Cascade windows", 47,
                           &F::MMCascadeItemClick);
    MMMinimAllItem = b.item(MMModeItem, "MMMinimAllItem", "Minimi&ze all", "",
                            "Minimize all windows", -1, &F::MMMinimAllItemClick);
    MMArrangeItem = b.item(MMModeItem, "MMArrangeItem", "Arrange &icons", "",
                           "Arrange minimized icons", -1, &F::MMArrangeItemClick);

    // Help
    MMHelpItem = b.menu(bar, "MMHelpItem", "&?");
    MMContentsItem =
        b.item(MMHelpItem, "MMContentsItem", "&Contents", "",
               "Display the help contents page for Mirobel", 51, &F::MMContentsItemClick);
    MMAboutItem = b.item(MMHelpItem, "MMAboutItem", "&About...", "",
                         "Display general information about Mirobel", -1, &F::MMAboutItemClick);

    m_menuShortcuts = new MenuShortcuts(bar, this);
    m_menuShortcuts->setObjectName("MainMenuShortcuts");
    m_menuShortcuts->claimShortcuts();
}

void TMainForm::shareMenuKeys(QWidget *window)
{
    m_menuShortcuts->addWindow(window);
}

void TMainForm::setupToolBar()
{
    MainToolBar = new QToolBar(this);
    MainToolBar->setObjectName("MainToolBar");
    MainToolBar->setMovable(false);
    MainToolBar->setFloatable(false);
    MainToolBar->setIconSize(GlyphsImageList->imageSize());
    MainToolBar->setContentsMargins(1, 1, 1, 1);
    MainToolBar->setContextMenuPolicy(Qt::PreventContextMenu); // it is never hidden
    addToolBar(Qt::TopToolBarArea, MainToolBar);

    auto button = [this](const char *name, const char *hint, int image,
                         void (TMainForm::*handler)(), bool checkable = false) {
        auto *b = new QToolButton(MainToolBar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(GlyphsImageList->icon(image));
        b->setToolTip(QLatin1String(hint));
        b->setStatusTip(QLatin1String(hint));
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        MainToolBar->addWidget(b);
        connectGuarded(b, &QToolButton::clicked, this, handler);
        return b;
    };
    auto gap = [this] {
        auto *space = new QWidget(MainToolBar);
        space->setFixedWidth(8);
        MainToolBar->addWidget(space);
    };
    using F = TMainForm;
    MContactsButton = button("MContactsButton", "Contacts", 41, &F::MMContactsModeItemClick, true);
    MNotesButton = button("MNotesButton", "Notes", 42, &F::MMNotesModeItemClick, true);
    MCalendarButton = button("MCalendarButton", "Calendar", 43, &F::MMCalendarModeItemClick, true);
    MCallsButton = button("MCallsButton", "Calls", 44, &F::MMCallsModeItemClick, true);
    MMailButton = button("MMailButton", "Mail", 45, &F::MMMailModeItemClick, true);
    gap();
    MTileButton = button("MTileButton", "Tile", 46, &F::MMTileItemClick);
    MCascadeButton = button("MCascadeButton", "Cascade", 47, &F::MMCascadeItemClick);
    gap();
    MCalcButton = button("MCalcButton", "Calculator", 48, &F::MMCalcItemClick, true);
    MTZButton = button("MTZButton", "Time zones", 50, &F::MMTZItemClick, true);
    MSyncButton = button("MSyncButton", "Time synchronization", 49, &F::MMSyncItemClick);
    gap();
    MHelpButton = button("MHelpButton", "Help", 51, &F::MMContentsItemClick);
}

// --- Window modes and arrangement ---

void TMainForm::showMode(QWidget *form, QToolButton *button)
{
    if (QMdiSubWindow *window = frameWindow(form)) {
        window->raise();
        MainMdiArea->setActiveSubWindow(window);
    }
    for (QToolButton *mode :
         {MContactsButton, MNotesButton, MCalendarButton, MCallsButton, MMailButton})
        mode->setChecked(mode == button);
}

void TMainForm::MMContactsModeItemClick()
{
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
    if (MainMdiArea)
        tileSubWindows(MainMdiArea, TileMode::Horizontal);
}

void TMainForm::MMCascadeItemClick()
{
    if (MainMdiArea)
        cascadeSubWindows(MainMdiArea);
}

void TMainForm::MMArrangeItemClick()
{
    if (MainMdiArea)
        arrangeIcons(MainMdiArea);
}

void TMainForm::MMMinimAllItemClick()
{
    minimizeSubWindows(MainMdiArea,
                       {frameWindow(ContactsForm), frameWindow(NotesForm),
                        frameWindow(CalendarForm), frameWindow(CallsForm), frameWindow(MailForm)});
}

// --- Tools, launchers, help, printer, exit ---

void TMainForm::MMCalcItemClick()
{
    const bool show = !calcForm->isVisible();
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

void TMainForm::launch(const char *program) const
{
    // A missing program is not reported.
    platform::os::shell::startProgram(Path + u'/' + QLatin1String(program));
}

void TMainForm::MMRunREMClick()
{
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
    platform::os::help::showContents();
}

void TMainForm::MMPrintersetupItemClick()
{
    MainPSDialog->Execute();
}

void TMainForm::MMExitItemClick()
{
    close();
}

// --- Paste enabling ---

void TMainForm::ClipboardChange()
{
    if (!ContactsForm || !NotesForm || !CalendarForm || !CallsForm || !MailForm)
        return;
    // The pair's button and item, when the window has both.
    auto setPair = [](QWidget *form, const char *buttonName, const char *itemName, bool enabled) {
        auto *button = form->findChild<QWidget *>(QLatin1String(buttonName));
        auto *item = form->findChild<QAction *>(QLatin1String(itemName));
        if (button && item) {
            button->setEnabled(enabled);
            item->setEnabled(enabled);
        }
    };
    const bool canPaste = FakeRichEdit->canPaste();
    setPair(ContactsForm, "ContactsNotesPasteButton", "ContactsNotesPasteItem", canPaste);
    setPair(NotesForm, "NotesNotePasteButton", "NotesNotePasteItem", canPaste);
    setPair(CalendarForm, "CalendarNotesPasteButton", "CalendarNotesPasteItem", canPaste);
    setPair(CallsForm, "DialerNotesPasteButton", "CallsNotesPasteItem", canPaste);

    // The mail editor takes plain text only.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const bool hasText = data && data->hasText() && !data->text().isEmpty();
    setPair(MailForm, "MailMemoPasteButton", "MailMemoPastetem", hasText);
}

// --- Forwarders to the record windows ---

#define MIROBEL_FORWARD(item, form, handler)                                                       \
    void TMainForm::item()                                                                         \
    {                                                                                              \
        (form)->handler();                                                                         \
    }

MIROBEL_FORWARD(MMCreateContactItemClick, ContactsForm, ContactsNewContactButtonClick)
MIROBEL_FORWARD(MMDeleteContactItemClick, ContactsForm, ContactsDeleteContactButtonClick)
MIROBEL_FORWARD(MMPrintContactItemClick, ContactsForm, ContactsReportButtonClick)
MIROBEL_FORWARD(MMCCreateBookmarkItemClick, ContactsForm, ContactsCreateBookmarkButtonClick)
MIROBEL_FORWARD(MMCGotoBookmarkItemClick, ContactsForm, ContactsGotoBookmarkButtonClick)
MIROBEL_FORWARD(MMCreateNoteClick, NotesForm, NotesNewNoteButtonClick)
MIROBEL_FORWARD(MMDeleteNoteClick, NotesForm, NotesDeleteNoteButtonClick)
MIROBEL_FORWARD(MMNCreateBookmarkItemClick, NotesForm, NotesCreateBookmarkButtonClick)
MIROBEL_FORWARD(MMNGotoBookmarkItemClick, NotesForm, NotesGotoBookmarkButtonClick)
MIROBEL_FORWARD(MMNoteNewFolderItemClick, NotesForm, NoteNewFolderButtonClick)
MIROBEL_FORWARD(MMNoteDeleteFolderItemClick, NotesForm, NoteDeleteFolderButtonClick)
MIROBEL_FORWARD(MMMoveNoteItemClick, NotesForm, NotesMoveNoteButtonClick)
MIROBEL_FORWARD(MMCreateScheduleClick, CalendarForm, CalendarScheduleNewButtonClick)
MIROBEL_FORWARD(MMDeleteScheduleClick, CalendarForm, CalendarScheduleDeleteButtonClick)
MIROBEL_FORWARD(MMReportScheduleClick, CalendarForm, CalendarScheduleReportButtonClick)
MIROBEL_FORWARD(MMMarkScheduleClick, CalendarForm, CalendarScheduleMarkButtonClick)
MIROBEL_FORWARD(MMDelDoneScheduleClick, CalendarForm, CalendarScheduleDelDoneButtonClick)
MIROBEL_FORWARD(MMCSchedulePriorLowItemClick, CalendarForm, CSchedulePriorLowItemClick)
MIROBEL_FORWARD(MMCSchedulePriorNormItemClick, CalendarForm, CSchedulePriorNormItemClick)
MIROBEL_FORWARD(MMCSchedulePriorHiItemClick, CalendarForm, CSchedulePriorHiItemClick)
MIROBEL_FORWARD(MMRepScheduleClick, CalendarForm, CalendarScheduleRepButtonClick)
MIROBEL_FORWARD(MMNotifyScheduleClick, CalendarForm, CalendarScheduleNotifyButtonClick)
MIROBEL_FORWARD(MMMoveScheduleClick, CalendarForm, CalendarScheduleMoveButtonClick)
MIROBEL_FORWARD(MMCreateToDoClick, CalendarForm, CalendarToDoNewButtonClick)
MIROBEL_FORWARD(MMDeleteToDoClick, CalendarForm, CalendarToDoDeleteButtonClick)
MIROBEL_FORWARD(MMReportToDoClick, CalendarForm, CalendarToDoReportButtonClick)
MIROBEL_FORWARD(MMMarkToDoClick, CalendarForm, CalendarToDoMarkButtonClick)
MIROBEL_FORWARD(MMDelDoneToDoClick, CalendarForm, CalendarToDoDelDoneButtonClick)
MIROBEL_FORWARD(MMCToDoPriorLowItemClick, CalendarForm, CToDoPriorLowItemClick)
MIROBEL_FORWARD(MMCToDoPriorNormItemClick, CalendarForm, CToDoPriorNormItemClick)
MIROBEL_FORWARD(MMCToDoPriorHiItemClick, CalendarForm, CToDoPriorHiItemClick)
MIROBEL_FORWARD(MMRepToDoClick, CalendarForm, CalendarToDoRepButtonClick)
MIROBEL_FORWARD(MMMoveToDoClick, CalendarForm, CalendarToDoMoveButtonClick)
MIROBEL_FORWARD(MMSelectorTodayClick, CalendarForm, SelectorTodayButtonClick)
MIROBEL_FORWARD(MMSelectorPYearClick, CalendarForm, SelectorPrevYButtonClick)
MIROBEL_FORWARD(MMSelectorPMonthClick, CalendarForm, SelectorPrevMButtonClick)
MIROBEL_FORWARD(MMSelectorNMonthClick, CalendarForm, SelectorNextMButtonClick)
MIROBEL_FORWARD(MMSelectorNYearClick, CalendarForm, SelectorNextYButtonClick)
MIROBEL_FORWARD(MMCallsDialItemClick, CallsForm, CallsDialerGoButtonClick)
MIROBEL_FORWARD(MMCallsSaveItemClick, CallsForm, CallsDialerSaveButtonClick)
MIROBEL_FORWARD(MMCallsClearItemClick, CallsForm, CallsDialerClearButtonClick)
MIROBEL_FORWARD(MMCallsOuterItemClick, CallsForm, CallsDialerOuterButtonClick)
MIROBEL_FORWARD(MMCallsDeleteItemClick, CallsForm, CallsDeleteButtonClick)
MIROBEL_FORWARD(MMCallsStatByAbonentItemClick, CallsForm, CallsStatAbonentItemClick)
MIROBEL_FORWARD(MMCallsStatByNumberItemClick, CallsForm, CallsStatNumberItemClick)
MIROBEL_FORWARD(MMCallsTodayItemClick, CallsForm, CallsSelectorTodayButtonClick)
MIROBEL_FORWARD(MMCallsPrevYItemClick, CallsForm, CallsSelectorPrevYButtonClick)
MIROBEL_FORWARD(MMCallsPrevMItemClick, CallsForm, CallsSelectorPrevMButtonClick)
MIROBEL_FORWARD(MMCallsNextMItemClick, CallsForm, CallsSelectorNextMButtonClick)
MIROBEL_FORWARD(MMCallsNextYItemClick, CallsForm, CallsSelectorNextYButtonClick)
MIROBEL_FORWARD(MMCreateMailItemClick, MailForm, MailNewButtonClick)
MIROBEL_FORWARD(MMDeleteMailItemClick, MailForm, MailDeleteButtonClick)
MIROBEL_FORWARD(MMClipItemClick, MailForm, MailClipButtonClick)
MIROBEL_FORWARD(MMHeaderItemClick, MailForm, MailHeaderButtonClick)
MIROBEL_FORWARD(MMConnectItemClick, MailForm, MailConnectButtonClick)
MIROBEL_FORWARD(MMDisconnectItemClick, MailForm, MailDisconnectButtonClick)
MIROBEL_FORWARD(MMMailSummaryItemClick, MailForm, MailSummaryButtonClick)
MIROBEL_FORWARD(MMDeliverMailItemClick, MailForm, MailDeliverButtonClick)
MIROBEL_FORWARD(MMSendMailItemClick, MailForm, MailSendButtonClick)
MIROBEL_FORWARD(MMGetMailItemClick, MailForm, MailGetButtonClick)

#undef MIROBEL_FORWARD

} // namespace mirobel
