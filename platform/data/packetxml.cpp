#include "platform/data/packetxml.h"

#include "platform/data/fieldvalue.h"
#include "platform/data/packettypes.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

namespace platform::data {

using namespace packettypes;

namespace {

// Attribute text: the code page's bytes as they are, with markup characters escaped.
void appendEscaped(QByteArray &out, QByteArrayView bytes)
{
    for (char ch : bytes) {
        const auto c = uchar(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (c < 0x20)
                out += "&#" + QByteArray::number(c) + ';';
            else
                out += ch;
        }
    }
}

QByteArray two(int v, int width = 2)
{
    return QByteArray::number(v).rightJustified(width, '0');
}

QByteArray dateText(QDate d)
{
    return two(d.year(), 4) + two(d.month()) + two(d.day());
}

QByteArray timeText(QTime t)
{
    return two(t.hour()) + ':' + two(t.minute()) + ':' + two(t.second()) + two(t.msec(), 3);
}

QByteArray valueText(const FieldDef &def, const CellView &c)
{
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo: {
        QByteArray out;
        appendEscaped(out, c.bytes);
        return out;
    }
    case FieldType::Date:
        return dateText(dateOfDayNumber(c.integer));
    case FieldType::Time:
        return timeText(QTime::fromMSecsSinceStartOfDay(int(c.integer)));
    case FieldType::DateTime: {
        const QDateTime dt = dateTimeOfTimeStamp(c.real);
        return dateText(dt.date()) + 'T' + timeText(dt.time());
    }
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

[[noreturn]] void bad(const QString &why)
{
    throw DatabaseError(QStringLiteral("Invalid XML data packet: %1").arg(why));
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

Cell cellFromXml(const FieldDef &def, const QString &text)
{
    Cell c;
    c.null = false;
    bool ok = true;
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        c.bytes = text.toLatin1();
        if (def.type == FieldType::String && c.bytes.size() > def.size)
            c.bytes.truncate(def.size);
        break;
    case FieldType::Date: {
        const QDate d(number(text, 0, 4, &ok), number(text, 4, 2, &ok), number(text, 6, 2, &ok));
        ok = ok && d.isValid() && text.size() == 8;
        c.integer = ok ? dayNumber(d) : 0;
        break;
    }
    case FieldType::Time:
        c.integer = timeFrom(text, &ok).msecsSinceStartOfDay();
        break;
    case FieldType::DateTime: {
        const QDate d(number(text, 0, 4, &ok), number(text, 4, 2, &ok), number(text, 6, 2, &ok));
        const QTime t = text.size() > 9 ? timeFrom(text.mid(9), &ok) : QTime(0, 0);
        ok = ok && d.isValid();
        c.real = ok ? timeStampOf(QDateTime(d, t)) : 0;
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

QByteArray packetToXml(const Packet &packet)
{
    QByteArray out = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
                     "<METADATA><FIELDS>";
    for (const FieldDef &def : packet.fields) {
        out += "<FIELD attrname=\"";
        appendEscaped(out, def.name.toLatin1());
        out += "\" fieldtype=\"" + QByteArray(packetTypeOf(def.type).xmlName) + '"';
        if (def.readOnly || def.type == FieldType::AutoInc)
            out += " readonly=\"true\"";
        if (def.required)
            out += " required=\"true\"";
        if (def.hidden)
            out += " hidden=\"true\"";
        const QByteArray subType = xmlSubTypeOf(def);
        if (!subType.isEmpty())
            out += " SUBTYPE=\"" + subType + '"';
        if (def.type == FieldType::Bcd && def.decimals)
            out += " DECIMALS=\"" + QByteArray::number(def.decimals) + '"';
        if (hasXmlWidth(def.type))
            out += " WIDTH=\"" + QByteArray::number(def.size) + '"';
        out += "/>";
    }
    out += "</FIELDS><PARAMS";
    if (packet.autoIncValue)
        out += " AUTOINCVALUE=\"" + QByteArray::number(*packet.autoIncValue) + '"';
    out += "/></METADATA><ROWDATA>";
    for (const RowPtr &row : packet.rows) {
        out += "<ROW";
        for (int k = 0; k < packet.fields.size(); ++k) {
            const CellView c = packet.layout.cell(row.get(), k);
            if (c.null || (isBlobType(packet.fields[k].type) && c.bytes.isEmpty()))
                continue;
            out += ' ';
            appendEscaped(out, packet.fields[k].name.toLatin1());
            out += "=\"" + valueText(packet.fields[k], c) + '"';
        }
        out += "/>";
    }
    out += "</ROWDATA></DATAPACKET>";
    return out;
}

namespace {

// Reads the XML form element by element, each kind of element by its own step.
class XmlPacketReader
{
public:
    // Each byte stands for itself, so 8-bit text keeps its code page's bytes.
    explicit XmlPacketReader(QByteArrayView xml) : m_reader(QString::fromLatin1(xml)) {}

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
        FieldDef def;
        def.name = attrs.value(QLatin1String("attrname")).toString();
        if (def.name.isEmpty())
            bad(QStringLiteral("a field without a name"));
        for (const FieldDef &other : m_packet.fields)
            if (other.name.compare(def.name, Qt::CaseInsensitive) == 0)
                bad(QStringLiteral("field '%1' occurs twice").arg(def.name));
        const QString type = attrs.value(QLatin1String("fieldtype")).toString();
        const QString subType = attrs.value(QLatin1String("SUBTYPE")).toString();
        def.size = attrs.value(QLatin1String("WIDTH")).toInt();
        def.decimals = attrs.value(QLatin1String("DECIMALS")).toInt();
        def.readOnly = attrs.value(QLatin1String("readonly")) == QLatin1String("true");
        def.required = attrs.value(QLatin1String("required")) == QLatin1String("true");
        def.hidden = attrs.value(QLatin1String("hidden")) == QLatin1String("true");
        const PacketType *t = packetTypeOfXml(type, subType, def.size);
        if (!t)
            bad(QStringLiteral("field '%1' has the unknown type '%2'").arg(def.name, type));
        def.type = t->type;
        if (def.type == FieldType::Blob)
            def.subType = subType;
        if (hasXmlWidth(def.type) && (def.size <= 0 || def.size > 65535))
            bad(QStringLiteral("field '%1' has no valid WIDTH").arg(def.name));
        m_packet.fields.append(def);
    }

    void readParams(const QXmlStreamAttributes &attrs)
    {
        if (attrs.hasAttribute(QLatin1String("AUTOINCVALUE"))) {
            bool ok = false;
            const int v = attrs.value(QLatin1String("AUTOINCVALUE")).toInt(&ok);
            if (!ok)
                bad(QStringLiteral("AUTOINCVALUE is no number"));
            m_packet.autoIncValue = v;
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
            int k = -1;
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].name == a.name())
                    k = i;
            if (k < 0)
                bad(QStringLiteral("unknown field '%1' in a row").arg(a.name()));
            m_cells[size_t(k)] = cellFromXml(fields[k], a.value().toString());
        }
        m_views.resize(m_cells.size());
        for (size_t i = 0; i < m_cells.size(); ++i)
            m_views[i] = m_cells[i].view();
        m_packet.rows.push_back(m_packet.layout.encode(m_views.data(), m_nextId++));
    }

    QXmlStreamReader m_reader;
    Packet m_packet;
    std::vector<Cell> m_cells;
    std::vector<CellView> m_views;
    quint64 m_nextId = 1;
    bool m_sawPacket = false;
};

} // namespace

Packet packetFromXml(QByteArrayView xml)
{
    return XmlPacketReader(xml).read();
}

} // namespace platform::data
