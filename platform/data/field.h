#pragma once

// Field definitions and the field objects through which the program reads and writes the
// current row of a client data set.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace platform::data {

class ClientDataSet;
struct CellView;

// The error every data-set operation throws: its text is what the user is shown.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class FieldType
{
    AutoInc,  // int32, assigned at post, read-only
    Integer,  // int32
    SmallInt, // int16
    String,   // up to size 8-bit characters of the code page
    Date,     // day only
    Time,     // time of day, milliseconds
    Boolean,
    Memo,          // plain-text blob
    FormattedMemo, // rich-text blob
    // Read from packets written elsewhere; kept and written back as they were.
    LargeInt, // int64
    Word,     // uint16
    Float,    // IEEE double
    Bcd,      // fixed bytes, kept as they are
    DateTime, // timestamp: milliseconds since 0001-01-01 as a double
    Bytes,    // fixed-size bytes
    VarBytes, // variable bytes with a prefix
    Blob,     // other blobs (graphics, binary, ...)
};

// A parameter of a field or of a table as a data packet stores it: its name, its type word and
// its encoded value (an array's count and elements, a length prefix and bytes, or the fixed-size
// bytes). Kept from packets written elsewhere, so they are written back as they were.
struct PacketParam
{
    QByteArray name;
    quint32 type = 0;
    QByteArray value;
    friend bool operator==(const PacketParam &, const PacketParam &) = default;
};

struct FieldDef
{
    FieldDef() = default;
    FieldDef(const QString &name, FieldType type, int size = 0) : name(name), type(type), size(size)
    {}

    QString name;
    FieldType type = FieldType::Integer;
    int size = 0;     // width of a string; byte count of Bytes/Bcd fields
    QString subType;  // blob sub-type read from a packet ("Graphics", ...); empty for ours
    int decimals = 0; // BCD fields read from a packet
    bool readOnly = false;
    bool required = false;
    bool hidden = false;
    // From a packet: every field parameter in stored order (SUBTYPE, WIDTH and DECIMALS among
    // them), and the attribute bits not modelled here. Empty for fields defined in code.
    QList<PacketParam> params;
    quint16 otherAttributes = 0;
};

struct IndexDef
{
    QString name;
    QString fieldName;
    bool descending = false;
};

bool isBlobType(FieldType type);

// A persistent field object of a data set. It reads the current row (or the row being edited)
// and writes the row being edited; writing in browse state throws.
class Field
{
public:
    Field(ClientDataSet *dataSet, int index, FieldDef def);

    ClientDataSet *dataSet() const { return m_dataSet; }
    int index() const { return m_index; }
    const FieldDef &def() const { return m_def; }
    QString fieldName() const { return m_def.name; }
    // The component name used in messages: the data set's object name + the field name.
    QString name() const;
    FieldType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }

    bool isNull() const;
    void clear();

    // Strings and memos: the text through the code page. Other types: their display form
    // (dates in the short date format, times hh:mm:ss).
    QString asString() const;
    void setAsString(const QString &text);
    // Null reads 0; a text that is no number throws.
    int asInteger() const;
    void setAsInteger(int value);
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    double asFloat() const;
    void setAsFloat(double value);
    // Date, time and timestamp fields; null reads as an invalid value and an invalid value
    // writes null. A date field drops the time part.
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime &value);
    QDate asDate() const;
    void setAsDate(QDate value);
    QTime asTime() const;
    void setAsTime(QTime value);
    // The stored 8-bit bytes of a string, memo or byte field, unconverted.
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray &bytes);

    // Typed value: null is an invalid QVariant; int, bool, QDate, QTime, QDateTime, double,
    // QString (strings, memos) or QByteArray (byte fields).
    QVariant value() const;
    void setValue(const QVariant &value);

    // The text a grid or a bound edit shows: display values of booleans, display format.
    QString displayText() const;
    // The text an edit control starts from.
    QString text() const { return asString(); }

    // Settings of the persistent field.
    bool readOnly() const { return m_def.readOnly; }
    void setReadOnly(bool on) { m_def.readOnly = on; }
    bool required() const { return m_def.required; }
    // Characters a data-aware edit accepts; empty allows all.
    QString validChars() const { return m_validChars; }
    void setValidChars(const QString &chars) { m_validChars = chars; }
    bool isValidChar(QChar c) const;
    // Booleans: "TrueText;FalseText" (";" alone: both empty). Empty: "True;False".
    QString displayValues() const { return m_displayValues; }
    void setDisplayValues(const QString &texts) { m_displayValues = texts; }
    // Numbers: a format shown instead of the value when it holds no digit placeholder
    // (" " shows a blank); otherwise ignored.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_def.name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int chars) { m_displayWidth = chars; }
    bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

private:
    friend class ClientDataSet;
    QString displayTextFor(const CellView &cell) const;

    ClientDataSet *m_dataSet;
    int m_index;
    FieldDef m_def;
    QString m_validChars;
    QString m_displayValues;
    QString m_displayFormat;
    QString m_editMask;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
};

} // namespace platform::data
