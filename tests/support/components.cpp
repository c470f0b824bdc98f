#include "tests/support/components.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport {

void failAndThrow(const QString &message)
{
    ADD_FAILURE() << message.toStdString();
    throw std::runtime_error(message.toStdString());
}

namespace {

// The control a focus widget belongs to: the control it takes the focus for (as its focus
// proxy), else itself or its nearest named ancestor (Qt names the widgets it makes inside its
// own controls "qt_...").
QString controlName(const QWidget *widget)
{
    while (widget->parentWidget() && widget->parentWidget()->focusProxy() == widget)
        widget = widget->parentWidget();
    for (; widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            return widget->objectName();
    return {};
}

} // namespace

QStringList tabOrder(const QWidget *window)
{
    // The widgets Tab stops at, as QWidget::focusNextPrevChild picks them.
    QStringList names;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled() ||
            !w->isVisibleTo(window) || w->focusProxy() || w->isWindow())
            continue;
        const QString name = controlName(w);
        if (names.isEmpty() || names.last() != name)
            names << name;
    }
    return names;
}

} // namespace testsupport
