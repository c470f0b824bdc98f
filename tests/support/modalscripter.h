#pragma once

// Stands in for the user in modal dialogs: each dialog runModal() shows takes the next queued
// step, which may fill fields and accept or reject it. A dialog with no step left fails the
// test and is rejected. Installed for the scripter's lifetime.

#include "platform/ui/modalrunner.h"

#include <QDialog>
#include <QStringList>

#include <deque>

namespace testsupport {

class ModalScripter
{
public:
    ModalScripter();
    ~ModalScripter();
    ModalScripter(const ModalScripter &) = delete;
    ModalScripter &operator=(const ModalScripter &) = delete;

    // The next dialog shown runs this step.
    void then(platform::ui::ModalScript step);
    void thenAccept();
    void thenReject();

    // objectNames of the dialogs shown, in order.
    const QStringList &shown() const { return m_shown; }
    // Steps not used yet.
    size_t pending() const { return m_steps.size(); }

private:
    void run(QDialog *dialog);

    std::deque<platform::ui::ModalScript> m_steps;
    QStringList m_shown;
    platform::ui::ModalScript m_previous;
};

} // namespace testsupport
