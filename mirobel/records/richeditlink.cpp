#include "mirobel/records/richeditlink.h"

#include "platform/data/clientdataset.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/guard.h"

#include <QEvent>
#include <QScopeGuard>
#include <QTextDocument>

namespace mirobel::records {

using platform::data::ClientDataSet;
using platform::data::DataSource;
using platform::data::Field;

void loadDocument(platform::richtext::RichEdit *editor, const QByteArray &content)
{
    // A document with a null page size is not laid out while it changes; given its size back
    // whole, it is laid out a step at a time from the top as the editor shows it.
    QTextDocument *document = editor->document();
    const QSizeF page = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    const auto restore = qScopeGuard([&] { document->setPageSize(page); });
    editor->loadFromData(content);
}

RichEditLink::RichEditLink(platform::richtext::RichEdit *editor, DataSource *source,
                           const QString &fieldName)
    : FieldDataLink(source, fieldName), m_editor(editor)
{
    connect(source, &DataSource::scrolled, this, [this] { m_newRow = true; });
    connect(source, &DataSource::dataSetReplaced, this, [this] { m_newRow = true; });
    // Inside the data set's post: an error goes to the post's caller.
    connect(source, &DataSource::updateRecord, this, &RichEditLink::writePending);
    connect(editor, &QTextEdit::textChanged, this, &RichEditLink::userChange);
    editor->installEventFilter(this);
    load();
}

void RichEditLink::showValue(Field *field)
{
    if (m_own || !m_editor)
        return;
    const QByteArray content = field ? field->asBytes() : QByteArray();
    // The notices after our own post bring back what the editor already shows.
    if (!m_newRow && !m_pending && content == m_shown)
        return;
    m_newRow = false;
    m_pending = false;
    m_shown = content;
    // A document the editor refuses (too large) is said, and the row is not touched.
    platform::ui::guard([&] { loadDocument(m_editor, content); });
}

void RichEditLink::reload()
{
    m_newRow = true;
    m_pending = false;
    load();
}

bool RichEditLink::edit()
{
    Field *f = field();
    if (!f || f->readOnly() || !f->dataSet()->active())
        return false;
    ClientDataSet *table = f->dataSet();
    if (!table->editing()) {
        const OwnChange own(this);
        table->edit();
        // A row inserted for the editor's content: the editor keeps it.
        m_newRow = false;
    }
    return true;
}

void RichEditLink::userChange()
{
    if (m_own || loading() || !m_editor)
        return;
    platform::ui::guard([this] {
        if (edit())
            m_pending = true;
    });
}

void RichEditLink::formatChanged()
{
    const Field *f = field();
    if (!f || f->dataSet()->isEmpty())
        return;
    if (edit())
        m_pending = true;
}

void RichEditLink::writePending()
{
    if (!m_pending || !m_editor)
        return;
    Field *f = field();
    if (!f || !f->dataSet()->editing()) {
        m_pending = false;
        return;
    }
    const QByteArray rtf = m_editor->rtf();
    {
        const OwnChange own(this);
        f->setAsBytes(rtf);
    }
    m_pending = false;
    m_shown = rtf;
}

bool RichEditLink::eventFilter(QObject *watched, QEvent *event)
{
    // Only the editor is watched. While it is being destroyed it is a plain widget that still
    // loses the focus: nothing is written then.
    if (event->type() == QEvent::FocusOut && qobject_cast<platform::richtext::RichEdit *>(watched))
        platform::ui::guard([this] { writePending(); });
    return false;
}

} // namespace mirobel::records
