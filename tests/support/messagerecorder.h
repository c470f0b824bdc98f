#pragma once

// Records every message box the code under test shows and answers it from a script, so that no
// test blocks on a real box. Installed for the recorder's lifetime; the handler before it comes
// back afterwards.

#include "platform/ui/messagebox.h"

#include <deque>
#include <optional>
#include <ostream>
#include <vector>

namespace testsupport {

struct RecordedBox
{
    QString text;
    QString title;
    platform::ui::MessageIcon icon;
    QList<int> buttons;
    int defaultButton;
};

class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    // Queues answers, used in order, one a box.
    void answer(std::initializer_list<int> answers);
    // The answer once the queue is empty; without one, the box's default button.
    void setDefaultAnswer(int answer) { m_defaultAnswer = answer; }

    const std::vector<RecordedBox> &boxes() const { return m_boxes; }
    // The only box shown; fails the test when there was not exactly one.
    const RecordedBox &single() const;
    void clear() { m_boxes.clear(); }

private:
    int handle(const platform::ui::MessageBoxRequest &request);

    std::vector<RecordedBox> m_boxes;
    std::deque<int> m_answers;
    std::optional<int> m_defaultAnswer;
    platform::ui::MessageBoxHandler m_previous;
};

// Readable names in failure messages.
const char *iconName(platform::ui::MessageIcon icon);

} // namespace testsupport

namespace platform::ui {

// gtest prints a box's icon by its name.
inline void PrintTo(MessageIcon icon, std::ostream *os)
{
    *os << testsupport::iconName(icon);
}

} // namespace platform::ui
