#pragma once

// The frame the five record windows share: a child window of the main window's
// multiple-document area with the stored placement, which closing only minimises and whose
// activation hands the main window's menus, mode items, tool buttons and status line to it;
// the switching of its record commands by row count; and helpers to make its named controls.

#include "mirobel/settings.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QMdiSubWindow;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace platform::data {
class ClientDataSet;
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

// Puts the form into the main window's multiple-document area, visible, at its designed size,
// and applies the stored placement: state 0 normal with the given bounds, 1 minimised,
// 2 maximised, any other value leaves the designed size at the position the area chooses.
// From then on closing the window minimises it, and each activation of the window runs
// `activate` (inside the error guard).
QMdiSubWindow *placeRecordWindow(QWidget *form, const QSize &designSize, int state,
                                 const QRect &bounds, std::function<void()> activate);

// Makes the form's child window the active one, as the end of its construction does (runs its
// activation); the window keeps its state.
void activateRecordWindow(QWidget *form);

// The activation steps: the window's top menu enabled and the four others disabled, its mode
// item checked and the others unchecked, in the menus' order; panel 0 of the status line;
// the four other windows' tool buttons up, then this window's down.
void announceRecordWindow(RecordKind kind, const QString &statusText);

// "<caption>: <rows the table shows> rec."
QString countStatus(const QString &caption, const platform::data::ClientDataSet *table);

// When the table shows no row, disables the named record commands (the form's own controls
// and the main window's menu items); otherwise they keep their state. A name that no control
// bears yet is passed over.
void disableWhenEmpty(const platform::data::ClientDataSet *table, QWidget *form,
                      std::initializer_list<const char *> names);

// The live placement of a record window (its child window's state and bounds).
WindowPlacement recordPlacement(const QWidget *form);

// A tool button or a menu action of the form, known by its name.
QToolButton *namedButton(QWidget *form, const char *name);
QAction *namedAction(QWidget *form, const char *name, const QString &text);

// A named panel of the form holding its named folder tree, read from the folder file with the
// root selected (the Contacts and Notes windows); the window's grid goes under the tree.
struct FolderPanel
{
    QWidget *panel;
    QTreeWidget *tree;
    QVBoxLayout *layout;
};
FolderPanel createFolderPanel(QWidget *form, const char *panelName, const char *treeName,
                              const char *folderFile);

// The height (or width) of the form's named control, or `fallback` when it has none.
int controlHeight(const QWidget *form, const char *name, int fallback);
int controlWidth(const QWidget *form, const char *name, int fallback);

} // namespace mirobel::records
