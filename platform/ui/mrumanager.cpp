/*
 * Keeps the recent-path list and mirrors it into a menu. Every change to the list, the capacity or
 * the menu calls rebuildMenu(), which discards all entry actions and makes new ones in list order.
 * The separator is made once per menu and hidden while the list is empty, and each entry emits
 * OnClick with the path it was built with.
 */
#include "platform/ui/mrumanager.h"

#include <QAction>
#include <QMenu>

namespace platform::ui {

QString mruCaption(int number, const QString &path)
{
    QString shown = path;
    // A doubled '&' shows as one literal '&'; number 2 and path "A&B" give "&2 A&&B".
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

MRUManager::MRUManager(QObject *parent) : QObject(parent) {}

void MRUManager::setCapacity(int capacity)
{
    // A negative capacity counts as zero, after which add() keeps nothing.
    m_capacity = std::max(0, capacity);
    while (m_strings.size() > m_capacity)
        m_strings.removeLast();
    rebuildMenu();
}

void MRUManager::setRecentMenu(QMenu *menu)
{
    if (m_menu) {
        for (QAction *item : std::as_const(m_items))
            m_menu->removeAction(item);
        m_menu->removeAction(m_separator);
    }
    // rebuildMenu() makes a new separator at the end of the new menu.
    delete m_separator;
    m_separator = nullptr;
    m_menu = menu;
    rebuildMenu();
}

void MRUManager::add(const QString &path)
{
    if (path.isEmpty() || m_capacity == 0)
        return;
    // Removing before prepending moves a listed path to the top instead of listing it twice.
    m_strings.removeAll(path);
    m_strings.prepend(path);
    while (m_strings.size() > m_capacity)
        m_strings.removeLast();
    rebuildMenu();
}

void MRUManager::clear()
{
    m_strings.clear();
    rebuildMenu();
}

void MRUManager::rebuildMenu()
{
    // An entry may be rebuilt from its own click: it goes once the click is over.
    for (QAction *item : std::as_const(m_items)) {
        if (m_menu)
            m_menu->removeAction(item);
        item->deleteLater();
    }
    m_items.clear();
    if (!m_menu)
        return;
    if (!m_separator) {
        m_separator = new QAction(this);
        m_separator->setSeparator(true);
        m_menu->addAction(m_separator);
    }
    m_separator->setVisible(!m_strings.isEmpty());
    for (int i = 0; i < m_strings.size(); ++i) {
        auto *item = new QAction(mruCaption(i + 1, m_strings[i]), this);
        item->setObjectName(QStringLiteral("MRUItem%1").arg(i));
        const QString path = m_strings[i];
        connect(item, &QAction::triggered, this, [this, path] { emit OnClick(path); });
        m_menu->addAction(item);
        m_items.append(item);
    }
}

} // namespace platform::ui
