/*
 * Converts between stored cells (a null flag plus an integer, a double or bytes) and the texts and
 * Qt values the program uses, and implements Field on top of these conversions. Each Field getter
 * reads the data set's current cell at its index and converts it. Each setter builds a new Cell
 * and hands it to writeCell, so the data set decides whether writing is allowed. Typed getters
 * dispatch on the field's storage, so a byte-stored field read as a number or a boolean is parsed
 * from its text. A value that does not convert throws DatabaseError with the offending text.
 */
#include "platform/data/field.h"

#include "platform/data/clientdataset.h"
#include "platform/data/datapacket.h"
#include "platform/data/fieldvalue.h"
#include "platform/data/formatsettings.h"
#include "platform/os/codepage.h"

#include <QDateTime>

#include <cmath>

namespace platform::data {

namespace {

constexpr double MsecsPerDay = 86400000.0;

// Splits a "True;False" setting: empty gives True and False, "Yes" alone gives Yes and an empty
// false text, and parts after the second are ignored.
QStringList booleanTextPair(const QString &texts)
{
    if (texts.isEmpty())
        return {QStringLiteral("True"), QStringLiteral("False")};
    QStringList parts = texts.split(QLatin1Char(';'));
    if (parts.size() < 2)
        parts.append(QString());
    return {parts[0], parts[1]};
}

// Throws with a message such as 'abc' is not a valid integer value, the what text filling the last
// part.
[[noreturn]] void invalid(const QString &text, const char *what)
{
    throw DatabaseError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

// A copy of the definition with another type, used to parse a field's text by a different type's
// rules.
FieldDef withType(FieldDef def, FieldType type)
{
    def.type = type;
    return def;
}

// Upper-case hex with no separators: bytes 0x0A and 0xFF give 0AFF.
QString hex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

} // namespace

bool isBlobType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::FormattedMemo || type == FieldType::Blob;
}

// Leaves *value untouched when the text is neither word.
bool parseBooleanLiteral(const QString &text, qint64 *value)
{
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        *value = 1;
    else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        *value = 0;
    else
        return false;
    return true;
}

// Rounds to a whole millisecond, then splits into a day number and the milliseconds within that
// day: 90061000.4 gives day 1 and 3661000 ms, that is 01:01:01.
QDateTime dateTimeOfTimeStamp(double msecs)
{
    const qint64 ms = qint64(std::llround(msecs));
    const qint64 day = ms / 86400000;
    return QDateTime(dateOfDayNumber(day), QTime::fromMSecsSinceStartOfDay(int(ms % 86400000)));
}

// Inverse of dateTimeOfTimeStamp; only value.date() and value.time() are used.
double timeStampOf(const QDateTime &value)
{
    return double(dayNumber(value.date())) * MsecsPerDay + value.time().msecsSinceStartOfDay();
}

// Integer-stored types other than LargeInt come back as int, Word included; text types decode
// through the code page, and byte types (Bcd and Blob too) come back as raw bytes.
QVariant variantOf(const FieldDef &def, const CellView &cell)
{
    if (cell.null)
        return {};
    switch (def.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Word:
        return int(cell.integer);
    case FieldType::LargeInt:
        return cell.integer;
    case FieldType::Boolean:
        return cell.integer != 0;
    case FieldType::Float:
        return cell.real;
    case FieldType::Date:
        return dateOfDayNumber(cell.integer);
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(int(cell.integer));
    case FieldType::DateTime:
        return dateTimeOfTimeStamp(cell.real);
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FormattedMemo:
        return os::codepage::toUnicode(cell.bytes);
    case FieldType::Bcd:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
        return cell.bytes.toByteArray();
    }
    return {};
}

// Unlike variantOf, a Blob is decoded as text here, and Bcd, Bytes and VarBytes become hex; every
// integer type and AutoInc fall to the decimal default.
QString textOf(const FieldDef &def, const CellView &cell, const QString &booleanTexts)
{
    if (cell.null)
        return {};
    switch (def.type) {
    case FieldType::Boolean:
        return booleanTextPair(booleanTexts)[cell.integer ? 0 : 1];
    case FieldType::Float:
        // Fifteen significant digits in the shortest form: 0.1 gives 0.1, and 1e20 gives 1e+20.
        return QString::number(cell.real, 'g', 15);
    case FieldType::Date:
        return formatDate(dateOfDayNumber(cell.integer));
    case FieldType::Time:
        return formatTime(QTime::fromMSecsSinceStartOfDay(int(cell.integer)));
    case FieldType::DateTime: {
        const QDateTime dt = dateTimeOfTimeStamp(cell.real);
        QString text = formatDate(dt.date());
        // The time is left out at midnight; cellFromText reads a missing time as midnight, so the
        // text round-trips.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + formatTime(dt.time());
        return text;
    }
    case FieldType::Bcd:
    case FieldType::Bytes:
    case FieldType::VarBytes:
        return hex(cell.bytes);
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Blob:
        return os::codepage::toUnicode(cell.bytes);
    default:
        return QString::number(cell.integer);
    }
}

// Parses a text by the field's type. String and blob types keep the text untrimmed; every other
// type trims it first and reads a blank text as null.
Cell cellFromText(const FieldDef &def, const QString &text, const QString &booleanTexts)
{
    Cell c;
    c.null = false;
    switch (def.type) {
    case FieldType::String: {
        c.bytes = os::codepage::fromUnicode(text);
        // The limit counts encoded bytes, not characters.
        if (c.bytes.size() > def.size)
            c.bytes.truncate(def.size);
        return c;
    }
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Blob:
        c.bytes = os::codepage::fromUnicode(text);
        c.null = c.bytes.isEmpty(); // a blob is never zero-length
        return c;
    default:
        break;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        c.null = true;
        return c;
    }
    bool ok = true;
    switch (def.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        // Each width has its own parser, so out-of-range text throws: "40000" passes for Integer
        // and Word but not for SmallInt, and "-1" fails for Word.
        c.integer = trimmed.toInt(&ok);
        if (!ok)
            invalid(text, "integer value");
        break;
    case FieldType::SmallInt:
        c.integer = trimmed.toShort(&ok);
        if (!ok)
            invalid(text, "integer value");
        break;
    case FieldType::Word:
        c.integer = trimmed.toUShort(&ok);
        if (!ok)
            invalid(text, "integer value");
        break;
    case FieldType::LargeInt:
        c.integer = trimmed.toLongLong(&ok);
        if (!ok)
            invalid(text, "integer value");
        break;
    case FieldType::Float:
        c.real = trimmed.toDouble(&ok);
        if (!ok)
            invalid(text, "floating point value");
        break;
    case FieldType::Boolean: {
        const QStringList pair = booleanTextPair(booleanTexts);
        // Both the display texts and the plain words True and False are accepted in any case; with
        // display values ";" both display texts are empty, and a blank input has already become
        // null above.
        if (trimmed.compare(pair[0], Qt::CaseInsensitive) == 0 ||
            trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            c.integer = 1;
        else if (trimmed.compare(pair[1], Qt::CaseInsensitive) == 0 ||
                 trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            c.integer = 0;
        else
            invalid(text, "boolean value");
        break;
    }
    case FieldType::Date: {
        const QDate d = parseDate(trimmed);
        if (!d.isValid())
            invalid(text, "date");
        c.integer = dayNumber(d);
        break;
    }
    case FieldType::Time: {
        const QTime t = parseTime(trimmed);
        if (!t.isValid())
            invalid(text, "time");
        c.integer = t.msecsSinceStartOfDay();
        break;
    }
    case FieldType::DateTime: {
        // The first space-separated part is the date and the rest is the time; without a time part
        // the value is midnight.
        const QDate d = parseDate(trimmed.section(QLatin1Char(' '), 0, 0));
        const QString timeText = trimmed.section(QLatin1Char(' '), 1);
        const QTime t = timeText.isEmpty() ? QTime(0, 0) : parseTime(timeText);
        if (!d.isValid() || !t.isValid())
            invalid(text, "date and time");
        c.real = timeStampOf(QDateTime(d, t));
        break;
    }
    case FieldType::Bcd:
    case FieldType::Bytes:
    case FieldType::VarBytes:
        // QByteArray::fromHex skips characters that are not hex digits; the width limit applies
        // only when the definition gives a size.
        c.bytes = QByteArray::fromHex(trimmed.toLatin1());
        if (def.size > 0 && c.bytes.size() > def.size)
            c.bytes.truncate(def.size);
        break;
    default:
        break;
    }
    return c;
}

// A null or invalid variant gives a null cell. A string is parsed as text, a byte array is stored
// as given, and any other variant is converted by the target field's type.
Cell cellFromVariant(const FieldDef &def, const QVariant &value, const QString &booleanTexts)
{
    Cell c;
    if (!value.isValid() || value.isNull())
        return c; // null
    c.null = false;
    switch (value.typeId()) {
    case QMetaType::QString:
        return cellFromText(def, value.toString(), booleanTexts);
    case QMetaType::QByteArray:
        c.bytes = value.toByteArray();
        if ((def.type == FieldType::String || def.type == FieldType::VarBytes ||
             def.type == FieldType::Bytes || def.type == FieldType::Bcd) &&
            c.bytes.size() > def.size)
            c.bytes.truncate(def.size);
        // As in cellFromText, an empty blob is stored as null.
        if (isBlobType(def.type) && c.bytes.isEmpty())
            c.null = true;
        return c;
    default:
        break;
    }
    switch (def.type) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        QDateTime dt;
        // A QDate means midnight, and a QTime is placed on 1899-12-30, the date that asDateTime
        // and setAsTime use for time fields; any other variant type throws.
        if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), value.toTime());
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else
            invalid(value.toString(), "date and time");
        if (!dt.isValid() || (def.type == FieldType::Time && !dt.time().isValid())) {
            c.null = true;
            return c;
        }
        if (def.type == FieldType::Date)
            c.integer = dayNumber(dt.date()); // the time part is dropped
        else if (def.type == FieldType::Time)
            c.integer = dt.time().msecsSinceStartOfDay();
        else
            c.real = timeStampOf(dt);
        return c;
    }
    case FieldType::Float:
        c.real = value.toDouble();
        return c;
    case FieldType::Boolean:
        c.integer = value.toBool();
        return c;
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Word:
    case FieldType::LargeInt: {
        bool ok = false;
        c.integer = value.toLongLong(&ok);
        if (!ok)
            invalid(value.toString(), "integer value");
        // The cast keeps only the low bits of the target width, so 70000 written to a SmallInt
        // stores 4464, and -1 written to a Word stores 65535.
        if (def.type == FieldType::SmallInt)
            c.integer = qint16(c.integer);
        else if (def.type == FieldType::Word)
            c.integer = quint16(c.integer);
        else if (def.type != FieldType::LargeInt)
            c.integer = qint32(c.integer);
        return c;
    }
    default:
        // Remaining types, such as a String field given an int, go through the text form, so 5
        // becomes "5".
        return cellFromText(def, value.toString(), booleanTexts);
    }
}

Field::Field(ClientDataSet *dataSet, int index, FieldDef def)
    : m_dataSet(dataSet), m_index(index), m_def(std::move(def))
{
    // Forced on for AutoInc whatever the definition says.
    if (m_def.type == FieldType::AutoInc)
        m_def.readOnly = true;
}

QString Field::name() const
{
    // Joined without a separator: data set "Orders" and field "Total" give "OrdersTotal".
    return m_dataSet->objectName() + m_def.name;
}

bool Field::isNull() const
{
    return m_dataSet->currentCell(m_index).null;
}

void Field::clear()
{
    // A default Cell is null, so this writes null.
    m_dataSet->writeCell(m_index, Cell());
}

QString Field::asString() const
{
    return textOf(m_def, m_dataSet->currentCell(m_index), m_displayValues);
}

void Field::setAsString(const QString &text)
{
    m_dataSet->writeCell(m_index, cellFromText(m_def, text, m_displayValues));
}

// A byte-stored value is parsed from its trimmed text and throws if it is not a number; a real is
// truncated toward zero, so 2.9 gives 2 and -2.9 gives -2.
int Field::asInteger() const
{
    const CellView c = m_dataSet->currentCell(m_index);
    if (c.null)
        return 0;
    switch (storageOf(m_def.type)) {
    case Storage::Bytes: {
        bool ok = false;
        const QString text = textOf(m_def, c);
        const int v = text.trimmed().toInt(&ok);
        if (!ok)
            invalid(text, "integer value");
        return v;
    }
    case Storage::Real:
        return int(c.real);
    default:
        return int(c.integer);
    }
}

void Field::setAsInteger(int value)
{
    m_dataSet->writeCell(m_index, cellFromVariant(m_def, QVariant(value)));
}

qint64 Field::asLargeInt() const
{
    const CellView c = m_dataSet->currentCell(m_index);
    if (c.null)
        return 0;
    if (storageOf(m_def.type) == Storage::Real)
        return qint64(c.real);
    // Goes through asInteger, so a byte-stored value must fit in an int.
    if (storageOf(m_def.type) == Storage::Bytes)
        return asInteger();
    return c.integer;
}

void Field::setAsLargeInt(qint64 value)
{
    m_dataSet->writeCell(m_index, cellFromVariant(m_def, QVariant(value)));
}

bool Field::asBoolean() const
{
    const CellView c = m_dataSet->currentCell(m_index);
    if (c.null)
        return false;
    // A byte-stored value is parsed as a boolean with this field's display values; a text matching
    // neither throws.
    if (storageOf(m_def.type) == Storage::Bytes) {
        const Cell parsed =
            cellFromText(withType(m_def, FieldType::Boolean), textOf(m_def, c), m_displayValues);
        return parsed.integer != 0;
    }
    return storageOf(m_def.type) == Storage::Real ? c.real != 0 : c.integer != 0;
}

void Field::setAsBoolean(bool value)
{
    m_dataSet->writeCell(m_index, cellFromVariant(m_def, QVariant(value)));
}

double Field::asFloat() const
{
    const CellView c = m_dataSet->currentCell(m_index);
    if (c.null)
        return 0;
    if (storageOf(m_def.type) == Storage::Real)
        return c.real;
    if (storageOf(m_def.type) == Storage::Bytes) {
        bool ok = false;
        const double v = textOf(m_def, c).toDouble(&ok);
        if (!ok)
            invalid(textOf(m_def, c), "floating point value");
        return v;
    }
    return double(c.integer);
}

void Field::setAsFloat(double value)
{
    m_dataSet->writeCell(m_index, cellFromVariant(m_def, QVariant(value)));
}

QDateTime Field::asDateTime() const
{
    const CellView c = m_dataSet->currentCell(m_index);
    if (c.null)
        return {};
    // Date fields read at midnight and time fields on 1899-12-30, matching what setAsDate and
    // setAsTime write; a String field is parsed as a date and time, and any other type throws.
    switch (m_def.type) {
    case FieldType::Date:
        return QDateTime(dateOfDayNumber(c.integer), QTime(0, 0));
    case FieldType::Time:
        return QDateTime(QDate(1899, 12, 30), QTime::fromMSecsSinceStartOfDay(int(c.integer)));
    case FieldType::DateTime:
        return dateTimeOfTimeStamp(c.real);
    case FieldType::String: {
        const Cell parsed = cellFromText(withType(m_def, FieldType::DateTime), textOf(m_def, c));
        return parsed.null ? QDateTime() : dateTimeOfTimeStamp(parsed.real);
    }
    default:
        invalid(textOf(m_def, c), "date and time");
    }
}

void Field::setAsDateTime(const QDateTime &value)
{
    // String and blob fields get the date, a space and the time, with the time written even at
    // midnight; an invalid value writes an empty text.
    if (m_def.type == FieldType::String || isBlobType(m_def.type)) {
        setAsString(value.isValid()
                        ? formatDate(value.date()) + QLatin1Char(' ') + formatTime(value.time())
                        : QString());
        return;
    }
    m_dataSet->writeCell(m_index,
                         cellFromVariant(m_def, value.isValid() ? QVariant(value) : QVariant()));
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

void Field::setAsDate(QDate value)
{
    setAsDateTime(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime());
}

QTime Field::asTime() const
{
    return asDateTime().time();
}

void Field::setAsTime(QTime value)
{
    setAsDateTime(value.isValid() ? QDateTime(QDate(1899, 12, 30), value) : QDateTime());
}

QByteArray Field::asBytes() const
{
    const CellView c = m_dataSet->currentCell(m_index);
    if (c.null)
        return {};
    // Other storage is converted to its text form and encoded through the code page: an integer 42
    // gives the bytes "42".
    if (storageOf(m_def.type) == Storage::Bytes)
        return c.bytes.toByteArray();
    return os::codepage::fromUnicode(textOf(m_def, c));
}

void Field::setAsBytes(const QByteArray &bytes)
{
    // Non-byte storage decodes the bytes through the code page and parses the result as text.
    if (storageOf(m_def.type) != Storage::Bytes) {
        setAsString(os::codepage::toUnicode(bytes));
        return;
    }
    m_dataSet->writeCell(m_index, cellFromVariant(m_def, QVariant(bytes)));
}

QVariant Field::value() const
{
    return variantOf(m_def, m_dataSet->currentCell(m_index));
}

void Field::setValue(const QVariant &value)
{
    // Passes the display values so that a QString value for a boolean may use them.
    m_dataSet->writeCell(m_index, cellFromVariant(m_def, value, m_displayValues));
}

QString Field::displayText() const
{
    return displayTextFor(m_dataSet->currentCell(m_index));
}

QString Field::displayTextFor(const CellView &cell) const
{
    if (cell.null)
        return {};
    // Memos and blobs show a fixed placeholder instead of their content.
    if (m_def.type == FieldType::Memo || m_def.type == FieldType::FormattedMemo)
        return QStringLiteral("(MEMO)");
    if (m_def.type == FieldType::Blob)
        return QStringLiteral("(BLOB)");
    const Storage s = storageOf(m_def.type);
    // A format such as "#,##0.00" holds a placeholder and is ignored, while " " or "n/a" is shown
    // in place of every non-null number; Date and Time fields never use it.
    if (!m_displayFormat.isEmpty() &&
        (s == Storage::Int32 || s == Storage::Int64 || s == Storage::Real) &&
        m_def.type != FieldType::Date && m_def.type != FieldType::Time &&
        !m_displayFormat.contains(QLatin1Char('0')) && !m_displayFormat.contains(QLatin1Char('#')))
        return m_displayFormat; // a format without digit placeholders shows as it is
    return textOf(m_def, cell, m_displayValues);
}

bool Field::isValidChar(QChar c) const
{
    return m_validChars.isEmpty() || m_validChars.contains(c);
}

} // namespace platform::data
