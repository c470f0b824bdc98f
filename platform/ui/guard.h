#pragma once

// No exception crosses the event loop: every command handler runs inside guard(), which shows
// whatever it throws in the application's default error box (program title, stop icon).

#include "platform/ui/application.h"

#include <QObject>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace platform::ui {

// Text of the default error box for an exception that is not a std::exception.
QString unknownErrorText();

// Runs the handler; returns false when it threw (the error was shown).
template <typename Handler> bool guard(Handler &&handler) noexcept
{
    try {
        std::invoke(std::forward<Handler>(handler));
        return true;
    } catch (const std::exception &error) {
        Application().ShowException(error);
    } catch (...) {
        Application().ShowException(unknownErrorText());
    }
    return false;
}

namespace detail {

// Calls a handler with the signal's arguments when it takes them, else with none.
template <typename Handler, typename... Args> void invokeHandler(Handler &handler, Args &&...args)
{
    if constexpr (std::invocable<Handler &, Args...>)
        std::invoke(handler, std::forward<Args>(args)...);
    else
        std::invoke(handler);
}

} // namespace detail

// connect() whose slot runs inside guard(). The handler is a callable taking the signal's
// arguments or none.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, const QObject *context,
                                       Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [handler = std::move(handler)](auto &&...args) mutable {
                                guard([&] { detail::invokeHandler(handler, args...); });
                            });
}

// The same for a member function of the receiver (a form's handler such as
// TMainForm::MMExitItemClick), taking the signal's arguments or none.
template <typename Sender, typename Signal, typename Receiver, typename Result,
          typename... HandlerArgs>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver,
                                       Result (Receiver::*method)(HandlerArgs...))
{
    return connectGuarded(sender, signal, receiver, [receiver, method](auto &&...args) {
        if constexpr (sizeof...(HandlerArgs) == 0)
            (receiver->*method)();
        else
            (receiver->*method)(args...);
    });
}

} // namespace platform::ui
