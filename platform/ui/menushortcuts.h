#pragma once

// The shortcuts of a main menu, looked up the way the desktop's menus do: a key goes to the
// first item that carries it, in menu order, and does nothing when that item, or a menu above
// it, is disabled or hidden. Several items may share a key (the first one wins), which Qt's
// own shortcut map treats as ambiguous and drops.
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

    // The item a key goes to: the first with the key in menu order; null when there is none or
    // when it or a menu above it is disabled or hidden.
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
