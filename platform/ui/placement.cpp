/*
 * Applies a stored placement: state 0 restores the normal window at the stored position and size,
 * and state 2 maximises it.
 */
#include "platform/ui/placement.h"

#include <QWidget>

namespace platform::ui {

void applyPlacement(QWidget *window, int state, const QRect &bounds)
{
    if (state == 0) {
        window->setWindowState(Qt::WindowNoState);
        window->move(bounds.topLeft());
        window->resize(bounds.size());
    } else if (state == 2) {
        window->setWindowState(Qt::WindowMaximized);
    }
}

} // namespace platform::ui
