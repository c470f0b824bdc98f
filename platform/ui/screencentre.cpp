#include "platform/ui/screencentre.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace platform::ui {

namespace {

// Runs before the window's own show handler (a dialog's would centre it over its owner), once
// the size is final: layouts settle and the style polishes the controls on the way to showing.
class CentreOnFirstShow : public QObject
{
public:
    explicit CentreOnFirstShow(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            if (const QScreen *screen = m_window->screen()) {
                QRect frame = m_window->frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                m_window->move(frame.topLeft());
            }
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void centreWhenShown(QWidget *window)
{
    window->installEventFilter(new CentreOnFirstShow(window));
}

} // namespace platform::ui
