#pragma once

// An icon in the notification area in the component pack's manner: inactive until a program
// activates it, a hint, a popup menu, and a double-click report. Single clicks and other
// activations do nothing. Whether the desktop has a notification area at all can be forced
// (tests), since a window hidden into a missing one could never be brought back.

#include <QIcon>
#include <QObject>

#include <optional>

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

    // Whether the desktop has a notification area (or what a test forced).
    static bool available();
    // Forces the answer of available(); nullopt asks the desktop again.
    static void forceAvailable(std::optional<bool> available);

signals:
    void OnDblClick();

private:
    QSystemTrayIcon *m_icon;
    QMenu *m_popup = nullptr;
    bool m_active = false;
};

} // namespace platform::ui
