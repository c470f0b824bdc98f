/*
 * Sounds the beep through the installed handler when one is set, else through QApplication::beep.
 * The handler is kept in a function-local static.
 */
#include "platform/ui/beep.h"

#include <QApplication>

#include <utility>

namespace platform::ui {

namespace {

BeepHandler &handler()
{
    static BeepHandler h;
    return h;
}

} // namespace

void beep()
{
    if (handler())
        handler()();
    else
        QApplication::beep();
}

BeepHandler setBeepHandler(BeepHandler h)
{
    return std::exchange(handler(), std::move(h));
}

} // namespace platform::ui
