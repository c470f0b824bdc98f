#include "platform/data/packetxml.h"

#include "platform/data/fieldvalue.h"
#include "platform/data/packetformat.h"
#include "platform/os/codepage.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QtEndian>

#include <QHash>
#include <QSet>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace platform::data {

using namespace packetformat;

namespace {

[[noreturn]] void bad(const QString &why)
{
    throw DatabaseError(QStringLiteral("Invalid XML data packet: %1").arg(why));
}

constexpr qint64 MsecsPerDay = 86400000;
// Date-times are milliseconds in a double: the XML form holds those a double keeps exactly.
constexpr double MaxExactMsecs = 9007199254740992.0; // 2^53

QByteArray two(qint64 v, int width = 2)
{
    return QByteArray::number(v).rightJustified(width, '0');
}

// YYYYMMDD; years before 1000 with leading zeros, after 9999 with more digits, before year 1
// with a minus sign. The reader takes exactly this form back.
QByteArray dateText(qint64 dayNumber)
{
    const QDate d = dateOfDayNumber(dayNumber);
    const qint64 year = d.year();
    return (year < 0 ? "-" : "") + two(std::abs(year), 4) + two(d.month()) + two(d.day());
}

QByteArray timeText(QTime t)
{
    return two(t.hour()) + ':' + two(t.minute()) + ':' + two(t.second()) + two(t.msec(), 3);
}

// A date-time as its date, with "T" and the time unless it is midnight.
QByteArray dateTimeText(const FieldDef &def, double msecs)
{
    if (!std::isfinite(msecs) || std::fabs(msecs) > MaxExactMsecs)
        throw DatabaseError(
            QStringLiteral("Field '%1' holds a date-time the XML form cannot hold").arg(def.name));
    const auto ms = qint64(std::llround(msecs));
    qint64 day = ms / MsecsPerDay;
    qint64 rest = ms % MsecsPerDay;
    if (rest < 0) {
        rest += MsecsPerDay;
        --day;
    }
    QByteArray text = dateText(day); // milliseconds count from day number 0
    if (rest != 0)
        text += 'T' + timeText(QTime::fromMSecsSinceStartOfDay(int(rest)));
    return text;
}

QByteArray valueText(const FieldDef &def, const CellView &c)
{
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo: {
        QByteArray out;
        appendXmlText(out, c.bytes);
        return out;
    }
    case FieldType::Date:
        return dateText(c.integer);
    case FieldType::Time:
        return timeText(QTime::fromMSecsSinceStartOfDay(int(c.integer)));
    case FieldType::DateTime:
        return dateTimeText(def, c.real);
    case FieldType::Boolean:
        return c.integer ? "TRUE" : "FALSE";
    case FieldType::Float:
        return QByteArray::number(c.real, 'g', 17);
    case FieldType::FormattedMemo:
    case FieldType::Blob:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Bcd:
        return c.bytes.toByteArray().toBase64();
    default:
        return QByteArray::number(c.integer);
    }
}

int number(const QString &text, int from, int length, bool *ok)
{
    bool good = false;
    const int v = text.mid(from, length).toInt(&good);
    if (!good)
        *ok = false;
    return v;
}

QTime timeFrom(const QString &t, bool *ok)
{
    // HH:MM:SSmmm, the milliseconds optional.
    if (t.size() < 8 || t[2] != QLatin1Char(':') || t[5] != QLatin1Char(':')) {
        *ok = false;
        return {};
    }
    const int ms = t.size() > 8 ? number(t, 8, 3, ok) : 0;
    const QTime time(number(t, 0, 2, ok), number(t, 3, 2, ok), number(t, 6, 2, ok), ms);
    if (!time.isValid())
        *ok = false;
    return time;
}

// The day number of a date as dateText writes it; nothing for any other text.
std::optional<qint64> dayFrom(QStringView text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? text.sliced(1) : text;
    // At least four digits of year; more only without a leading zero. Seven cover every day
    // number a table holds.
    if (digits.size() < 8 || digits.size() > 11 || (digits.size() > 8 && digits[0] == u'0'))
        return std::nullopt;
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    const qsizetype yearDigits = digits.size() - 4;
    const int year = digits.first(yearDigits).toInt() * (negative ? -1 : 1);
    const QDate d(year, digits.sliced(yearDigits, 2).toInt(),
                  digits.sliced(yearDigits + 2).toInt());
    if (year == 0 || !d.isValid())
        return std::nullopt;
    return d.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
}

Cell cellFromXml(const FieldDef &def, const QString &text)
{
    Cell c;
    c.null = false;
    bool ok = true;
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        c.bytes = xmlTextBytes(text);
        if (def.type == FieldType::String && c.bytes.size() > def.size)
            c.bytes.truncate(def.size);
        break;
    case FieldType::Date: {
        const std::optional<qint64> day = dayFrom(text);
        ok = day && *day >= std::numeric_limits<qint32>::min() &&
             *day <= std::numeric_limits<qint32>::max();
        c.integer = ok ? *day : 0;
        break;
    }
    case FieldType::Time:
        c.integer = timeFrom(text, &ok).msecsSinceStartOfDay();
        break;
    case FieldType::DateTime: {
        const qsizetype t = text.indexOf(QLatin1Char('T'));
        const std::optional<qint64> day = dayFrom(QStringView(text).first(t < 0 ? text.size() : t));
        const QTime time = t < 0 ? QTime(0, 0) : timeFrom(text.mid(t + 1), &ok);
        const double ms = day ? double(*day * MsecsPerDay + time.msecsSinceStartOfDay()) : 0;
        ok = ok && day && std::fabs(ms) <= MaxExactMsecs;
        c.real = ok ? ms : 0;
        break;
    }
    case FieldType::Boolean:
        ok = parseBooleanLiteral(text, &c.integer);
        break;
    case FieldType::Float:
        c.real = text.toDouble(&ok);
        break;
    case FieldType::FormattedMemo:
    case FieldType::Blob:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Bcd: {
        const auto result = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(result);
        c.bytes = result.decoded;
        if (isBlobType(def.type) && c.bytes.isEmpty())
            c.null = true;
        break;
    }
    default:
        c.integer = text.toLongLong(&ok);
        break;
    }
    if (!ok)
        bad(QStringLiteral("'%1' is not a valid value of field '%2'").arg(text, def.name));
    return c;
}

} // namespace

namespace {

// One element's attributes; a name given twice, or none, would make the document ill-formed
// and is refused.
class XmlElement
{
public:
    XmlElement(QByteArray &out, const char *tag) : m_out(out)
    {
        m_out += '<';
        m_out += tag;
    }
    bool has(const QByteArray &name) const { return m_values.contains(name); }
    QByteArray value(const QByteArray &name) const { return m_values.value(name); }
    void add(const QByteArray &name, const QByteArray &value)
    {
        if (name.isEmpty())
            throw DatabaseError(QStringLiteral("The XML form cannot hold a nameless parameter"));
        if (has(name) || name == "xmlns")
            throw DatabaseError(
                QStringLiteral("The XML form cannot hold two attributes named '%1' in one element")
                    .arg(QString::fromLatin1(name)));
        m_values.insert(name, value);
        m_out += ' ' + name + "=\"";
        appendXmlText(m_out, value);
        m_out += '"';
    }
    void close() { m_out += "/>"; }

private:
    QByteArray &m_out;
    QHash<QByteArray, QByteArray> m_values;
};

// A parameter's name in the XML form; one that would read back as something else is refused:
// the field's own attributes, or a table parameter of meaning whose name it only became.
QByteArray fieldParamName(const PacketParam &p)
{
    const QByteArray name = xmlName(p.name);
    for (const char *own : {"attrname", "fieldtype", "readonly", "required", "hidden"})
        if (name == own)
            throw DatabaseError(QStringLiteral("The XML form cannot hold a parameter named '%1'")
                                    .arg(QString::fromLatin1(p.name)));
    return name;
}

QByteArray tableParamName(const PacketParam &p)
{
    const QByteArray name = xmlName(p.name);
    if (name != p.name && (name == "CHANGE_LOG" || name == "DATASET_DELTA"))
        throw DatabaseError(QStringLiteral("The XML form cannot hold a parameter named '%1'")
                                .arg(QString::fromLatin1(p.name)));
    return name;
}

// Writes the XML form in the order it reads: the fields, the table parameters, the rows.
class XmlPacketWriter
{
public:
    explicit XmlPacketWriter(const Packet &packet) : m_packet(packet) {}

    QByteArray write()
    {
        m_out = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
                "<METADATA><FIELDS>";
        writeFields();
        m_out += "</FIELDS>";
        writeParams();
        m_out += "</METADATA><ROWDATA>";
        writeRows();
        m_out += "</ROWDATA></DATAPACKET>";
        return std::move(m_out);
    }

private:
    void writeFields()
    {
        QHash<QString, int> taken; // the reader tells fields apart case-insensitively
        m_names.reserve(m_packet.fields.size());
        for (const FieldDef &def : m_packet.fields) {
            const QByteArray name = xmlName(os::codepage::fromUnicode(def.name));
            const QString key = QString::fromLatin1(name).toCaseFolded();
            // A row names its fields beside its RowState; an xmlns attribute is no attribute.
            if (taken.contains(key) || name == "RowState" || name == "xmlns")
                throw DatabaseError(
                    QStringLiteral("The XML form cannot tell field '%1' from another one: both "
                                   "are written '%2'")
                        .arg(def.name, QString::fromLatin1(name)));
            taken.insert(key, 0);
            m_names.append(name);
            writeField(def, name);
        }
    }

    void writeField(const FieldDef &def, const QByteArray &name)
    {
        XmlElement field(m_out, "FIELD");
        field.add("attrname", name);
        field.add("fieldtype", QByteArray(packetTypeOf(def.type).xmlName));
        if (def.readOnly || def.type == FieldType::AutoInc)
            field.add("readonly", QByteArrayLiteral("true"));
        if (def.required)
            field.add("required", QByteArrayLiteral("true"));
        if (def.hidden)
            field.add("hidden", QByteArrayLiteral("true"));
        // The parameters in their place; where the XML form tells the type by SUBTYPE and
        // WIDTH, which the binary form's type word tells, they hold the field's own values.
        const QByteArray subType = xmlSubTypeOf(def);
        const bool bcd = def.type == FieldType::Bcd;
        for (const PacketParam &p : fieldParamsOf(def)) {
            QByteArray value = paramXmlText(p);
            if (p.name == "SUBTYPE" && !subType.isEmpty())
                value = subType;
            else if (p.name == "WIDTH" && hasXmlWidth(def.type))
                value = QByteArray::number(def.size);
            else if (p.name == "DECIMALS" && bcd)
                value = QByteArray::number(def.decimals);
            field.add(fieldParamName(p), value);
        }
        if (!subType.isEmpty() && !field.has("SUBTYPE"))
            field.add("SUBTYPE", subType);
        if (bcd && def.decimals && !field.has("DECIMALS"))
            field.add("DECIMALS", QByteArray::number(def.decimals));
        if (hasXmlWidth(def.type) && !field.has("WIDTH"))
            field.add("WIDTH", QByteArray::number(def.size));
        // Read back, the field must be of its own type again.
        const PacketType *read = packetTypeOfXml(QLatin1String(packetTypeOf(def.type).xmlName),
                                                 QString::fromLatin1(field.value("SUBTYPE")),
                                                 field.value("WIDTH").toInt());
        if (!read || read->type != def.type)
            throw DatabaseError(
                QStringLiteral("The XML form cannot tell the type of field '%1'").arg(def.name));
        field.close();
    }

    void writeParams()
    {
        XmlElement params(m_out, "PARAMS");
        for (const PacketParam &p : tableParamsOf(m_packet.params, m_packet.autoIncValue))
            params.add(tableParamName(p), paramXmlText(p));
        params.close();
    }

    void writeRows()
    {
        const QList<FieldDef> &fields = m_packet.fields;
        for (const RowPtr &row : m_packet.rows) {
            m_out += "<ROW";
            for (int k = 0; k < fields.size(); ++k) {
                const CellView c = m_packet.layout.cell(row.get(), k);
                if (c.null || (isBlobType(fields[k].type) && c.bytes.isEmpty()))
                    continue;
                m_out += ' ' + m_names[k] + "=\"" + valueText(fields[k], c) + '"';
            }
            m_out += "/>";
        }
    }

    const Packet &m_packet;
    QByteArray m_out;
    QList<QByteArray> m_names; // each field's name in the XML form
};

} // namespace

QByteArray packetToXml(const Packet &packet)
{
    return XmlPacketWriter(packet).write();
}

namespace {

// The digit's value in the base; -1 for a character that is none.
int digitValue(char c, int base)
{
    const char lower = char(c | 0x20);
    const int d = c >= '0' && c <= '9'           ? c - '0'
                  : lower >= 'a' && lower <= 'z' ? lower - 'a' + 10
                                                 : -1;
    return d < base ? d : -1;
}

// A character reference at the start of the text to a control character XML forbids ("&#1;",
// "&#x1B;"): the character and the reference's length.
std::optional<std::pair<uint, qsizetype>> forbiddenControlReference(QByteArrayView text)
{
    const bool hex = text.startsWith("&#x");
    const int base = hex ? 16 : 10;
    const qsizetype digits = hex ? 3 : 2;
    qsizetype end = digits;
    uint value = 0;
    for (; end < text.size() && digitValue(text[end], base) >= 0; ++end)
        value = std::min<uint>(value * uint(base) + uint(digitValue(text[end], base)), 0x110000);
    if (end == digits || end == text.size() || text[end] != ';' || !isXmlForbiddenControl(value))
        return std::nullopt;
    return std::pair{value, end + 1};
}

// The document as the XML reader takes it: each byte the character of its own value. Earlier
// versions of the writer put control characters as references XML forbids ("&#1;"); those read
// as the characters that stand for them now, so such files still open with their values.
QString documentText(QByteArrayView xml)
{
    QString text;
    qsizetype copied = 0;
    for (qsizetype at = xml.indexOf("&#"); at >= 0; at = xml.indexOf("&#", at + 1)) {
        const auto reference = forbiddenControlReference(xml.sliced(at));
        if (!reference)
            continue;
        if (text.isEmpty())
            text.reserve(xml.size());
        text += QLatin1StringView(xml.sliced(copied, at - copied));
        text += QChar(XmlControlBase + reference->first);
        copied = at + reference->second;
    }
    if (copied == 0)
        return QString::fromLatin1(xml);
    text += QLatin1StringView(xml.sliced(copied));
    return text;
}

// Reads the XML form element by element, each kind of element by its own step.
class XmlPacketReader
{
public:
    // Each byte stands for itself, so 8-bit text keeps its code page's bytes.
    explicit XmlPacketReader(QByteArrayView xml) : m_reader(documentText(xml)), m_size(xml.size())
    {}

    Packet read()
    {
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            if (m_reader.isStartElement())
                readElement();
        }
        if (m_reader.hasError())
            bad(m_reader.errorString());
        if (!m_sawPacket)
            bad(QStringLiteral("no DATAPACKET element"));
        if (m_packet.layout.fieldCount() != m_packet.fields.size())
            m_packet.layout = RowLayout(m_packet.fields);
        return std::move(m_packet);
    }

private:
    void readElement()
    {
        const QStringView name = m_reader.name();
        const QXmlStreamAttributes attrs = m_reader.attributes();
        if (name == QLatin1String("DATAPACKET"))
            m_sawPacket = true;
        else if (name == QLatin1String("FIELD"))
            readField(attrs);
        else if (name == QLatin1String("PARAMS"))
            readParams(attrs);
        else if (name == QLatin1String("ROWDATA"))
            m_packet.layout = RowLayout(m_packet.fields);
        else if (name == QLatin1String("ROW"))
            readRow(attrs);
    }

    void readField(const QXmlStreamAttributes &attrs)
    {
        // The rows read so far are laid out without it.
        if (!m_packet.rows.empty())
            bad(QStringLiteral("a field after the rows"));
        const QString xmlName = attrs.value(QLatin1String("attrname")).toString();
        FieldDef def;
        def.name = os::codepage::toUnicode(xmlName.toLatin1());
        if (def.name.isEmpty())
            bad(QStringLiteral("a field without a name"));
        if (m_fieldOf.contains(xmlName.toCaseFolded()))
            bad(QStringLiteral("field '%1' occurs twice").arg(def.name));
        QString type, subType;
        for (const QXmlStreamAttribute &a : attrs) {
            const QStringView name = a.name();
            if (name == QLatin1String("attrname"))
                continue;
            if (name == QLatin1String("fieldtype"))
                type = a.value().toString();
            else if (name == QLatin1String("readonly"))
                def.readOnly = a.value() == QLatin1String("true");
            else if (name == QLatin1String("required"))
                def.required = a.value() == QLatin1String("true");
            else if (name == QLatin1String("hidden"))
                def.hidden = a.value() == QLatin1String("true");
            else
                def.params.append(paramFromXml(name.toLatin1(), a.value().toString()));
            if (name == QLatin1String("SUBTYPE"))
                subType = QString::fromLatin1(xmlTextBytes(a.value()));
            else if (name == QLatin1String("WIDTH"))
                def.size = a.value().toInt();
            else if (name == QLatin1String("DECIMALS"))
                def.decimals = a.value().toInt();
        }
        const PacketType *t = packetTypeOfXml(type, subType, def.size);
        if (!t)
            bad(QStringLiteral("field '%1' has the unknown type '%2'").arg(def.name, type));
        def.type = t->type;
        if (def.type == FieldType::Blob)
            def.subType = subType;
        if (hasXmlWidth(def.type) && (def.size <= 0 || def.size > 65535))
            bad(QStringLiteral("field '%1' has no valid WIDTH").arg(def.name));
        m_fieldOf.insert(xmlName.toCaseFolded(), int(m_packet.fields.size()));
        m_xmlNames.append(xmlName);
        m_packet.fields.append(def);
    }

    // Every table parameter is kept; the change log is not, as the rows are taken as they are.
    void readParams(const QXmlStreamAttributes &attrs)
    {
        for (const QXmlStreamAttribute &a : attrs) {
            const QByteArray name = a.name().toLatin1();
            if (name == "CHANGE_LOG")
                continue;
            const PacketParam p = paramFromXml(name, a.value().toString());
            if (marksDelta(p))
                bad(QStringLiteral("a delta packet is not a table"));
            if (isAutoIncParam(p))
                m_packet.autoIncValue = qFromLittleEndian<qint32>(p.value.constData());
            m_packet.params.append(p);
        }
    }

    void readRow(const QXmlStreamAttributes &attrs)
    {
        const QList<FieldDef> &fields = m_packet.fields;
        if (m_packet.layout.fieldCount() != fields.size())
            bad(QStringLiteral("a row outside ROWDATA"));
        if (attrs.value(QLatin1String("RowState")).toInt() & 2)
            return; // a deleted row
        m_cells.assign(size_t(fields.size()), Cell());
        for (const QXmlStreamAttribute &a : attrs) {
            if (a.name() == QLatin1String("RowState"))
                continue;
            // Row attributes name their fields exactly as attrname does.
            const int k = m_fieldOf.value(a.name().toString().toCaseFolded(), -1);
            if (k < 0 || m_xmlNames[k] != a.name())
                bad(QStringLiteral("unknown field '%1' in a row").arg(a.name()));
            m_cells[size_t(k)] = cellFromXml(fields[k], a.value().toString());
        }
        if (!rowsFitInMemory(qint64(m_packet.rows.size()) + 1, m_packet.layout, m_size))
            bad(QStringLiteral("too many rows to hold in memory"));
        m_views.resize(m_cells.size());
        for (size_t i = 0; i < m_cells.size(); ++i)
            m_views[i] = m_cells[i].view();
        m_packet.rows.push_back(m_packet.layout.encode(m_views.data(), m_nextId++));
    }

    QXmlStreamReader m_reader;
    qint64 m_size;
    Packet m_packet;
    QHash<QString, int> m_fieldOf; // a field's XML name, case-folded -> its index
    QStringList m_xmlNames;
    std::vector<Cell> m_cells;
    std::vector<CellView> m_views;
    quint64 m_nextId = 1;
    bool m_sawPacket = false;
};

} // namespace

Packet packetFromXml(QByteArrayView xml)
{
    try {
        return XmlPacketReader(xml).read();
    } catch (const std::bad_alloc &) {
        bad(QStringLiteral("too large to hold in memory"));
    }
}

} // namespace platform::data
