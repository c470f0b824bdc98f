#pragma once

// The rich edit's dialogs for embedded objects and for pasting in a chosen format. There are
// no object servers here: an object is kept as it came and shown by its picture, so the
// insert-object dialog lists no object types, and the properties dialog shows what is known of
// an object (its class and shown size). Each dialog is a plain QDialog the caller runs.

#include "platform/richtext/richedit.h"

#include <QDialog>
#include <QInputDialog>
#include <QTextImageFormat>

#include <optional>

namespace platform::richtext {

// The first embedded object of the edit's selection.
std::optional<QTextImageFormat> selectedObject(const RichEdit *edit);

// The class of an embedded object from its \object group ("Paint.Picture"); empty if none.
QString objectClass(const QByteArray &rawGroup);

class InsertObjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InsertObjectDialog(QWidget *parent = nullptr);
};

class ObjectPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    ObjectPropertiesDialog(const QTextImageFormat &object, QWidget *parent = nullptr);
};

// The formats the clipboard offers the edit, by name; the chosen one after acceptance.
class PasteSpecialDialog : public QInputDialog
{
    Q_OBJECT
public:
    explicit PasteSpecialDialog(const RichEdit *edit, QWidget *parent = nullptr);

    bool hasFormats() const { return !m_formats.isEmpty(); }
    RichEdit::PasteFormat chosenFormat() const;

private:
    QList<RichEdit::PasteFormat> m_formats;
    QStringList m_names;
};

} // namespace platform::richtext
