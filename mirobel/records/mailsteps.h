#pragma once

// How the Mail window follows its POP3 and SMTP clients. A client's events are not handled
// inside the client's own socket handlers: each is posted and run from the event loop, in the
// order the events came, so that a box a handler opens (with its own loop, in which the clients
// go on) never runs inside a client. A command awaits one answer of a client at a time.

#include "platform/ui/guard.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <utility>

namespace mirobel::records {

class PostedSteps : public QObject
{
public:
    // Runs the step from the event loop, after the steps posted before it.
    void post(std::function<void()> step)
    {
        m_steps.push_back(std::move(step));
        if (!m_scheduled) {
            m_scheduled = true;
            QMetaObject::invokeMethod(
                this, [this] { run(); }, Qt::QueuedConnection);
        }
    }

private:
    void run()
    {
        m_scheduled = false;
        if (m_running) // a box of a step runs its loop: the step's own run goes on afterwards
            return;
        m_running = true;
        while (!m_steps.empty()) {
            std::function<void()> step = std::move(m_steps.front());
            m_steps.pop_front();
            platform::ui::guard(step);
        }
        m_running = false;
    }

    std::deque<std::function<void()>> m_steps;
    bool m_scheduled = false, m_running = false;
};

// The answer a command awaits of a client: its request's success (an empty error) or failure
// (the failure's text). An answer nobody awaits is dropped.
class ClientAnswer
{
public:
    void await(std::function<void(const QString &error)> then) { m_then = std::move(then); }
    void give(const QString &error)
    {
        if (auto then = std::exchange(m_then, nullptr))
            then(error);
    }

private:
    std::function<void(const QString &error)> m_then;
};

} // namespace mirobel::records
