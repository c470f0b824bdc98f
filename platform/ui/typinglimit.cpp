#include "platform/ui/typinglimit.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace platform::ui {

namespace {

class TypingLimit : public QValidator
{
public:
    TypingLimit(QLineEdit *edit, int maxChars)
        : QValidator(edit), m_edit(edit), m_max(maxChars), m_before(edit->text())
    {}

    // Never Invalid: the line edit would then stop refusing later changes until the text is
    // valid again. A change that grows the text too far keeps as much of what it inserted as
    // fits, none of it for a typed character.
    State validate(QString &input, int &pos) const override
    {
        // setText() leaves the edit unmodified: the program's text is taken as it is.
        const qsizetype room = std::max<qsizetype>(m_max, m_before.size());
        if (!m_edit->isModified() || input.size() <= room) {
            m_before = input;
            return Acceptable;
        }
        // What the change inserted: the part between what it kept at both ends.
        qsizetype head = 0;
        const qsizetype shorter = std::min(input.size(), m_before.size());
        while (head < shorter && input[head] == m_before[head])
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               input[input.size() - 1 - tail] == m_before[m_before.size() - 1 - tail])
            ++tail;
        const qsizetype inserted = input.size() - head - tail;
        const qsizetype kept = std::max<qsizetype>(0, room - (input.size() - inserted));
        input = input.left(head) + input.mid(head, kept) + input.right(tail);
        pos = int(head + kept);
        m_before = input;
        return Acceptable;
    }

private:
    QLineEdit *m_edit;
    int m_max;
    // The text as it stood after the last change that was let through.
    mutable QString m_before;
};

} // namespace

void limitTyping(QLineEdit *edit, int maxChars)
{
    edit->setValidator(new TypingLimit(edit, maxChars));
}

} // namespace platform::ui
