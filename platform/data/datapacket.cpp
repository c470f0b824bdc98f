#include "platform/data/datapacket.h"

#include "platform/os/codepage.h"

#include <QDate>
#include <QtEndian>

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace platform::data {

namespace {

constexpr quint32 Magic = 0xBDE01996;
constexpr quint32 VarFlag = 0x00400000;
constexpr quint32 ArrayFlag = 0x00800000;
constexpr int HeaderSize = 24;

enum TypeCode : quint32
{
    TInt = 1,
    TUInt = 2,
    TBool = 3,
    TFloat = 4,
    TBcd = 5,
    TDate = 6,
    TTime = 7,
    TTimeStamp = 8,
    TZString = 9,
    TBytes = 11,
};

enum RowStatus : quint8
{
    Original = 1,
    Deleted = 2,
    Inserted = 4,
    Modified = 8
};

[[noreturn]] void damaged(const QString &what)
{
    throw DatabaseError(QStringLiteral("Invalid data packet: %1").arg(what));
}

// A bounds-checked reader over the packet's bytes.
class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > m_data.size())
            damaged(QStringLiteral("offset out of range"));
        m_pos = pos;
    }
    void need(qsizetype n) const
    {
        if (n < 0 || n > remaining())
            damaged(QStringLiteral("unexpected end of data"));
    }
    quint64 uint(int bytes)
    {
        need(bytes);
        const char *p = m_data.data() + m_pos;
        m_pos += bytes;
        switch (bytes) {
        case 1:
            return uchar(*p);
        case 2:
            return qFromLittleEndian<quint16>(p);
        case 4:
            return qFromLittleEndian<quint32>(p);
        case 8:
            return qFromLittleEndian<quint64>(p);
        default: {
            quint64 v = 0;
            for (int i = bytes - 1; i >= 0; --i)
                v = (v << 8) | uchar(p[i]);
            return v;
        }
        }
    }
    quint8 u8() { return quint8(uint(1)); }
    quint16 u16() { return quint16(uint(2)); }
    quint32 u32() { return quint32(uint(4)); }
    QByteArrayView slice(qsizetype from, qsizetype to) const
    {
        return m_data.sliced(from, to - from);
    }
    QByteArrayView take(qsizetype n)
    {
        need(n);
        QByteArrayView v = m_data.sliced(m_pos, n);
        m_pos += n;
        return v;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

struct Param
{
    QByteArray name;
    quint32 type = 0;
    QByteArrayView value; // the raw value (variable: without its prefix)
    quint32 arrayCount = 0;
};

Param readParam(Reader &in)
{
    Param p;
    const quint8 nameLength = in.u8();
    p.name = in.take(nameLength).toByteArray();
    p.type = in.u32();
    const quint32 size = p.type & 0xFFFF;
    if (p.type & ArrayFlag) {
        p.arrayCount = in.u32();
        const qsizetype begin = in.pos();
        if (!(p.type & VarFlag)) {
            if (quint64(p.arrayCount) * size > quint64(in.remaining()))
                damaged(QStringLiteral("unexpected end of data"));
            in.take(qsizetype(p.arrayCount) * size);
        } else {
            if (size != 1 && size != 2 && size != 4)
                damaged(QStringLiteral("bad length prefix"));
            // Each element takes at least its prefix, so a false count ends at the data's end.
            for (quint32 i = 0; i < p.arrayCount; ++i)
                in.take(qsizetype(in.uint(int(size))));
        }
        p.value = in.slice(begin, in.pos());
    } else if (p.type & VarFlag) {
        if (size != 1 && size != 2 && size != 4)
            damaged(QStringLiteral("bad length prefix"));
        p.value = in.take(qsizetype(in.uint(int(size))));
    } else {
        p.value = in.take(size);
    }
    return p;
}

quint64 paramUInt(const Param &p)
{
    quint64 v = 0;
    for (qsizetype i = std::min<qsizetype>(p.value.size(), 8) - 1; i >= 0; --i)
        v = (v << 8) | uchar(p.value[i]);
    return v;
}

QString paramText(const Param &p)
{
    QByteArrayView v = p.value;
    const qsizetype nul = v.indexOf('\0');
    if (nul >= 0)
        v = v.first(nul);
    return QString::fromLatin1(v);
}

struct Column
{
    FieldDef def;
    quint32 code = 0;
    quint32 size = 0; // value size, or prefix size of a variable type
    bool variable = false;
};

Column readColumn(Reader &in)
{
    Column c;
    const quint8 nameLength = in.u8();
    if (nameLength == 0)
        damaged(QStringLiteral("empty field name"));
    c.def.name = os::codepage::toUnicode(in.take(nameLength));
    const quint32 type = in.u32();
    const quint16 attributes = in.u16();
    const quint16 paramCount = in.u16();
    c.code = (type >> 16) & 0x3F;
    c.size = type & 0xFFFF;
    c.variable = type & VarFlag;
    c.def.hidden = attributes & 1;
    c.def.readOnly = attributes & 2;
    c.def.required = attributes & 4;
    QString subType;
    int width = -1;
    for (int i = 0; i < paramCount; ++i) {
        const Param p = readParam(in);
        if (p.name == "SUBTYPE")
            subType = paramText(p);
        else if (p.name == "WIDTH")
            width = int(qMin<quint64>(paramUInt(p), 65535));
        else if (p.name == "DECIMALS")
            c.def.decimals = int(qMin<quint64>(paramUInt(p), 255));
    }
    if (type & ArrayFlag)
        damaged(
            QStringLiteral("field '%1' is an array, which this table cannot hold").arg(c.def.name));
    auto unsupported = [&]() -> void {
        throw DatabaseError(
            QStringLiteral("Field '%1' is of a type this table cannot hold (type code %2)")
                .arg(c.def.name)
                .arg(c.code));
    };
    if (c.variable && c.code != TZString && c.code != TBytes)
        unsupported();
    if (c.variable && c.size != 1 && c.size != 2 && c.size != 4)
        damaged(QStringLiteral("bad length prefix of field '%1'").arg(c.def.name));
    switch (c.code) {
    case TInt:
        if (c.size == 1 || c.size == 2)
            c.def.type = FieldType::SmallInt;
        else if (c.size == 4)
            c.def.type = subType.compare(QLatin1String("Autoinc"), Qt::CaseInsensitive) == 0
                             ? FieldType::AutoInc
                             : FieldType::Integer;
        else if (c.size == 8)
            c.def.type = FieldType::LargeInt;
        else
            unsupported();
        break;
    case TUInt:
        if (c.size == 1 || c.size == 2)
            c.def.type = FieldType::Word;
        else if (c.size == 4)
            c.def.type = FieldType::LargeInt;
        else
            unsupported();
        break;
    case TBool:
        if (c.size != 1 && c.size != 2 && c.size != 4)
            unsupported();
        c.def.type = FieldType::Boolean;
        break;
    case TFloat:
        if (c.size != 4 && c.size != 8)
            unsupported();
        c.def.type = FieldType::Float;
        break;
    case TBcd:
        if (c.size == 0 || c.size > 64)
            unsupported();
        c.def.type = FieldType::Bcd;
        c.def.size = int(c.size);
        break;
    case TDate:
        if (c.size != 4)
            unsupported();
        c.def.type = FieldType::Date;
        break;
    case TTime:
        if (c.size != 4)
            unsupported();
        c.def.type = FieldType::Time;
        break;
    case TTimeStamp:
        if (c.size != 8)
            unsupported();
        c.def.type = FieldType::DateTime;
        break;
    case TZString:
        c.def.type = FieldType::String;
        if (!c.variable)
            c.def.size = int(c.size);
        else if (width > 0)
            c.def.size = width;
        else
            c.def.size = c.size == 1 ? 253 : 65535;
        if (c.def.size <= 0)
            unsupported();
        break;
    case TBytes:
        if (!c.variable) {
            if (c.size == 0)
                unsupported();
            c.def.type = FieldType::Bytes;
            c.def.size = int(c.size);
        } else if (c.size != 4) {
            c.def.type = FieldType::VarBytes;
            c.def.size = width > 0 ? width : (c.size == 1 ? 255 : 65535);
        } else if (subType.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
            c.def.type = FieldType::Memo;
        } else if (subType.compare(QLatin1String("Formatted"), Qt::CaseInsensitive) == 0) {
            c.def.type = FieldType::FormattedMemo;
        } else {
            c.def.type = FieldType::Blob;
            c.def.subType = subType;
        }
        break;
    default:
        unsupported();
    }
    return c;
}

struct RowRef
{
    qsizetype offset = 0; // start of the flag bytes
    quint8 status = 0;
};

// Reads one row's values into cells (pointing into the packet); notChanged gets the fields
// whose "not changed" bit is set. Returns the end of the row.
void readRowValues(Reader &in, const std::vector<Column> &columns, CellView *cells,
                   std::vector<bool> *notChanged)
{
    const int n = int(columns.size());
    const QByteArrayView flags = in.take((n + 3) / 4);
    for (int k = 0; k < n; ++k) {
        const int bits = (uchar(flags[k / 4]) >> ((k % 4) * 2)) & 3;
        CellView &c = cells[k];
        c = CellView();
        if (notChanged)
            (*notChanged)[size_t(k)] = bits & 2;
        if (bits != 0)
            continue; // null, or not changed
        const Column &col = columns[size_t(k)];
        c.null = false;
        if (col.variable) {
            QByteArrayView v = in.take(qsizetype(in.uint(int(col.size))));
            if (col.code == TZString) {
                const qsizetype nul = v.indexOf('\0');
                if (nul >= 0)
                    v = v.first(nul);
                if (v.size() > col.def.size)
                    v = v.first(col.def.size);
            }
            c.bytes = v;
            continue;
        }
        switch (col.code) {
        case TInt: {
            const quint64 raw = in.uint(int(col.size));
            if (col.size == 1)
                c.integer = qint8(raw); // NOLINT(bugprone-signed-char-misuse): a signed byte
            else if (col.size == 2)
                c.integer = qint16(raw);
            else if (col.size == 4)
                c.integer = qint32(raw);
            else
                c.integer = qint64(raw);
            break;
        }
        case TUInt:
        case TBool:
            c.integer = qint64(in.uint(int(col.size)));
            if (col.code == TBool)
                c.integer = c.integer != 0;
            break;
        case TDate:
            c.integer = qint32(in.u32());
            break;
        case TTime:
            c.integer = qint64(in.u32() % 86400000u);
            break;
        case TFloat:
        case TTimeStamp:
            if (col.size == 4) {
                const quint32 raw = in.u32();
                float f;
                std::memcpy(&f, &raw, 4);
                c.real = f;
            } else {
                const quint64 raw = in.uint(8);
                std::memcpy(&c.real, &raw, 8);
            }
            break;
        case TZString: { // fixed-size string: up to its NUL
            QByteArrayView v = in.take(col.size);
            const qsizetype nul = v.indexOf('\0');
            c.bytes = nul >= 0 ? v.first(nul) : v;
            break;
        }
        default: // BCD, fixed bytes
            c.bytes = in.take(col.size);
            break;
        }
    }
}

} // namespace

Packet::Packet(Packet &&other) noexcept
    : fields(std::move(other.fields)), layout(std::move(other.layout)), rows(std::move(other.rows)),
      autoIncValue(other.autoIncValue)
{
    other.rows.clear();
}

Packet &Packet::operator=(Packet &&other) noexcept
{
    if (this != &other) {
        for (Row *r : rows)
            Row::release(r);
        fields = std::move(other.fields);
        layout = std::move(other.layout);
        rows = std::move(other.rows);
        other.rows.clear();
        autoIncValue = other.autoIncValue;
    }
    return *this;
}

Packet::~Packet()
{
    for (Row *r : rows)
        Row::release(r);
}

std::vector<Row *> Packet::takeRows()
{
    std::vector<Row *> out;
    out.swap(rows);
    return out;
}

qint32 dayNumber(QDate date)
{
    return qint32(date.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);
}

QDate dateOfDayNumber(qint64 day)
{
    return QDate::fromJulianDay(QDate(1, 1, 1).toJulianDay() + day - 1);
}

Packet readPacket(QByteArrayView data, quint64 firstRowId)
{
    Reader in(data);
    if (data.size() < 4 || in.u32() != Magic)
        damaged(QStringLiteral("not a data packet"));
    if (data.size() < HeaderSize)
        damaged(QStringLiteral("too short"));
    const quint16 major = in.u16();
    in.u16(); // minor
    if (major == 0 || major > 3)
        damaged(QStringLiteral("version %1 is not supported").arg(major));
    const quint32 headerSize = in.u32();
    const quint16 columnCount = in.u16();
    const quint32 rowCount = in.u32();
    const quint32 properties = in.u32();
    const quint16 dataOffset = in.u16();
    if (headerSize < HeaderSize || headerSize > quint32(data.size()))
        damaged(QStringLiteral("bad header size"));
    in.seek(headerSize);

    std::vector<Column> columns;
    columns.reserve(std::min<size_t>(columnCount, size_t(in.remaining() / 10)));
    Packet packet;
    for (int i = 0; i < columnCount; ++i) {
        columns.push_back(readColumn(in));
        for (const Column &other : columns)
            if (&other != &columns.back() &&
                other.def.name.compare(columns.back().def.name, Qt::CaseInsensitive) == 0)
                damaged(QStringLiteral("field '%1' occurs twice").arg(other.def.name));
        packet.fields.append(columns.back().def);
    }

    std::vector<quint32> changeLog;
    const quint16 paramCount = in.u16();
    for (int i = 0; i < paramCount; ++i) {
        const Param p = readParam(in);
        if (p.name == "AUTOINCVALUE" && !(p.type & (ArrayFlag | VarFlag)) && p.value.size() == 4)
            packet.autoIncValue = qint32(paramUInt(p));
        else if (p.name == "DATASET_DELTA")
            damaged(QStringLiteral("a delta packet is not a table"));
        else if (p.name == "CHANGE_LOG" && (p.type & ArrayFlag) && !(p.type & VarFlag) &&
                 (p.type & 0xFFFF) == 4) {
            if (p.arrayCount % 3 != 0)
                damaged(QStringLiteral("bad change log"));
            changeLog.resize(p.arrayCount);
            for (quint32 k = 0; k < p.arrayCount; ++k) {
                quint32 v;
                std::memcpy(&v, p.value.data() + std::size_t(4) * k, 4);
                changeLog[k] = qFromLittleEndian(v);
            }
        }
    }
    if ((properties & 2) && dataOffset != 0) {
        if (dataOffset < in.pos())
            damaged(QStringLiteral("rows overlap the field descriptions"));
        in.seek(dataOffset);
    }

    packet.layout = RowLayout(packet.fields);
    const int n = int(columns.size());
    const qsizetype minRow = 1 + (n + 3) / 4;
    if (qsizetype(rowCount) > in.remaining() / minRow)
        damaged(QStringLiteral("row count exceeds the data"));

    std::vector<CellView> cells(static_cast<size_t>(n));
    quint64 nextId = firstRowId;
    if (changeLog.empty()) {
        packet.rows.reserve(rowCount);
        for (quint32 r = 0; r < rowCount; ++r) {
            const quint8 status = in.u8();
            readRowValues(in, columns, cells.data(), nullptr);
            if (status & Deleted)
                continue;
            packet.rows.push_back(packet.layout.encode(cells.data(), nextId++));
        }
        return packet;
    }

    // A packet with pending changes: find every row, then apply the log.
    std::vector<RowRef> refs(rowCount);
    for (quint32 r = 0; r < rowCount; ++r) {
        refs[r].status = in.u8();
        refs[r].offset = in.pos();
        readRowValues(in, columns, cells.data(), nullptr);
    }
    std::unordered_map<quint32, quint32> originalOf; // 0-based row -> 0-based original
    std::unordered_map<quint32, quint32> replacedBy;
    std::unordered_set<quint32> dropped;
    for (size_t k = 0; k + 2 < changeLog.size(); k += 3) {
        const quint32 rec = changeLog[k], orig = changeLog[k + 1], kind = changeLog[k + 2];
        if (rec == 0 || rec > rowCount || orig > rowCount)
            damaged(QStringLiteral("change log names a missing row"));
        if (kind & Deleted) {
            dropped.insert(rec - 1);
            if (orig != 0)
                dropped.insert(orig - 1);
        } else if ((kind & Modified) && orig != 0 && orig != rec) {
            originalOf[rec - 1] = orig - 1;
            replacedBy[orig - 1] = rec - 1;
        }
    }
    std::vector<bool> notChanged(static_cast<size_t>(n));
    std::vector<CellView> merged(static_cast<size_t>(n));
    for (quint32 r = 0; r < rowCount; ++r) {
        if ((refs[r].status & Deleted) || dropped.count(r) || originalOf.count(r))
            continue;
        // The newest version of this row.
        quint32 latest = r;
        for (quint32 steps = 0; steps <= rowCount; ++steps) {
            auto it = replacedBy.find(latest);
            if (it == replacedBy.end())
                break;
            latest = it->second;
            if (steps == rowCount)
                damaged(QStringLiteral("change log loops"));
        }
        if ((refs[latest].status & Deleted) || dropped.count(latest))
            continue;
        // Each field from the newest version that changed it.
        for (int f = 0; f < n; ++f)
            merged[size_t(f)] = CellView();
        std::vector<bool> done(size_t(n), false);
        quint32 version = latest;
        for (quint32 steps = 0; steps <= rowCount; ++steps) {
            in.seek(refs[version].offset);
            readRowValues(in, columns, cells.data(), &notChanged);
            bool pending = false;
            for (int f = 0; f < n; ++f) {
                if (done[size_t(f)])
                    continue;
                if (!notChanged[size_t(f)]) {
                    merged[size_t(f)] = cells[size_t(f)];
                    done[size_t(f)] = true;
                } else {
                    pending = true;
                }
            }
            auto it = originalOf.find(version);
            if (!pending || it == originalOf.end())
                break;
            version = it->second;
        }
        packet.rows.push_back(packet.layout.encode(merged.data(), nextId++));
    }
    return packet;
}

namespace {

class Writer
{
public:
    explicit Writer(qsizetype reserve) { m_out.reserve(reserve); }
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v)
    {
        const char b[2] = {char(v), char(v >> 8)};
        m_out.append(b, 2);
    }
    void u32(quint32 v)
    {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        m_out.append(b, 4);
    }
    void u64(quint64 v)
    {
        u32(quint32(v));
        u32(quint32(v >> 32));
    }
    void bytes(QByteArrayView v) { m_out.append(v.data(), v.size()); }
    void patch16(qsizetype at, quint16 v)
    {
        m_out[at] = char(v);
        m_out[at + 1] = char(v >> 8);
    }
    qsizetype size() const { return m_out.size(); }
    QByteArray &data() { return m_out; }

private:
    QByteArray m_out;
};

struct WriteColumn
{
    quint32 type;
    quint16 attributes;
    QByteArray subType;
    int width = 0;    // WIDTH parameter; 0 none
    int decimals = 0; // DECIMALS parameter; 0 none
};

// The type words of the fixed-size types: type code and value size.
struct FixedType
{
    FieldType type;
    quint32 code;
    quint32 size;
};

constexpr FixedType fixedTypes[] = {
    {FieldType::AutoInc, TInt, 4},  {FieldType::Integer, TInt, 4},
    {FieldType::SmallInt, TInt, 2}, {FieldType::LargeInt, TInt, 8},
    {FieldType::Word, TUInt, 2},    {FieldType::Boolean, TBool, 2},
    {FieldType::Float, TFloat, 8},  {FieldType::Date, TDate, 4},
    {FieldType::Time, TTime, 4},    {FieldType::DateTime, TTimeStamp, 8},
};

WriteColumn writeColumnOf(const FieldDef &def)
{
    WriteColumn c{};
    c.attributes = quint16((def.hidden ? 1 : 0) | (def.readOnly ? 2 : 0) | (def.required ? 4 : 0));
    for (const FixedType &f : fixedTypes)
        if (f.type == def.type)
            c.type = (f.code << 16) | f.size;
    switch (def.type) {
    case FieldType::AutoInc:
        c.subType = "Autoinc";
        c.attributes |= 2;
        break;
    case FieldType::Bcd:
        c.type = (TBcd << 16) | quint32(def.size);
        c.decimals = def.decimals;
        break;
    case FieldType::String:
        c.type = VarFlag | (TZString << 16) | (def.size + 1 < 255 ? 1 : 2);
        c.width = def.size;
        break;
    case FieldType::Bytes:
        c.type = (TBytes << 16) | quint32(def.size);
        break;
    case FieldType::VarBytes:
        c.type = VarFlag | (TBytes << 16) | (def.size < 255 ? 1 : 2);
        c.width = def.size;
        break;
    case FieldType::Memo:
    case FieldType::FormattedMemo:
    case FieldType::Blob:
        c.type = VarFlag | (TBytes << 16) | 4;
        c.subType = def.type == FieldType::Memo            ? QByteArray("Text")
                    : def.type == FieldType::FormattedMemo ? QByteArray("Formatted")
                                                           : def.subType.toLatin1();
        break;
    default:
        break;
    }
    return c;
}

void writeParamName(Writer &out, const char *name)
{
    const auto n = quint8(std::strlen(name));
    out.u8(n);
    out.bytes(QByteArrayView(name, n));
}

} // namespace

QByteArray writePacket(const QList<FieldDef> &fields, const RowLayout &layout,
                       const std::vector<Row *> &rows, std::optional<qint32> autoIncValue)
{
    qsizetype estimate = 1024;
    for (const Row *r : rows)
        estimate += qsizetype(r->size);
    Writer out(estimate);
    const int n = int(fields.size());
    std::vector<WriteColumn> columns;
    columns.reserve(size_t(n));
    out.u32(Magic);
    out.u16(1);
    out.u16(0);
    out.u32(HeaderSize);
    out.u16(quint16(n));
    out.u32(quint32(rows.size()));
    const qsizetype propertiesAt = out.size();
    out.u32(3);
    const qsizetype offsetAt = out.size();
    out.u16(0);
    for (const FieldDef &def : fields) {
        const QByteArray name = os::codepage::fromUnicode(def.name);
        if (name.isEmpty() || name.size() > 255)
            throw DatabaseError(QStringLiteral("Invalid field name '%1'").arg(def.name));
        columns.push_back(writeColumnOf(def));
        const WriteColumn &c = columns.back();
        out.u8(quint8(name.size()));
        out.bytes(name);
        out.u32(c.type);
        out.u16(c.attributes);
        out.u16(quint16((c.subType.isEmpty() ? 0 : 1) + (c.decimals ? 1 : 0) + (c.width ? 1 : 0)));
        if (!c.subType.isEmpty()) {
            writeParamName(out, "SUBTYPE");
            out.u32(VarFlag | (TZString << 16) | 2);
            out.u16(quint16(c.subType.size() + 1));
            out.bytes(c.subType);
            out.u8(0);
        }
        if (c.decimals) {
            writeParamName(out, "DECIMALS");
            out.u32((TUInt << 16) | 2);
            out.u16(quint16(c.decimals));
        }
        if (c.width) {
            writeParamName(out, "WIDTH");
            out.u32((TUInt << 16) | 2);
            out.u16(quint16(c.width));
        }
    }
    out.u16(autoIncValue ? 1 : 0);
    if (autoIncValue) {
        writeParamName(out, "AUTOINCVALUE");
        out.u32((TInt << 16) | 4);
        out.u32(quint32(*autoIncValue));
    }
    if (out.size() <= 0xFFFF) {
        out.patch16(offsetAt, quint16(out.size()));
    } else {
        QByteArray &d = out.data();
        d[propertiesAt] = 1;
    }

    const int flagBytes = (n + 3) / 4;
    QByteArray flags(flagBytes, '\0');
    for (const Row *row : rows) {
        out.u8(0);
        flags.fill('\0');
        for (int k = 0; k < n; ++k) {
            bool null = layout.isNull(row, k);
            if (!null &&
                (fields[k].type == FieldType::Memo || fields[k].type == FieldType::FormattedMemo ||
                 fields[k].type == FieldType::Blob) &&
                layout.bytes(row, k).isEmpty())
                null = true; // a blob is never zero-length
            if (null)
                flags[k / 4] = char(uchar(flags[k / 4]) | (1u << ((k % 4) * 2)));
        }
        out.bytes(flags);
        for (int k = 0; k < n; ++k) {
            if (uchar(flags[k / 4]) & (1u << ((k % 4) * 2)))
                continue;
            const FieldDef &def = fields[k];
            const WriteColumn &c = columns[size_t(k)];
            switch (def.type) {
            case FieldType::AutoInc:
            case FieldType::Integer:
            case FieldType::Date:
            case FieldType::Time:
                out.u32(quint32(layout.integer(row, k)));
                break;
            case FieldType::SmallInt:
            case FieldType::Word:
                out.u16(quint16(layout.integer(row, k)));
                break;
            case FieldType::Boolean:
                out.u16(layout.integer(row, k) ? 1 : 0);
                break;
            case FieldType::LargeInt:
                out.u64(quint64(layout.integer(row, k)));
                break;
            case FieldType::Float:
            case FieldType::DateTime: {
                const double v = layout.real(row, k);
                quint64 raw;
                std::memcpy(&raw, &v, 8);
                out.u64(raw);
                break;
            }
            case FieldType::String: {
                QByteArrayView v = layout.bytes(row, k);
                if (v.size() > def.size)
                    v = v.first(def.size);
                static const char nul = '\0';
                if (v.isEmpty())
                    v = QByteArrayView(&nul, 1); // an empty string is one NUL
                if ((c.type & 0xFFFF) == 1)
                    out.u8(quint8(v.size()));
                else
                    out.u16(quint16(v.size()));
                out.bytes(v);
                break;
            }
            case FieldType::VarBytes: {
                QByteArrayView v = layout.bytes(row, k);
                if (v.size() > def.size)
                    v = v.first(def.size);
                if ((c.type & 0xFFFF) == 1)
                    out.u8(quint8(v.size()));
                else
                    out.u16(quint16(v.size()));
                out.bytes(v);
                break;
            }
            case FieldType::Bcd:
            case FieldType::Bytes: {
                QByteArray v = layout.bytes(row, k).toByteArray();
                v.resize(def.size, '\0');
                out.bytes(v);
                break;
            }
            case FieldType::Memo:
            case FieldType::FormattedMemo:
            case FieldType::Blob: {
                const QByteArrayView v = layout.bytes(row, k);
                out.u32(quint32(v.size()));
                out.bytes(v);
                break;
            }
            }
        }
    }
    return std::move(out.data());
}

} // namespace platform::data
