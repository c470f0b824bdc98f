/*
 * Installs a modal hook that records each dialog's objectName and runs the next queued step on it,
 * and restores the previous hook on destruction.
 */
#include "tests/support/modalscripter.h"

#include <gtest/gtest.h>

namespace testsupport {

ModalScripter::ModalScripter()
{
    m_previous = platform::ui::setModalScript([this](QDialog *dialog) { run(dialog); });
}

ModalScripter::~ModalScripter()
{
    platform::ui::setModalScript(std::move(m_previous));
}

void ModalScripter::then(platform::ui::ModalScript step)
{
    m_steps.push_back(std::move(step));
}

void ModalScripter::thenAccept()
{
    then([](QDialog *dialog) { dialog->accept(); });
}

void ModalScripter::thenReject()
{
    then([](QDialog *dialog) { dialog->reject(); });
}

void ModalScripter::run(QDialog *dialog)
{
    m_shown << dialog->objectName();
    if (m_steps.empty()) {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->objectName().toStdString() << "\"";
        return;
    }
    // The step is moved out and popped before it runs, so a step that opens another modal dialog
    // hands that dialog to the next step rather than to itself.
    const auto step = std::move(m_steps.front());
    m_steps.pop_front();
    step(dialog);
}

} // namespace testsupport
