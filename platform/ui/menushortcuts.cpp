#include "platform/ui/menushortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace platform::ui {

namespace {

// Walks the items in menu order; `visit` returns true to stop. `usable` tells whether every
// menu above the item is enabled and shown.
template <typename Visit> bool walk(const QList<QAction *> &actions, bool usable, Visit &&visit)
{
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        if (QMenu *menu = action->menu()) {
            const bool open =
                usable && action->isEnabled() && action->isVisible() && menu->isEnabled();
            if (walk(menu->actions(), open, visit))
                return true;
        } else if (visit(action, usable)) {
            return true;
        }
    }
    return false;
}

QKeySequence keyOf(const QKeyEvent *event)
{
    return QKeySequence(event->keyCombination());
}

} // namespace

MenuShortcuts::MenuShortcuts(QMenuBar *menuBar, QWidget *window)
    : QObject(menuBar), m_menuBar(menuBar)
{
    addWindow(window);
    qApp->installEventFilter(this);
}

MenuShortcuts::~MenuShortcuts()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void MenuShortcuts::addWindow(QWidget *window)
{
    // Windows made and freed again (a tool window built at every opening) leave no trace.
    m_windows.removeIf([](const QPointer<QWidget> &own) { return own.isNull(); });
    m_windows.append(window);
}

QAction *MenuShortcuts::itemFor(const QKeySequence &key) const
{
    if (!m_menuBar || key.isEmpty())
        return nullptr;
    QAction *found = nullptr;
    walk(m_menuBar->actions(), true, [&](QAction *action, bool usable) {
        if (usable && action->isEnabled() && action->isVisible() &&
            action->shortcuts().contains(key))
            found = action;
        return found != nullptr;
    });
    return found;
}

void MenuShortcuts::claimShortcuts()
{
    if (!m_menuBar)
        return;
    walk(m_menuBar->actions(), true, [](QAction *action, bool) {
        action->setShortcutContext(Qt::WidgetShortcut);
        return false;
    });
}

bool MenuShortcuts::ownsKeysOf(QObject *receiver) const
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const QWidget *window = widget->window();
    for (const QPointer<QWidget> &own : m_windows)
        if (own && own == window)
            return true;
    return false;
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (!ownsKeysOf(watched))
        return false;
    QAction *item = itemFor(keyOf(keyEvent));
    if (!item)
        return false; // the key goes on as usual
    if (type == QEvent::ShortcutOverride) {
        // Claimed for the key press that follows, before any shortcut or the editor has it.
        event->accept();
        return true;
    }
    item->trigger();
    return true;
}

} // namespace platform::ui
