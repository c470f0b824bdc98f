#pragma once

// A rich edit bound to a rich-text field. The current row's document is shown (Rich Text or
// plain text, by its content) with a fresh undo history and nothing marked; the user's first
// change puts the row in edit (insert on an empty view, as typing does); the document goes into
// the field as Rich Text once per settling of the row, not per keystroke: when the data set
// posts or checks its browse mode, when the editor loses the focus, and before the link is
// given up for another source.

#include "platform/ui/fieldlink.h"

#include <QByteArray>
#include <QPointer>

namespace platform::richtext {
class RichEdit;
}

namespace mirobel::records {

class RichEditLink : public platform::ui::FieldDataLink
{
    Q_OBJECT

public:
    RichEditLink(platform::richtext::RichEdit *editor, platform::data::DataSource *source,
                 const QString &fieldName);

    // Puts the row in edit (insert on an empty view) without reloading the editor; false when
    // the field cannot be written.
    bool edit();
    // The editor's formats were changed by a command: the row goes into edit as after a change
    // of the user, except that an empty view gets no new row for formats alone.
    void formatChanged();
    // Writes the document into the field when it changed since it was shown or last written.
    void writePending();
    // Shows the field's content again, dropping what the editor holds.
    void reload();
    bool pending() const { return m_pending; }

    // While one lives, changes of the editor are not the user's: the caller says what they were.
    class OwnChange
    {
    public:
        explicit OwnChange(RichEditLink *link) : m_link(link) { ++m_link->m_own; }
        ~OwnChange() { --m_link->m_own; }
        OwnChange(const OwnChange &) = delete;
        OwnChange &operator=(const OwnChange &) = delete;

    private:
        RichEditLink *m_link;
    };

protected:
    void showValue(platform::data::Field *field) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userChange();

    QPointer<platform::richtext::RichEdit> m_editor;
    // The field's content that the editor shows (or was written from it).
    QByteArray m_shown;
    // The editor holds changes that are not in the field yet.
    bool m_pending = false;
    // The cursor moved to another row: its content is loaded even when it looks the same, so
    // that the undo history starts afresh.
    bool m_newRow = true;
    int m_own = 0;
};

// Replaces the editor's content by the document (RichEdit::loadFromData) and lets the editor lay
// it out as it is shown, instead of all of it before the call returns.
void loadDocument(platform::richtext::RichEdit *editor, const QByteArray &content);

} // namespace mirobel::records
