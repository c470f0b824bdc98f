#pragma once

// Bound edits: a control shows one field of a data source's current row and writes the user's
// changes back. Loading a row marks nothing modified; the first user change puts the table in
// edit (or insert, on an empty view).

#include "platform/data/datasource.h"

#include <QObject>
#include <QPointer>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

#include <functional>

namespace platform::ui {

// What a field takes from an editor: only its allowed characters and, for a string field, no
// more bytes in the code page than its width once stored, which a double-byte code page reaches
// before the number of characters does. storedText, when given, is how the editor's text is
// stored (the width is measured after it). The field's limits are copied: the validator outlives
// no field it refers to.
class FieldTextValidator : public QValidator
{
public:
    using Conversion = std::function<QString(const QString &typed)>;
    FieldTextValidator(const data::Field &field, Conversion storedText, QObject *parent);

    bool sameLimitsAs(const data::Field &field) const;
    State validate(QString &input, int &) const override;

private:
    static int widthOf(const data::Field &field);

    QString m_validChars;
    int m_width;
    Conversion m_storedText;
};

class FieldDataLink : public QObject
{
    Q_OBJECT

public:
    FieldDataLink(data::DataSource *source, const QString &fieldName, QObject *parent = nullptr);

    data::DataSource *dataSource() const { return m_source; }
    QString fieldName() const { return m_fieldName; }
    data::Field *field() const; // null when the data set has no such field

    // Reads the field into the control without marking anything modified.
    void load();
    // A control's user change: puts the table in edit and writes the value. Returns false
    // when the field is read-only or the table refuses the edit.
    bool store(const QVariant &value);
    bool loading() const { return m_loading; }

protected:
    virtual void showValue(data::Field *field) = 0; // field null: no current row

private:
    QPointer<data::DataSource> m_source;
    QString m_fieldName;
    bool m_loading = false;
};

// A line edit bound to a string (or other single-line) field: maximum length = width,
// allowed characters from the field.
class LineEditLink : public FieldDataLink
{
    Q_OBJECT

public:
    LineEditLink(QLineEdit *edit, data::DataSource *source, const QString &fieldName);
    QLineEdit *edit() const { return m_edit; }

protected:
    void showValue(data::Field *field) override;

private:
    QPointer<QLineEdit> m_edit;
};

// A plain-text memo bound to a memo field. A value with a "word" longer than a line can ever be
// (a kilobyte without a space) is wrapped anywhere, the rest at word boundaries.
class MemoLink : public FieldDataLink
{
    Q_OBJECT

public:
    MemoLink(QPlainTextEdit *memo, data::DataSource *source, const QString &fieldName);
    QPlainTextEdit *memo() const { return m_memo; }

protected:
    void showValue(data::Field *field) override;

private:
    QPointer<QPlainTextEdit> m_memo;
};

// A label showing a field's display text. Always as plain text: a value that looks like markup (a
// received subject "<img src=...>") is shown as it is, never rendered.
class LabelLink : public FieldDataLink
{
    Q_OBJECT

public:
    // shownText, when given, makes the stored text into the one shown.
    LabelLink(QLabel *label, data::DataSource *source, const QString &fieldName,
              std::function<QString(const QString &)> shownText = {});
    QLabel *label() const { return m_label; }

protected:
    void showValue(data::Field *field) override;

private:
    QPointer<QLabel> m_label;
    std::function<QString(const QString &)> m_shownText;
};

} // namespace platform::ui
