#pragma once

// The frame the five record windows share: a child window of the main window's
// multiple-document area with the stored placement, which closing only minimises and whose
// activation hands the main window's menus, mode items, tool buttons and status line to it.
//
// Every record window is built the same way:
// - its components are typed members with their documented names, all made by its setupUi()
//   before anything else runs; setupUi() touches no table, so no table event can find the
//   window half-built;
// - connectHandlers() then binds its buttons and items from its command table (commands(): a
//   component's objectName -> its handler, mirobel/commands.h) and its grids' handlers;
// - the constructor's own steps follow (folder tree, placement, command state, panel sizes,
//   last-column stretch, activation);
// - updateCommandState() alone decides which of its commands are enabled (its buttons and items
//   and the main menu's items for it) from its tables, selection and the clipboard; the
//   main window's table events, its clipboard handler and the window's activation call it.
// - a component shows once the window's layout holds it: the frame keeps every component of
//   the window that its layout does not hold hidden, so one made but not placed never shows
//   over the window's top-left corner.

#include "mirobel/settings.h"

#include <QString>
#include <Qt>

#include <functional>
#include <initializer_list>

class QAction;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace platform::data {
class ClientDataSet;
}

namespace mirobel {
class TVertIndexBar;
}

namespace mirobel::records {

// The record windows in the order of the main window's top menus.
enum class RecordKind
{
    Contacts,
    Notes,
    Calendar,
    Mail,
    Calls
};

// Puts the form into the main window's multiple-document area, visible, at its designed size
// with the components its layout does not hold hidden, and applies the stored placement: state 0
// normal with the given bounds, 1 minimised, 2 maximised, any other value leaves the designed size
// at the position the area chooses. From then on closing the window minimises it, and each
// activation of the window runs `activate` (inside the error guard).
QMdiSubWindow *placeRecordWindow(QWidget *form, const QSize &designSize, int state,
                                 const QRect &bounds, std::function<void()> activate);

// The same for a record window, whose activation announces it (FormActivate) and sets its
// command state.
template <typename Form>
QMdiSubWindow *placeRecordWindow(Form *form, const QSize &designSize, int state,
                                 const QRect &bounds)
{
    return placeRecordWindow(static_cast<QWidget *>(form), designSize, state, bounds, [form] {
        form->FormActivate();
        form->updateCommandState();
    });
}

// Makes the form's child window the active one, as the end of its construction does (runs its
// activation); the window keeps its state.
void activateRecordWindow(QWidget *form);

// The activation steps: the window's top menu enabled and the four others disabled, its mode
// item checked and the others unchecked, in the menus' order; panel 0 of the status line;
// the four other windows' tool buttons up, then this window's down.
void announceRecordWindow(RecordKind kind, const QString &statusText);

// "<caption>: <rows the table shows> rec."
QString countStatus(const QString &caption, const platform::data::ClientDataSet *table);

// A control of a command: a button (any widget), an item, or a menu, which is switched together
// with its entry in the menu above it. Its kind is known from its type, so switching one costs
// no look-up: the table events of scrolling switch them all on every move.
class CommandControl
{
public:
    CommandControl(QWidget *widget) : m_widget(widget) {}
    CommandControl(QAction *item) : m_item(item) {}
    CommandControl(QMenu *menu) : m_menu(menu) {}

    void setEnabled(bool enabled) const;

private:
    QWidget *m_widget = nullptr;
    QAction *m_item = nullptr;
    QMenu *m_menu = nullptr;
};

// Enables or disables each of the commands' controls.
void setCommandsEnabled(std::initializer_list<CommandControl> controls, bool enabled);

// The live placement of a record window (its child window's state and bounds).
WindowPlacement recordPlacement(const QWidget *form);

// The panel of the Contacts and Notes windows that holds the folder tree, with the window's grid
// going under the tree, and the tree's context menu with its New and Delete items
// (CreateFolderItem, DeleteFolderItem).
struct FolderPanel
{
    QWidget *panel;
    QTreeWidget *tree;
    QVBoxLayout *layout;
    QMenu *menu;
    QAction *createItem, *deleteItem;
};
FolderPanel makeFolderPanel(QWidget *form, const char *panelName, const char *treeName,
                            const char *menuName);

// The letter bar of the Contacts and Notes windows in its panel along the window's left edge:
// 27 wide, the selected letter red, the bar 45 high until the panel's height sets it.
struct IndexPanel
{
    QWidget *panel;
    TVertIndexBar *bar;
};
IndexPanel makeIndexPanel(QWidget *form, const char *panelName, const char *barName,
                          const QString &letters);

// A splitter between two panes of the Contacts and Notes windows: a 3-pixel handle, neither
// pane collapsed, the second one taking what the splitter gains.
QSplitter *makePaneSplitter(const char *name, Qt::Orientation orientation, QWidget *parent,
                            QWidget *first, QWidget *second);

// The window's row under its tool bar: the letter bar's panel, then the splitter filling the
// rest.
void addIndexedRow(QVBoxLayout *formLayout, QWidget *indexPanel, QSplitter *splitter);

// A tool button of a record window's tool bar: its glyph of GlyphsImageList and its hint.
QToolButton *toolBarButton(QToolBar *bar, const char *name, int glyph, const char *hint);

// An item of a record window's popup menu, with its hint and glyph.
QAction *menuItem(QMenu *menu, const char *name, const char *caption, const char *hint, int glyph);

// The splitter's first pane keeps `size` pixels of width (or height) while the splitter is
// resized, the second pane taking what is left, as a panel aligned to the window's edge; a drag
// of the splitter sets the size kept.
void keepFirstPane(QSplitter *splitter, int size);

// The menu pops up where the widget is right-clicked (or its menu key pressed).
void usePopupMenu(QWidget *widget, QMenu *menu);

// Runs `resized` (inside the error guard) after each resize of the widget.
void onResize(QWidget *widget, std::function<void()> resized);

} // namespace mirobel::records
