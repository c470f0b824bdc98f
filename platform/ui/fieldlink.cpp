#include "platform/ui/fieldlink.h"

#include <QRegularExpressionValidator>

namespace platform::ui {

using data::ClientDataSet;
using data::DataSetState;
using data::DataSource;
using data::Field;
using data::FieldType;

FieldDataLink::FieldDataLink(DataSource *source, const QString &fieldName, QObject *parent)
    : QObject(parent), m_source(source), m_fieldName(fieldName)
{
    connect(source, &DataSource::dataChanged, this, [this](Field *changed) {
        if (!changed || changed == field())
            load();
    });
    connect(source, &DataSource::stateChanged, this, &FieldDataLink::load);
    connect(source, &DataSource::dataSetReplaced, this, &FieldDataLink::load);
}

Field *FieldDataLink::field() const
{
    ClientDataSet *ds = m_source ? m_source->dataSet() : nullptr;
    return ds ? ds->findField(m_fieldName) : nullptr;
}

void FieldDataLink::load()
{
    if (m_loading)
        return;
    m_loading = true;
    Field *f = field();
    ClientDataSet *ds = f ? f->dataSet() : nullptr;
    const bool hasRow =
        ds && ds->active() && (ds->state() != DataSetState::Browse || ds->currentRow() >= 0);
    showValue(hasRow ? f : nullptr);
    m_loading = false;
}

bool FieldDataLink::store(const QVariant &value)
{
    if (m_loading)
        return false;
    Field *f = field();
    if (!f || f->readOnly() || !f->dataSet()->active())
        return false;
    m_loading = true; // the change notices of our own write must not reload the control
    bool ok = true;
    try {
        f->dataSet()->edit();
        if (value.typeId() == QMetaType::QString)
            f->setAsString(value.toString());
        else
            f->setValue(value);
    } catch (const std::exception &) {
        ok = false;
    }
    m_loading = false;
    return ok;
}

LineEditLink::LineEditLink(QLineEdit *edit, DataSource *source, const QString &fieldName)
    : FieldDataLink(source, fieldName, edit), m_edit(edit)
{
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { store(text); });
    load();
}

void LineEditLink::showValue(Field *field)
{
    if (!m_edit)
        return;
    if (field && field->dataType() == FieldType::String)
        m_edit->setMaxLength(field->size());
    if (field && !field->validChars().isEmpty()) {
        const QString pattern =
            QStringLiteral("[%1]*").arg(QRegularExpression::escape(field->validChars()));
        if (!m_edit->validator() || m_edit->validator()->property("fieldPattern") != pattern) {
            auto *validator = new QRegularExpressionValidator(QRegularExpression(pattern), m_edit);
            validator->setProperty("fieldPattern", pattern);
            m_edit->setValidator(validator);
        }
    }
    m_edit->setText(field ? field->asString() : QString());
    m_edit->setModified(false);
    m_edit->setReadOnly(field && field->readOnly());
}

MemoLink::MemoLink(QPlainTextEdit *memo, DataSource *source, const QString &fieldName)
    : FieldDataLink(source, fieldName, memo), m_memo(memo)
{
    connect(memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading() && m_memo)
            store(m_memo->toPlainText());
    });
    load();
}

void MemoLink::showValue(Field *field)
{
    if (!m_memo)
        return;
    m_memo->setPlainText(field ? field->asString() : QString());
    m_memo->document()->setModified(false);
}

LabelLink::LabelLink(QLabel *label, DataSource *source, const QString &fieldName)
    : FieldDataLink(source, fieldName, label), m_label(label)
{
    label->setTextFormat(Qt::PlainText);
    load();
}

void LabelLink::showValue(Field *field)
{
    if (m_label)
        m_label->setText(field ? field->displayText() : QString());
}

} // namespace platform::ui
