#pragma once

// An icon in the notification area in the component pack's manner: inactive until a program
// activates it, a hint, a popup menu, and a double-click report. Single clicks and other
// activations do nothing. Whether the desktop has a notification area at all is
// systemTrayAvailable() (platform/ui/systemtray).

#include <QIcon>
#include <QObject>

class QMenu;
class QSystemTrayIcon;

namespace platform::ui {

class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(const QIcon &icon, QObject *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    QString hint() const;
    void setHint(const QString &hint);
    QMenu *popupMenu() const { return m_popup; }
    void setPopupMenu(QMenu *menu);

signals:
    void OnDblClick();

private:
    QSystemTrayIcon *m_icon;
    QMenu *m_popup = nullptr;
    bool m_active = false;
};

} // namespace platform::ui
