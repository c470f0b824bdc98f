/*
 * Reads and writes the table packet: a header, the field descriptions, the table parameters, and
 * then one status byte, null bits and values for each row. PacketReader's constructor reads the
 * header, fields and parameters in that order and stops at the first row. readRows then lays the
 * rows out in the caller's RowLayout, either copying a merged packet or folding a change log into
 * the newest version of each row. Large packets are read and written in up to four parts at once.
 * Every bounds failure, and running out of memory while reading, becomes a DatabaseError starting
 * "Invalid data packet".
 */
#include "platform/data/datapacket.h"

#include "platform/data/packetformat.h"
#include "platform/data/parallel.h"
#include "platform/os/codepage.h"

#include <QDate>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace platform::data {

using namespace packetformat;

namespace {

constexpr quint32 Magic = 0xBDE01996;
// Rows of a table smaller than this are allocated one by one.
constexpr qint64 MinBlockedBytes = qint64(256) << 10;
// The sum of the fixed fields writeHeader writes: 4 for the magic word, 2 + 2 for the version, 4
// for the header size, 2 for the field count, 4 for the row count, 4 for the properties and 2 for
// the data offset.
constexpr int HeaderSize = 24;

// How many threads at once read or write rows that take `bytes` in a packet: one for each
// `bytesPerPart`, at least one and at most four.
size_t partsFor(qsizetype bytes, qsizetype bytesPerPart = PacketPieceBytes)
{
    // With bytes equal to 2.5 pieces this gives 2 parts; with 10 pieces it gives 4; with less than
    // one piece, or zero bytes, it gives 1.
    return size_t(std::clamp<qsizetype>(bytes / std::max<qsizetype>(bytesPerPart, 1), 1, 4));
}

// Bit flags: a row's status byte and a change-log kind may carry several of them at once.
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

// Runs a step of reading; running out of memory becomes the reader's own error.
template <typename Step> auto withinMemory(Step &&step) -> decltype(step())
{
    // Only std::bad_alloc is translated. The step's own DatabaseErrors and any other exception
    // pass through unchanged.
    try {
        return step();
    } catch (const std::bad_alloc &) {
        damaged(QStringLiteral("too large to hold in memory"));
    }
}

// A bounds-checked reader over the packet's bytes.
class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    // The end of the data is a valid position: a reader there simply has nothing left.
    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > m_data.size())
            damaged(QStringLiteral("offset out of range"));
        m_pos = pos;
    }
    void need(qsizetype n) const
    {
        // A length read as an unsigned 64-bit value and cast to qsizetype can come out negative.
        // That case is refused here just like a length that runs past the end.
        if (n < 0 || n > remaining())
            damaged(QStringLiteral("unexpected end of data"));
    }
    quint64 uint(int bytes)
    {
        // The bounds are checked before the position moves, so a short packet throws without any
        // byte outside the view being read.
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
            // Widths other than 1, 2, 4 and 8 are still read little-endian, from the highest byte
            // down: the bytes 01 02 03 give 0x030201.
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
        // Not checked: callers pass only positions the reader has already passed.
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
    // Kept so that kept() can write the parameter back byte for byte, including its length prefix
    // or array count.
    QByteArrayView encoded; // everything after the type word, as stored

    PacketParam kept() const { return {name, type, encoded.toByteArray()}; }
};

// The layout is a one-byte name length, the name, and a 32-bit type word whose low 16 bits give
// the element size (or, for a variable type, the size of its length prefix), followed by the value
// in one of three shapes.
Param readParam(Reader &in)
{
    Param p;
    const quint8 nameLength = in.u8();
    p.name = in.take(nameLength).toByteArray();
    p.type = in.u32();
    const qsizetype begin = in.pos();
    const quint32 size = p.type & 0xFFFF;
    if (p.type & ArrayFlag) {
        p.arrayCount = in.u32();
        const qsizetype elements = in.pos();
        if (!(p.type & VarFlag)) {
            // The product is formed in 64 bits; at most 2^32 elements of 2^16 bytes cannot
            // overflow there, and the check comes before take() converts it.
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
        // For an array, value holds the elements without the count, while encoded below also
        // covers the count.
        p.value = in.slice(elements, in.pos());
    } else if (p.type & VarFlag) {
        if (size != 1 && size != 2 && size != 4)
            damaged(QStringLiteral("bad length prefix"));
        p.value = in.take(qsizetype(in.uint(int(size))));
    } else {
        p.value = in.take(size);
    }
    p.encoded = in.slice(begin, in.pos());
    return p;
}

struct Column
{
    FieldDef def;
    quint32 code = 0;
    quint32 size = 0; // value size, or prefix size of a variable type
    bool variable = false;
};

// One field description: the name, the type word, the attributes and the field parameters.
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
    c.def.otherAttributes = attributes & ~7u;
    QString subType;
    int width = -1;
    for (int i = 0; i < paramCount; ++i) {
        const Param p = readParam(in);
        // Every field parameter is kept as stored, including those read into the definition here,
        // so a packet written later carries them again.
        c.def.params.append(p.kept());
        if (p.name == "SUBTYPE")
            subType = paramText(p.value);
        else if (p.name == "WIDTH")
            width = int(qMin<quint64>(paramNumber(p.value), 65535));
        else if (p.name == "DECIMALS")
            c.def.decimals = int(qMin<quint64>(paramNumber(p.value), 255));
    }
    if (type & ArrayFlag)
        damaged(
            QStringLiteral("field '%1' is an array, which this table cannot hold").arg(c.def.name));
    // The prefix check covers only variable strings and bytes; these are the types readRowValues
    // reads through in.uint with this size.
    if (c.variable && c.size != 1 && c.size != 2 && c.size != 4 &&
        (c.code == TZString || c.code == TBytes))
        damaged(QStringLiteral("bad length prefix of field '%1'").arg(c.def.name));
    // When no field type matches the code, prefix and subtype, the error names the field and the
    // raw code rather than calling the packet damaged.
    const PacketType *t = packetTypeOfColumn(c.code, c.variable, c.size, subType);
    if (!t)
        throw DatabaseError(
            QStringLiteral("Field '%1' is of a type this table cannot hold (type code %2)")
                .arg(c.def.name)
                .arg(c.code));
    c.def.type = t->type;
    switch (t->type) {
    case FieldType::Bcd:
    case FieldType::Bytes:
        c.def.size = int(c.size);
        break;
    case FieldType::String:
        // A fixed string's size is its stored size. A variable one takes its WIDTH when positive;
        // without one, a one-byte prefix gives 253 and a wider prefix gives 65535.
        if (!c.variable)
            c.def.size = int(c.size);
        else if (width > 0)
            c.def.size = width;
        else
            c.def.size = c.size == 1 ? 253 : 65535;
        break;
    case FieldType::VarBytes:
        // Variable bytes follow the same rule, but default to 255 for a one-byte prefix.
        c.def.size = width > 0 ? width : (c.size == 1 ? 255 : 65535);
        break;
    case FieldType::Blob:
        c.def.subType = subType;
        break;
    default:
        break;
    }
    return c;
}

struct RowRef
{
    // This is the position just after the row's status byte, which is where readRowValues expects
    // to start.
    qsizetype offset = 0; // start of the flag bytes
    quint8 status = 0;
};

// Reads one row's values into cells (pointing into the packet); notChanged gets the fields
// whose "not changed" bit is set. Returns the end of the row.
void readRowValues(Reader &in, const std::vector<Column> &columns, CellView *cells,
                   std::vector<bool> *notChanged)
{
    const int n = int(columns.size());
    // Five fields take (5 + 3) / 4 = 2 flag bytes.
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
            // A variable string ends at its first NUL and is then cut to the field's size. A WIDTH
            // smaller than the stored text therefore bounds what is read.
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
            // Signed widths are sign-extended: a two-byte 0xFFFF becomes -1, while the same bytes
            // in a TUInt field stay 65535.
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
            // A signed day number, as dayNumber computes it.
            c.integer = qint32(in.u32());
            break;
        case TTime:
            // The time is taken as milliseconds and reduced modulo one day (86,400,000 ms), so a
            // stored 86,400,001 reads as 1.
            c.integer = qint64(in.u32() % 86400000u);
            break;
        case TFloat:
        case TTimeStamp:
            // Four-byte floats are widened to double. The bits are moved with memcpy, so the read
            // does not depend on alignment.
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
        // BCD and fixed bytes keep their full stored width, trailing zeros included.
        default: // BCD, fixed bytes
            c.bytes = in.take(col.size);
            break;
        }
    }
}

// Steps over one row's values as readRowValues reads them, checking that each is within the
// packet, without looking at them.
void skipRowValues(Reader &in, const std::vector<Column> &columns)
{
    const int n = int(columns.size());
    const QByteArrayView flags = in.take((n + 3) / 4);
    for (int k = 0; k < n; ++k) {
        if ((uchar(flags[k / 4]) >> ((k % 4) * 2)) & 3)
            continue; // null, or not changed
        const Column &col = columns[size_t(k)];
        if (col.variable) {
            in.take(qsizetype(in.uint(int(col.size))));
            continue;
        }
        switch (col.code) {
        case TDate:
        case TTime:
            in.take(4);
            break;
        case TFloat:
        case TTimeStamp:
            in.take(col.size == 4 ? 4 : 8);
            break;
        default:
            in.take(col.size);
            break;
        }
    }
}

struct Header
{
    quint16 columnCount = 0;
    quint32 rowCount = 0;
    quint32 properties = 0;
    quint16 dataOffset = 0;
};

// Builds a row of the caller's layout from a row's cells in the packet's fields.
class RowEncoder
{
public:
    RowEncoder(const RowLayout &layout, const QList<FieldDef> &fields, std::span<const int> source,
               const std::vector<Column> &columns)
        : m_layout(layout), m_fields(fields), m_source(source), m_cells(source.size())
    {
        // The direct path, which hands the packet cells straight to the layout, applies only when
        // the mapping is the identity and no string needs cutting.
        m_direct = source.size() == columns.size();
        for (size_t i = 0; i < source.size() && m_direct; ++i)
            m_direct = source[i] == int(i) && !cutsString(i, columns);
    }

    quint32 fixedSize() const { return m_layout.fixedSize(); }

    RowPtr encode(const CellView *cells, quint64 id, RowBlocks *blocks = nullptr)
    {
        if (m_direct)
            return m_layout.encode(cells, id, blocks);
        // m_cells is reused for every row, so one encoder must not be used by two threads.
        // readPlainRows gives each part its own copy.
        for (size_t i = 0; i < m_source.size(); ++i) {
            CellView c = cells[m_source[i]];
            const FieldDef &def = m_fields[qsizetype(i)];
            if (def.type == FieldType::String && c.bytes.size() > def.size)
                c.bytes = c.bytes.first(def.size);
            m_cells[i] = c;
        }
        return m_layout.encode(m_cells.data(), id, blocks);
    }

private:
    bool cutsString(size_t i, const std::vector<Column> &columns) const
    {
        const FieldDef &def = m_fields[qsizetype(i)];
        return def.type == FieldType::String && def.size < columns[i].def.size;
    }

    const RowLayout &m_layout;
    const QList<FieldDef> &m_fields;
    std::span<const int> m_source;
    std::vector<CellView> m_cells;
    bool m_direct = false;
};

} // namespace

struct PacketReader::Impl
{
    explicit Impl(QByteArrayView data) : in(data) {}

    Reader in;
    Header header;
    std::vector<Column> columns;
    QList<FieldDef> fields;
    QList<PacketParam> params; // the table's, without the change log
    std::optional<qint32> autoIncValue;
    // A flat array read from the CHANGE_LOG parameter: record, original record, and kind, with
    // records numbered from 1.
    std::vector<quint32> changeLog; // (record, original record, kind) triples

    void readHeader();
    void readColumns();
    void readTableParams();
    void readChangeLog(const Param &p);
    void findRows();
    std::vector<RowPtr> readPlainRows(const RowEncoder &encoder, quint64 nextId);
    std::vector<RowPtr> readLoggedRows(RowEncoder &encoder, quint64 nextId);
};

void PacketReader::Impl::readHeader()
{
    const qsizetype size = in.size();
    // The magic word is checked before the length, so a short file that is not a packet reports
    // "not a data packet" and not "too short".
    if (size < 4 || in.u32() != Magic)
        damaged(QStringLiteral("not a data packet"));
    if (size < HeaderSize)
        damaged(QStringLiteral("too short"));
    const quint16 major = in.u16();
    in.u16(); // minor
    // Only major versions 1 to 3 are read. The minor version is read only to move past it.
    if (major == 0 || major > 3)
        damaged(QStringLiteral("version %1 is not supported").arg(major));
    const quint32 headerSize = in.u32();
    header.columnCount = in.u16();
    header.rowCount = in.u32();
    header.properties = in.u32();
    header.dataOffset = in.u16();
    // A stored header size above 24 is allowed: seek() skips the extra bytes.
    if (headerSize < HeaderSize || headerSize > quint32(size))
        damaged(QStringLiteral("bad header size"));
    in.seek(headerSize);
}

void PacketReader::Impl::readColumns()
{
    // The reservation is bounded by the bytes left, so a false field count in a small packet does
    // not reserve a huge array before the reads fail.
    const size_t likely = std::min<size_t>(header.columnCount, size_t(in.remaining() / 10));
    columns.reserve(likely);
    QSet<QString> names;
    names.reserve(qsizetype(likely));
    for (int i = 0; i < header.columnCount; ++i) {
        columns.push_back(readColumn(in));
        const QString &name = columns.back().def.name;
        // Names are compared case-folded, so "Name" and "NAME" count as the same field, matching
        // the data sets' case-insensitive field lookup.
        const QString key = name.toCaseFolded();
        if (names.contains(key))
            damaged(QStringLiteral("field '%1' occurs twice").arg(name));
        names.insert(key);
        fields.append(columns.back().def);
    }
}

void PacketReader::Impl::readTableParams()
{
    const quint16 paramCount = in.u16();
    for (int i = 0; i < paramCount; ++i) {
        const Param p = readParam(in);
        // A CHANGE_LOG parameter is not kept among the table's parameters. One that is not an
        // array of fixed four-byte elements is dropped entirely.
        if (p.name == "CHANGE_LOG") {
            // Applied to the rows (one of another form is no change log of ours): a merged
            // packet has none.
            if ((p.type & ArrayFlag) && !(p.type & VarFlag) && (p.type & 0xFFFF) == 4)
                readChangeLog(p);
            continue;
        }
        PacketParam kept = p.kept();
        if (marksDelta(kept))
            damaged(QStringLiteral("a delta packet is not a table"));
        // The autoincrement value is both recorded and kept in params.
        if (isAutoIncParam(kept))
            autoIncValue = qint32(paramNumber(p.value));
        params.append(std::move(kept));
    }
}

// readParam has already checked that arrayCount four-byte elements lie within the packet, so every
// memcpy below stays inside the value.
void PacketReader::Impl::readChangeLog(const Param &p)
{
    if (p.arrayCount % 3 != 0)
        damaged(QStringLiteral("bad change log"));
    changeLog.resize(p.arrayCount);
    for (quint32 k = 0; k < p.arrayCount; ++k) {
        quint32 v;
        std::memcpy(&v, p.value.data() + std::size_t(4) * k, 4);
        changeLog[k] = qFromLittleEndian(v);
    }
}

// Moves to the first row; a row count that cannot fit in the rest of the packet is refused
// before anything is allocated for it.
void PacketReader::Impl::findRows()
{
    // Properties bit 2 with a non-zero offset tells the reader where the rows begin. Otherwise the
    // rows follow the table parameters directly.
    if ((header.properties & 2) && header.dataOffset != 0) {
        if (header.dataOffset < in.pos())
            damaged(QStringLiteral("rows overlap the field descriptions"));
        in.seek(header.dataOffset);
    }
    // Every row takes at least its status byte and its flag bytes: 10 fields give 1 + 3 = 4 bytes.
    // Dividing the bytes left, instead of multiplying the count, keeps the check free of overflow.
    const qsizetype minRow = 1 + (qsizetype(columns.size()) + 3) / 4;
    if (qsizetype(header.rowCount) > in.remaining() / minRow)
        damaged(QStringLiteral("row count exceeds the data"));
}

// Blocks for rows that take about `packetBytes` in the packet, or none for a small table.
std::optional<RowBlocks> blocksFor(qint64 packetBytes, size_t rows, const RowEncoder &encoder)
{
    // The estimate is the packet's bytes for these rows plus each row's fixed part and Row header.
    // Only tables expected to reach MinBlockedBytes get blocks.
    const qint64 expected = packetBytes + qint64(rows) * qint64(encoder.fixedSize() + sizeof(Row));
    if (expected < MinBlockedBytes)
        return std::nullopt;
    return std::optional<RowBlocks>(std::in_place, expected);
}

// A merged packet: every row but the deleted ones, as stored. A large one is laid out in parts
// at once, its rows found first, one after the other (which checks the whole packet).
std::vector<RowPtr> PacketReader::Impl::readPlainRows(const RowEncoder &encoder, quint64 nextId)
{
    const size_t parts = partsFor(in.remaining());
    std::vector<CellView> cells(columns.size());
    std::vector<RowPtr> rows;
    // A single part reads sequentially. Deleted rows are still read, so the position moves past
    // them, but they get no row and use no id.
    if (parts == 1) {
        RowEncoder own(encoder);
        std::optional<RowBlocks> blocks = blocksFor(in.remaining(), header.rowCount, own);
        rows.reserve(header.rowCount);
        for (quint32 r = 0; r < header.rowCount; ++r) {
            const quint8 status = in.u8();
            readRowValues(in, columns, cells.data(), nullptr);
            if (!(status & Deleted))
                rows.push_back(own.encode(cells.data(), nextId++, blocks ? &*blocks : nullptr));
        }
        return rows;
    }

    // The first pass runs sequentially and checks every row's bounds before any part starts. It
    // also records the start of each kept row, so the parts never meet damaged data.
    std::vector<qsizetype> starts;
    starts.reserve(header.rowCount);
    for (quint32 r = 0; r < header.rowCount; ++r) {
        const quint8 status = in.u8();
        const qsizetype start = in.pos();
        skipRowValues(in, columns);
        if (!(status & Deleted))
            starts.push_back(start);
    }
    starts.push_back(in.pos()); // the end of the last row
    const size_t count = starts.size() - 1;
    rows.resize(count);
    // Each part takes a contiguous run of kept rows. With 10 rows in 4 parts the runs are 0–2,
    // 2–5, 5–7 and 7–10.
    runAtOnceOrThrow(parts, [&](size_t part) {
        const size_t from = count * part / parts;
        const size_t to = count * (part + 1) / parts;
        RowEncoder own(encoder);
        // A copy of the reader gives each part its own position over the same bytes.
        Reader at(in);
        std::vector<CellView> values(columns.size());
        std::optional<RowBlocks> blocks = blocksFor(starts[to] - starts[from], to - from, own);
        for (size_t i = from; i < to; ++i) {
            at.seek(starts[i]);
            readRowValues(at, columns, values.data(), nullptr);
            // The id nextId + i matches what the sequential path would give. Each part writes only
            // its own indexes of rows.
            rows[i] = own.encode(values.data(), nextId + i, blocks ? &*blocks : nullptr);
        }
    });
    return rows;
}

// A packet with pending changes: find every row, then apply the log.
std::vector<RowPtr> PacketReader::Impl::readLoggedRows(RowEncoder &encoder, quint64 nextId)
{
    const quint32 rowCount = header.rowCount;
    const size_t n = columns.size();
    std::vector<CellView> cells(n);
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
        // Record numbers start at 1. An original of 0 means the entry has none, so 0 is allowed
        // there but not as the record.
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
    std::vector<RowPtr> rows;
    std::vector<bool> notChanged(n);
    std::vector<CellView> merged(n);
    std::vector<bool> done(n);
    for (quint32 r = 0; r < rowCount; ++r) {
        // Rows that are newer versions of another row are skipped here; they are reached by
        // following the chain from their oldest version.
        if ((refs[r].status & Deleted) || dropped.count(r) || originalOf.count(r))
            continue;
        // The newest version of this row.
        quint32 latest = r;
        // The chain is followed to its newest version. Taking more than rowCount steps means the
        // links form a cycle, which is refused.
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
        std::fill(merged.begin(), merged.end(), CellView());
        std::fill(done.begin(), done.end(), false);
        quint32 version = latest;
        for (quint32 steps = 0; steps <= rowCount; ++steps) {
            in.seek(refs[version].offset);
            readRowValues(in, columns, cells.data(), &notChanged);
            bool pending = false;
            for (size_t f = 0; f < n; ++f) {
                if (done[f])
                    continue;
                if (!notChanged[f]) {
                    merged[f] = cells[f];
                    done[f] = true;
                } else {
                    pending = true;
                }
            }
            auto it = originalOf.find(version);
            if (!pending || it == originalOf.end())
                break;
            version = it->second;
        }
        // Logged rows are read on one thread and get no blocks.
        rows.push_back(encoder.encode(merged.data(), nextId++));
    }
    return rows;
}

PacketReader::PacketReader(QByteArrayView data)
{
    // The order matters: each step reads from where the previous one left off, and findRows leaves
    // the reader at the first row, as readRows needs.
    withinMemory([&] {
        d = std::make_unique<Impl>(data);
        d->readHeader();
        d->readColumns();
        d->readTableParams();
        d->findRows();
    });
}

PacketReader::~PacketReader() = default;

const QList<FieldDef> &PacketReader::fields() const
{
    return d->fields;
}

const QList<PacketParam> &PacketReader::params() const
{
    return d->params;
}

std::optional<qint32> PacketReader::autoIncValue() const
{
    return d->autoIncValue;
}

std::vector<RowPtr> PacketReader::readRows(const RowLayout &layout, const QList<FieldDef> &fields,
                                           std::span<const int> source, quint64 firstRowId)
{
    // A row count the layout cannot hold in memory is refused before any row is read.
    if (!rowsFitInMemory(d->header.rowCount, layout, d->in.size()))
        damaged(QStringLiteral("too many rows to hold in memory"));
    return withinMemory([&] {
        RowEncoder encoder(layout, fields, source, d->columns);
        // The path is chosen by whether readTableParams found a change log; a merged packet has
        // none.
        return d->changeLog.empty() ? d->readPlainRows(encoder, firstRowId)
                                    : d->readLoggedRows(encoder, firstRowId);
    });
}

qint32 dayNumber(QDate date)
{
    // 1 January of year 1 is day 1, so 2 January of year 1 is day 2.
    return qint32(date.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);
}

QDate dateOfDayNumber(qint64 day)
{
    // The inverse of dayNumber: day 1 gives 1 January of year 1.
    return QDate::fromJulianDay(QDate(1, 1, 1).toJulianDay() + day - 1);
}

namespace {

Packet readWhole(PacketReader &reader, quint64 firstRowId)
{
    Packet packet;
    packet.fields = reader.fields();
    packet.params = reader.params();
    packet.autoIncValue = reader.autoIncValue();
    // The layout is built from the packet's own fields with an identity mapping, so every row
    // takes RowEncoder's direct path.
    packet.layout = RowLayout(packet.fields);
    std::vector<int> source(size_t(packet.fields.size()));
    std::iota(source.begin(), source.end(), 0);
    packet.rows = reader.readRows(packet.layout, packet.fields, source, firstRowId);
    return packet;
}

} // namespace

Packet readPacket(QByteArrayView data, quint64 firstRowId)
{
    // The constructor is outside withinMemory because it already translates running out of memory
    // itself.
    PacketReader reader(data);
    return withinMemory([&] { return readWhole(reader, firstRowId); });
}

namespace {

// Appends to a buffer that grows by doubling; each write is a bounds check and a copy.
class Writer
{
public:
    explicit Writer(qsizetype reserve) { grow(std::max<qsizetype>(reserve, 64)); }
    void u8(quint8 v) { put(&v, 1); }
    void u16(quint16 v)
    {
        const char b[2] = {char(v), char(v >> 8)};
        put(b, 2);
    }
    void u32(quint32 v)
    {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        put(b, 4);
    }
    void u64(quint64 v)
    {
        u32(quint32(v));
        u32(quint32(v >> 32));
    }
    void bytes(QByteArrayView v) { put(v.data(), v.size()); }
    void zeros(qsizetype n)
    {
        room(n);
        std::memset(m_data + m_size, 0, size_t(n));
        m_size += n;
    }
    void patch16(qsizetype at, quint16 v)
    {
        m_data[at] = char(v);
        m_data[at + 1] = char(v >> 8);
    }
    void patch8(qsizetype at, quint8 v) { m_data[at] = char(v); }
    qsizetype size() const { return m_size; }
    QByteArray take()
    {
        // The buffer is cut back to the bytes written, so the slack from doubling is not returned.
        m_out.resize(m_size);
        return std::move(m_out);
    }

private:
    void room(qsizetype n)
    {
        // Capacity at least doubles: a 64-byte buffer holding 60 bytes that is asked for 10 more
        // grows to max(128, 70) = 128.
        if (m_out.size() - m_size < n)
            grow(std::max(m_out.size() * 2, m_size + n));
    }
    void put(const void *p, qsizetype n)
    {
        room(n);
        std::memcpy(m_data + m_size, p, size_t(n));
        m_size += n;
    }
    void grow(qsizetype capacity)
    {
        m_out.resize(capacity); // the new bytes are written before they are read
        m_data = m_out.data();
    }

    QByteArray m_out;
    char *m_data = nullptr;
    qsizetype m_size = 0;
};

struct WriteColumn
{
    quint32 type;
    quint16 attributes;
};

WriteColumn writeColumnOf(const FieldDef &def)
{
    WriteColumn c{};
    // An autoincrement field is also written with the read-only bit, whether or not its definition
    // sets readOnly.
    c.attributes = quint16((def.hidden ? 1 : 0) | (def.readOnly ? 2 : 0) | (def.required ? 4 : 0) |
                           (def.type == FieldType::AutoInc ? 2 : 0) | def.otherAttributes);
    c.type = typeWordOf(def);
    return c;
}

void writeParams(Writer &out, const QList<PacketParam> &params)
{
    // The name length is one byte. The value is written as stored, in the same form as
    // Param::encoded.
    out.u16(quint16(params.size()));
    for (const PacketParam &p : params) {
        out.u8(quint8(p.name.size()));
        out.bytes(p.name);
        out.u32(p.type);
        out.bytes(p.value);
    }
}

// The header with the row count; the data offset is filled in once the metadata is written.
void writeHeader(Writer &out, int columnCount, size_t rowCount)
{
    out.u32(Magic);
    out.u16(1);
    out.u16(0);
    out.u32(HeaderSize);
    out.u16(quint16(columnCount));
    out.u32(quint32(rowCount));
    // Properties bit 2 tells findRows to use the data offset; writeDataOffset may clear it.
    out.u32(3);
    out.u16(0);
}

std::vector<WriteColumn> writeColumns(Writer &out, const QList<FieldDef> &fields)
{
    std::vector<WriteColumn> columns;
    columns.reserve(size_t(fields.size()));
    for (const FieldDef &def : fields) {
        const QByteArray name = os::codepage::fromUnicode(def.name);
        // The name length is stored in one byte, so a name that converts to no bytes or to more
        // than 255 is refused.
        if (name.isEmpty() || name.size() > 255)
            throw DatabaseError(QStringLiteral("Invalid field name '%1'").arg(def.name));
        columns.push_back(writeColumnOf(def));
        out.u8(quint8(name.size()));
        out.bytes(name);
        out.u32(columns.back().type);
        out.u16(columns.back().attributes);
        writeParams(out, fieldParamsOf(def));
    }
    return columns;
}

// Where the rows start; in the header only when the offset fits its 16 bits.
void writeDataOffset(Writer &out)
{
    // These positions follow writeHeader's layout: properties start at byte 18 and the data offset
    // at byte 22. When the metadata passes 65535 bytes, writing 1 over the properties clears bit
    // 2. findRows then ignores the offset and reads the rows right after the parameters, where
    // they are.
    constexpr qsizetype PropertiesAt = 18, OffsetAt = 22;
    if (out.size() <= 0xFFFF)
        out.patch16(OffsetAt, quint16(out.size()));
    else
        out.patch8(PropertiesAt, 1);
}

// Lays out rows as the packet holds them. Each row stands alone, so rows may be written by
// several of these at once, each into its own buffer.
class RowWriter
{
public:
    RowWriter(const QList<FieldDef> &fields, const RowLayout &layout,
              const std::vector<WriteColumn> &columns)
        : m_fields(fields), m_layout(layout), m_columns(columns), m_count(int(fields.size())),
          m_flags((m_count + 3) / 4, '\0')
    {}

    // Each row gets a status byte of 0 and only null bits, never not-changed bits. A written
    // packet therefore reads back through readPlainRows, keeping every row.
    void write(Writer &out, const Row *row)
    {
        out.u8(0);
        m_flags.fill('\0');
        for (int k = 0; k < m_count; ++k) {
            bool null = m_layout.isNull(row, k);
            // An empty memo or blob is written as null, so it reads back as null, not as an empty
            // value.
            if (!null &&
                (m_fields[k].type == FieldType::Memo ||
                 m_fields[k].type == FieldType::FormattedMemo ||
                 m_fields[k].type == FieldType::Blob) &&
                m_layout.bytes(row, k).isEmpty())
                null = true; // a blob is never zero-length
            if (null)
                m_flags[k / 4] = char(uchar(m_flags[k / 4]) | (1u << ((k % 4) * 2)));
        }
        out.bytes(m_flags);
        for (int k = 0; k < m_count; ++k) {
            if (uchar(m_flags[k / 4]) & (1u << ((k % 4) * 2)))
                continue;
            const FieldDef &def = m_fields[k];
            const WriteColumn &c = m_columns[size_t(k)];
            switch (def.type) {
            case FieldType::AutoInc:
            case FieldType::Integer:
            case FieldType::Date:
            case FieldType::Time:
                out.u32(quint32(m_layout.integer(row, k)));
                break;
            case FieldType::SmallInt:
            case FieldType::Word:
                out.u16(quint16(m_layout.integer(row, k)));
                break;
            case FieldType::Boolean:
                // A boolean takes two bytes holding 0 or 1, whatever non-zero value the row holds.
                out.u16(m_layout.integer(row, k) ? 1 : 0);
                break;
            case FieldType::LargeInt:
                out.u64(quint64(m_layout.integer(row, k)));
                break;
            case FieldType::Float:
            case FieldType::DateTime: {
                const double v = m_layout.real(row, k);
                quint64 raw;
                std::memcpy(&raw, &v, 8);
                out.u64(raw);
                break;
            }
            // The string is cut to the field's size. The prefix width comes from the type word's
            // low 16 bits: 1 gives one byte, anything else two.
            case FieldType::String: {
                QByteArrayView v = m_layout.bytes(row, k);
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
                QByteArrayView v = m_layout.bytes(row, k);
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
                const QByteArrayView v = m_layout.bytes(row, k).first(
                    std::min<qsizetype>(m_layout.bytes(row, k).size(), def.size));
                out.bytes(v);
                // Fixed-size values are padded with zeros to the field's size. The reader keeps
                // those zeros, since it takes the full width.
                out.zeros(def.size - v.size());
                break;
            }
            case FieldType::Memo:
            case FieldType::FormattedMemo:
            case FieldType::Blob: {
                const QByteArrayView v = m_layout.bytes(row, k);
                // Memo and blob lengths take four bytes, so they are not limited to 65535 as
                // strings are.
                out.u32(quint32(v.size()));
                out.bytes(v);
                break;
            }
            }
        }
    }

private:
    const QList<FieldDef> &m_fields;
    const RowLayout &m_layout;
    const std::vector<WriteColumn> &m_columns;
    int m_count;
    QByteArray m_flags; // the null bits of the row being written
};

qsizetype rowBytes(std::span<const RowPtr> rows)
{
    // The rows' sizes in memory, which serve as the estimate of their size in the packet.
    qsizetype bytes = 0;
    for (const RowPtr &r : rows)
        bytes += qsizetype(r->size);
    return bytes;
}

} // namespace

std::vector<QByteArray> writePacketPieces(const QList<FieldDef> &fields, const RowLayout &layout,
                                          std::span<const RowPtr> rows,
                                          std::optional<qint32> autoIncValue,
                                          const QList<PacketParam> &params, qsizetype bytesPerPart)
{
    // A row takes about as many bytes in the packet as in memory.
    const qsizetype total = rowBytes(rows);
    // There are never more parts than rows: 3 rows with 8 pieces' worth of bytes give min(4, 3) =
    // 3 parts. No rows still give one part.
    const size_t parts = std::min(partsFor(total, bytesPerPart), std::max<size_t>(rows.size(), 1));
    constexpr qsizetype MetadataBytes = 1024;
    // With a single part the head buffer reserves room for the rows too, since they are appended
    // to it. Otherwise it holds only the metadata.
    Writer head(parts == 1 ? MetadataBytes + total : MetadataBytes);
    writeHeader(head, int(fields.size()), rows.size());
    const std::vector<WriteColumn> columns = writeColumns(head, fields);
    writeParams(head, tableParamsOf(params, autoIncValue));
    writeDataOffset(head);

    if (parts == 1) {
        RowWriter writer(fields, layout, columns);
        for (const RowPtr &row : rows)
            writer.write(head, row.get());
        return {head.take()};
    }
    // pieces[0] holds the metadata and each later piece one part's rows, in row order.
    // Concatenating them gives the packet, and the data offset already points to where piece 1
    // begins.
    std::vector<QByteArray> pieces(parts + 1);
    pieces[0] = head.take();
    runAtOnceOrThrow(parts, [&](size_t part) {
        const size_t from = rows.size() * part / parts;
        const size_t to = rows.size() * (part + 1) / parts;
        const std::span<const RowPtr> own = rows.subspan(from, to - from);
        // Each part reserves its own rows' size, which the packet form is expected to be close to.
        Writer out(rowBytes(own));
        RowWriter writer(fields, layout, columns);
        for (const RowPtr &row : own)
            writer.write(out, row.get());
        pieces[part + 1] = out.take();
    });
    return pieces;
}

QByteArray writePacket(const QList<FieldDef> &fields, const RowLayout &layout,
                       std::span<const RowPtr> rows, std::optional<qint32> autoIncValue,
                       const QList<PacketParam> &params)
{
    std::vector<QByteArray> pieces = writePacketPieces(fields, layout, rows, autoIncValue, params);
    // A single piece is moved out without a copy; several are joined into one buffer sized up
    // front, with a single allocation.
    if (pieces.size() == 1)
        return std::move(pieces.front());
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    QByteArray joined;
    joined.reserve(size);
    for (const QByteArray &piece : pieces)
        joined.append(piece);
    return joined;
}

} // namespace platform::data
