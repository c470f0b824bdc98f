/*
 * Binds a DateEdit to one field through a FieldDataLink subclass. showValue copies the field into
 * the edit, and two signal handlers write back. Picked dates and finished typed dates go out
 * through dateChanged. An edited text that is empty stores null, and one that reads as no date
 * reloads the field.
 */
#include "platform/ui/dbdateedit.h"

#include "platform/ui/fieldlink.h"

#include <QLineEdit>

namespace platform::ui {

class DBDateEdit::Link : public FieldDataLink
{
public:
    Link(DBDateEdit *edit, data::DataSource *source, const QString &fieldName)
        : FieldDataLink(source, fieldName, edit), m_edit(edit)
    {}

protected:
    void showValue(data::Field *field) override
    {
        // A missing or null field empties the edit.
        if (field && !field->isNull())
            m_edit->setDate(field->asDate());
        else
            m_edit->clear();
        // Reset so that an editingFinished after a load isn't taken for the user's change.
        m_edit->lineEdit()->setModified(false);
        m_edit->lineEdit()->setReadOnly(field && field->readOnly());
    }

private:
    DBDateEdit *m_edit;
};

DBDateEdit::DBDateEdit(QWidget *parent) : DateEdit(parent)
{
    connect(this, &DateEdit::dateChanged, this, [this](QDate date) {
        if (m_link)
            m_link->store(date);
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_link || !lineEdit()->isModified())
            return;
        lineEdit()->setModified(false);
        // An empty text stores null, and then, since it reads as no date, the field is loaded
        // again.
        if (lineEdit()->text().trimmed().isEmpty())
            m_link->store(QVariant());
        if (!typedDate().isValid())
            m_link->load();
    });
}

DBDateEdit::~DBDateEdit() = default;

void DBDateEdit::setDataSource(data::DataSource *source, const QString &fieldName)
{
    // Any previous link goes first, and the new one is loaded at once so the edit shows its field.
    delete m_link;
    m_link = new Link(this, source, fieldName);
    m_link->load();
}

} // namespace platform::ui
