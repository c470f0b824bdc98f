/*
 * Installs a message-box handler that records each request and returns a scripted button, and
 * restores the previous handler on destruction. Replies come from the queued answers first, then
 * from the default answer, then from the box's own default button.
 */
#include "tests/support/messagerecorder.h"

#include "tests/support/components.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace testsupport {

MessageBoxRecorder::MessageBoxRecorder()
{
    // The lambda captures this, so the recorder must stay alive while it is installed; the
    // destructor reinstates the earlier handler.
    m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) { return handle(r); });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    setMessageBoxHandler(std::move(m_previous));
}

void MessageBoxRecorder::answer(std::initializer_list<int> answers)
{
    m_answers.insert(m_answers.end(), answers);
}

const RecordedBox &MessageBoxRecorder::single() const
{
    if (m_boxes.size() != 1)
        failAndThrow(
            QStringLiteral("expected exactly one message box, got %1").arg(m_boxes.size()));
    return m_boxes.front();
}

int MessageBoxRecorder::handle(const MessageBoxRequest &request)
{
    m_boxes.push_back({request.text, request.caption, request.icon(), request.buttons(),
                       request.defaultButton()});
    // Example: with answers {2} queued and default answer 1, the first box gets 2 and every later
    // box gets 1.
    int reply = m_defaultAnswer.value_or(request.defaultButton());
    if (!m_answers.empty()) {
        reply = m_answers.front();
        m_answers.pop_front();
    }
    // A reply that is not one of the box's buttons is still returned; the check only marks the
    // test as failed.
    EXPECT_TRUE(request.buttons().contains(reply))
        << "scripted answer " << reply << " is not a button of the box \""
        << request.text.toStdString() << "\"";
    return reply;
}

const char *iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return "stop";
    case MessageIcon::Question:
        return "question";
    case MessageIcon::Warning:
        return "warning";
    case MessageIcon::Information:
        return "information";
    case MessageIcon::None:
        break;
    }
    return "none";
}

} // namespace testsupport
