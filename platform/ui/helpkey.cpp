/*
 * Handles F1 for the whole application through one event filter on qApp. Help contexts are stored
 * as a dynamic widget property and looked up from the pressed widget towards its window.
 */
#include "platform/ui/helpkey.h"

#include "platform/os/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr const char *Property = "HelpContext";

class HelpKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only F1 without modifiers is taken; any other event passes on unchanged.
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->keyCombination() != QKeyCombination(Qt::Key_F1))
            return false;
        const int context = helpContextOf(qobject_cast<QWidget *>(watched));
        if (context <= 0)
            return false;
        platform::os::help::showContext(context);
        return true;
    }
};

} // namespace

void setHelpContext(QWidget *widget, int context)
{
    widget->setProperty(Property, context);
}

int helpContextOf(const QWidget *widget)
{
    // The walk stops after the window, so a dialog never inherits its owner's context.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        const int context = widget->property(Property).toInt();
        if (context > 0)
            return context;
    }
    return 0;
}

void installHelpKey()
{
    // The QPointer clears when the filter dies with the application object, so a later application
    // can install its own.
    static QPointer<HelpKey> filter;
    if (filter || !qApp)
        return;
    filter = new HelpKey(qApp);
    qApp->installEventFilter(filter);
}

} // namespace platform::ui
