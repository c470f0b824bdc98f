#pragma once

// What the five record windows share until their frame is built: a child window of the main
// window's multiple-document area with the stored placement, and helpers to make the named
// controls that the main window's table events switch.

#include "mirobel/settings.h"

#include <QString>

class QAction;
class QMdiSubWindow;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace mirobel::records {

// Puts the form into the main window's multiple-document area, visible, and applies the
// stored placement: state 0 normal with the given bounds, 1 minimised, 2 maximised, any other
// value leaves the position the area chose.
QMdiSubWindow *placeRecordWindow(QWidget *form, int state, const QRect &bounds);

// The live placement of a record window (its child window's state and bounds).
WindowPlacement recordPlacement(const QWidget *form);

// A tool button or a menu action of the form, known by its name.
QToolButton *namedButton(QWidget *form, const char *name);
QAction *namedAction(QWidget *form, const char *name, const QString &text);

// A named panel of the form holding its named folder tree, read from the folder file with the
// root selected (the Contacts and Notes windows).
struct FolderPanel
{
    QWidget *panel;
    QTreeWidget *tree;
};
FolderPanel folderPanel(QWidget *form, const char *panelName, const char *treeName,
                        const char *folderFile);

// The height (or width) of the form's named control, or `fallback` when it has none.
int controlHeight(const QWidget *form, const char *name, int fallback);
int controlWidth(const QWidget *form, const char *name, int fallback);

} // namespace mirobel::records
