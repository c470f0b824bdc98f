#pragma once

// The shortcuts of a main menu. Several items may share a key (the Move items of each window's
// menu), which Qt's own shortcut map treats as ambiguous and drops: here a key goes to the
// first item in menu order that carries it and can run now (it and every menu above it enabled
// and shown), so the menu that is switched on has the key; it does nothing when no such item
// carries it.
//
// The keys work in the given windows while no pop-up or modal dialog is up, also while a text
// editor has the focus: the menu has the key first, as the desktop's menus do. The items keep
// their shortcuts for the menus to show, limited to the open menu itself, so that Qt fires
// none of them on its own.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

namespace platform::ui {

class MenuShortcuts : public QObject
{
    Q_OBJECT
public:
    // Dispatches the shortcuts of the menu bar's items for keys pressed in `window`.
    MenuShortcuts(QMenuBar *menuBar, QWidget *window);
    ~MenuShortcuts() override;

    // Another window whose keys reach the menu (a tool window of the program).
    void addWindow(QWidget *window);

    // The item a key goes to: the first in menu order with the key that is enabled and shown,
    // under menus that are; null when there is none.
    QAction *itemFor(const QKeySequence &key) const;

    // Limits the shortcuts of every item to its own open menu (call after the menus are built).
    void claimShortcuts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ownsKeysOf(QObject *receiver) const;

    QPointer<QMenuBar> m_menuBar;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace platform::ui
