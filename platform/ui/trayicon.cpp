/*
 * Wraps a QSystemTrayIcon owned as a child object: hint and popup menu pass straight through to
 * it, while the active flag and the menu pointer are kept here for the getters.
 */
#include "platform/ui/trayicon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace platform::ui {

TrayIcon::TrayIcon(const QIcon &icon, QObject *parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(icon, this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Every other reason, a single click included, is dropped, so OnDblClick is the
                // only activation the wrapper reports.
                if (reason == QSystemTrayIcon::DoubleClick)
                    emit OnDblClick();
            });
}

void TrayIcon::setActive(bool active)
{
    m_active = active;
    m_icon->setVisible(active);
}

QString TrayIcon::hint() const
{
    return m_icon->toolTip();
}

void TrayIcon::setHint(const QString &hint)
{
    m_icon->setToolTip(hint);
}

void TrayIcon::setPopupMenu(QMenu *menu)
{
    m_popup = menu;
    m_icon->setContextMenu(menu);
}

} // namespace platform::ui
