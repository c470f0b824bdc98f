/*
 * Finds, names and describes embedded objects in a RichEdit and builds its object and paste
 * dialogs. selectedObject finds the first object in the selection, and objectClass reads its class
 * name from the raw RTF group that the image format carries; ObjectPropertiesDialog shows both.
 * PasteSpecialDialog keeps the edit's paste formats in a list parallel to their shown names, and
 * chosenFormat maps the chosen name back to a format.
 */
#include "platform/richtext/objectdialogs.h"

#include "platform/richtext/textformat.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace platform::richtext {

std::optional<QTextImageFormat> selectedObject(const RichEdit *edit)
{
    const QTextCursor c = edit->textCursor();
    QTextCursor probe(edit->document());
    // An empty selection runs no iteration and yields nullopt; otherwise the first marked object
    // in document order wins.
    for (int pos = c.selectionStart(); pos < c.selectionEnd(); ++pos) {
        if (edit->document()->characterAt(pos) != QChar::ObjectReplacementCharacter)
            continue;
        // A cursor's charFormat is that of the character before its position, so placing the probe
        // at pos + 1 reads the format of the character at pos.
        probe.setPosition(pos + 1);
        const QTextCharFormat f = probe.charFormat();
        if (f.boolProperty(ObjectProperty) && f.isImageFormat())
            return f.toImageFormat();
    }
    return std::nullopt;
}

QString objectClass(const QByteArray &rawGroup)
{
    // {\*\objclass Name} inside the \object group.
    const QByteArray key = "\\objclass";
    // Only the first occurrence is read; a group without it gives an empty name.
    const qsizetype at = rawGroup.indexOf(key);
    if (at < 0)
        return {};
    qsizetype start = at + key.size();
    while (start < rawGroup.size() && rawGroup[start] == ' ')
        ++start;
    qsizetype end = start;
    // The name ends at a brace or the next control word and is capped at 256 bytes. For example,
    // "{\*\objclass Paint.Picture}" skips the space after the key and stops at '}', giving
    // "Paint.Picture".
    while (end < rawGroup.size() && end - start < 256 && rawGroup[end] != '}' &&
           rawGroup[end] != '\\' && rawGroup[end] != '{')
        ++end;
    // Latin-1 maps each byte to one character, so any bytes decode; trimmed() drops trailing
    // blanks the scan kept.
    return QString::fromLatin1(rawGroup.mid(start, end - start)).trimmed();
}

InsertObjectDialog::InsertObjectDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InsertObjectDialog"));
    setWindowTitle(tr("Insert Object"));
    auto *types = new QListWidget(this);
    types->setObjectName(QStringLiteral("ObjectTypes"));
    auto *note = new QLabel(tr("No object types are installed. Pictures can be inserted with "
                               "Insert, Picture."),
                            this);
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The list gets no items, OK stays disabled and accepted is never connected, so only Cancel
    // closes the dialog.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Object &Type:"), this));
    layout->addWidget(types);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

ObjectPropertiesDialog::ObjectPropertiesDialog(const QTextImageFormat &object, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ObjectPropertiesDialog"));
    setWindowTitle(tr("Object Properties"));
    QString cls = objectClass(object.property(RawGroupProperty).toByteArray());
    if (cls.isEmpty())
        cls = tr("Unknown");
    auto *classLabel = new QLabel(cls, this);
    classLabel->setObjectName(QStringLiteral("ObjectClass"));
    // Shown size in points: the document is laid out at 96 pixels an inch.
    const int w = qRound(object.width() * 72.0 / 96.0), h = qRound(object.height() * 72.0 / 96.0);
    auto *sizeLabel = new QLabel(tr("%1 x %2 pt").arg(w).arg(h), this);
    sizeLabel->setObjectName(QStringLiteral("ObjectSize"));
    auto *form = new QFormLayout;
    form->addRow(tr("Type:"), classLabel);
    form->addRow(tr("Size:"), sizeLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PasteSpecialDialog::PasteSpecialDialog(const RichEdit *edit, QWidget *parent)
    : QInputDialog(parent), m_formats(edit->pasteFormats())
{
    setObjectName(QStringLiteral("PasteSpecialDialog"));
    setWindowTitle(tr("Paste Special"));
    setLabelText(tr("As:"));
    // Each format appends exactly one name, so m_names[i] names m_formats[i]; chosenFormat relies
    // on this.
    for (RichEdit::PasteFormat f : m_formats) {
        switch (f) {
        case RichEdit::PasteFormat::RichText:
            m_names << tr("Rich Text Format");
            break;
        case RichEdit::PasteFormat::Html:
            m_names << tr("HTML Format");
            break;
        case RichEdit::PasteFormat::Text:
            m_names << tr("Unformatted Text");
            break;
        case RichEdit::PasteFormat::Image:
            m_names << tr("Picture");
            break;
        }
    }
    setComboBoxItems(m_names);
    setComboBoxEditable(false);
    setOption(QInputDialog::UseListViewForComboBoxItems);
}

RichEdit::PasteFormat PasteSpecialDialog::chosenFormat() const
{
    // When textValue() is not among the names, indexOf gives -1 and value() falls back to Text.
    return m_formats.value(int(m_names.indexOf(textValue())), RichEdit::PasteFormat::Text);
}

} // namespace platform::richtext
