/*
 * Ties one named field of a data source to a line edit, a plain-text memo or a label.
 * FieldDataLink reloads on the source's data, state and data-set signals and looks the field up by
 * name each time. It also guards loads and its own writes with one flag, so a control's change
 * notice during a load is not written back and a write does not reload the control. Each subclass
 * only turns a field, or null for no row, into what its control shows, and passes user edits to
 * store().
 */
#include "platform/ui/fieldlink.h"

#include "platform/os/codepage.h"

namespace platform::ui {

using data::ClientDataSet;
using data::DataSetState;
using data::DataSource;
using data::Field;
using data::FieldType;

FieldDataLink::FieldDataLink(DataSource *source, const QString &fieldName, QObject *parent)
    : QObject(parent), m_source(source), m_fieldName(fieldName)
{
    // A null field means the whole row changed, so every link reloads; otherwise only the link of
    // that field does.
    connect(source, &DataSource::dataChanged, this, [this](Field *changed) {
        if (!changed || changed == field())
            load();
    });
    connect(source, &DataSource::stateChanged, this, &FieldDataLink::load);
    connect(source, &DataSource::dataSetReplaced, this, &FieldDataLink::load);
}

Field *FieldDataLink::field() const
{
    // Resolved by name on each call, so a replaced data set or a destroyed source (the QPointer
    // turns null) is picked up without rebinding.
    ClientDataSet *ds = m_source ? m_source->dataSet() : nullptr;
    return ds ? ds->findField(m_fieldName) : nullptr;
}

void FieldDataLink::load()
{
    // A load that starts while another load or a write is running is dropped; store() checks the
    // same flag.
    if (m_loading)
        return;
    m_loading = true;
    Field *f = field();
    ClientDataSet *ds = f ? f->dataSet() : nullptr;
    // In Browse a row exists only at currentRow() >= 0; in any other state the row being edited or
    // inserted is shown even when currentRow() is -1.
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
    // Refused before touching the table: no field, a read-only field or an inactive data set
    // return false without calling edit().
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
        // A refused edit() or a rejected value gives false; the flag is still cleared below, so
        // later loads run.
        ok = false;
    }
    m_loading = false;
    return ok;
}

LineEditLink::LineEditLink(QLineEdit *edit, DataSource *source, const QString &fieldName)
    : FieldDataLink(source, fieldName, edit), m_edit(edit)
{
    // textEdited fires only for user typing, not for setText in showValue, so loading a row writes
    // nothing.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { store(text); });
    load();
}

FieldTextValidator::FieldTextValidator(const data::Field &field, Conversion storedText,
                                       QObject *parent)
    : QValidator(parent), m_validChars(field.validChars()), m_width(widthOf(field)),
      m_storedText(std::move(storedText))
{}

int FieldTextValidator::widthOf(const data::Field &field)
{
    return field.dataType() == FieldType::String ? field.size() : 0;
}

bool FieldTextValidator::sameLimitsAs(const data::Field &field) const
{
    return m_validChars == field.validChars() && m_width == widthOf(field);
}

// Characters are checked first, then the byte length of the text as stored. Example: width 10 and
// six characters that each encode to two bytes give 12 > 10, so the text is Invalid. An empty
// character list or a width of 0 skips that check.
QValidator::State FieldTextValidator::validate(QString &input, int &) const
{
    if (!m_validChars.isEmpty())
        for (QChar c : input)
            if (!m_validChars.contains(c))
                return Invalid;
    if (m_width > 0 &&
        os::codepage::fromUnicode(m_storedText ? m_storedText(input) : input).size() > m_width)
        return Invalid;
    return Acceptable;
}

void LineEditLink::showValue(Field *field)
{
    if (!m_edit)
        return;
    // The field's limits hold on an empty view too, where the first typed character inserts.
    const Field *limits = this->field();
    // The argument is null without a row, so the limits come from the link's own field lookup.
    const int width = limits && limits->dataType() == FieldType::String ? limits->size() : 0;
    if (limits && limits->dataType() == FieldType::String)
        m_edit->setMaxLength(width);
    if (limits && (width > 0 || !limits->validChars().isEmpty())) {
        auto *current = dynamic_cast<const FieldTextValidator *>(m_edit->validator());
        // A validator is replaced only when the limits differ, and the old one is deleted after
        // the new one is set, so the edit never holds a freed pointer.
        if (!current || !current->sameLimitsAs(*limits)) {
            m_edit->setValidator(new FieldTextValidator(*limits, nullptr, m_edit));
            delete current;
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
        // setPlainText in showValue emits textChanged, so the change is ignored while loading.
        if (!loading() && m_memo)
            store(m_memo->toPlainText());
    });
    load();
}

namespace {

// Wrapping at word boundaries lays out a line that has none in quadratic time: a megabyte
// without a space would take the memo most of a minute.
constexpr qsizetype MaxWordLength = 1024;

bool holdsLongWord(const QString &text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.unicode() <= ' ' || c.isSpace())
            run = 0;
        else if (++run > MaxWordLength)
            return true;
    }
    return false;
}

} // namespace

void MemoLink::showValue(Field *field)
{
    if (!m_memo)
        return;
    const QString text = field ? field->asString() : QString();
    // The size test is a cheap shortcut: a text of at most 1024 characters cannot hold a longer
    // run.
    const bool longWord = text.size() > MaxWordLength && holdsLongWord(text);
    // Wrapping anywhere comes before a text with a long word and goes after it: the memo is
    // never laid out again by words while it holds one.
    if (longWord)
        m_memo->setWordWrapMode(QTextOption::WrapAnywhere);
    m_memo->setPlainText(text);
    // Word wrapping comes back only when the memo was on WrapAnywhere; any other mode is left as
    // set.
    if (!longWord && m_memo->wordWrapMode() == QTextOption::WrapAnywhere)
        m_memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_memo->document()->setModified(false);
}

LabelLink::LabelLink(QLabel *label, DataSource *source, const QString &fieldName,
                     std::function<QString(const QString &)> shownText)
    : FieldDataLink(source, fieldName, label), m_label(label), m_shownText(std::move(shownText))
{
    label->setTextFormat(Qt::PlainText);
    load();
}

void LabelLink::showValue(Field *field)
{
    if (!m_label)
        return;
    // A memo's display text is only its placeholder: a label shows the memo's own text.
    QString text;
    if (field)
        text = data::isBlobType(field->dataType()) ? field->asString() : field->displayText();
    m_label->setText(m_shownText ? m_shownText(text) : text);
}

} // namespace platform::ui
