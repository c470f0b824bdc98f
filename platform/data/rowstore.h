#pragma once

// Compact rows: each row is one allocation holding its null bits, its fixed-size values and
// its variable-length bytes, so a table of many rows costs little more than its file.
//
// Layout: [null bits][fixed slots][u32 end offset per variable field][variable bytes].

#include "platform/data/field.h"

#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace platform::data {

struct Row;

// Frees a row. Every row has one owner: a RowPtr in the table's (or the packet's) stored-order
// vector; orders and filtered views hold plain pointers into it.
struct RowDeleter
{
    void operator()(Row *row) const;
};
using RowPtr = std::unique_ptr<Row, RowDeleter>;

struct Row
{
    quint64 id;    // identity: bookmarks and ties in index order (stored order)
    quint32 size;  // bytes of data()
    quint32 block; // where the row lies in its RowBlocks block, in 16-byte steps; 0: alone
    unsigned char *data() { return reinterpret_cast<unsigned char *>(this + 1); }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(this + 1); }

    static RowPtr allocate(quint32 size, quint64 id);
};

// Rows made in one go (a table read from a file) laid out one after the other in a few large
// blocks instead of one allocation each, which costs far less: every row frees its part as
// before, and a block goes when its last row has gone. Not for use by two threads at once; the
// rows may go on any thread.
class RowBlocks
{
public:
    // expectedBytes: about how much the rows will take, to size the blocks.
    explicit RowBlocks(qint64 expectedBytes);
    ~RowBlocks();
    RowBlocks(const RowBlocks &) = delete;
    RowBlocks &operator=(const RowBlocks &) = delete;

    RowPtr allocate(quint32 size, quint64 id);

private:
    friend struct RowDeleter;
    struct Block;
    Block *m_block = nullptr; // the one being filled; this holds a reference to it
    size_t m_used = 0;
    size_t m_blockSize;
};

// One value to store: a number (integers, booleans, dates as day numbers, times as
// milliseconds), a double, or bytes (strings, memos, byte fields).
struct CellView
{
    bool null = true;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes;
};

// An owned value, for the row being edited.
struct Cell
{
    bool null = true;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
    CellView view() const { return {null, integer, real, QByteArrayView(bytes)}; }
};

enum class Storage : quint8
{
    Int32,
    Int64,
    Real,
    Bool,
    Bytes
};
Storage storageOf(FieldType type);

class RowLayout
{
public:
    RowLayout() = default;
    explicit RowLayout(const QList<FieldDef> &fields);

    int fieldCount() const { return int(m_slots.size()); }
    // The bytes a row takes before its variable-length values.
    quint32 fixedSize() const { return m_fixedEnd + 4 * m_varCount; }
    Storage storage(int field) const { return m_slots[field].storage; }

    // The row is made in `blocks` when given, else on its own.
    RowPtr encode(const CellView *cells, quint64 id, RowBlocks *blocks = nullptr) const;
    void decode(const Row *row, std::vector<Cell> &cells) const;

    bool isNull(const Row *row, int field) const
    {
        return row->data()[field >> 3] & (1u << (field & 7));
    }
    qint64 integer(const Row *row, int field) const;
    double real(const Row *row, int field) const;
    QByteArrayView bytes(const Row *row, int field) const
    {
        const Slot &slot = m_slots[field];
        if (slot.storage != Storage::Bytes)
            return {};
        const unsigned char *d = row->data();
        quint32 begin = fixedSize();
        if (slot.offset > 0)
            std::memcpy(&begin, d + m_fixedEnd + std::size_t(4) * (slot.offset - 1), 4);
        quint32 end;
        std::memcpy(&end, d + m_fixedEnd + std::size_t(4) * slot.offset, 4);
        return QByteArrayView(reinterpret_cast<const char *>(d + begin), qsizetype(end - begin));
    }
    CellView cell(const Row *row, int field) const;
    // Writes a value of fixed size (integer storage) into the row where it lies; none is null.
    void setInteger(Row *row, int field, std::optional<qint64> value) const;

private:
    struct Slot
    {
        Storage storage;
        quint32 offset; // fixed: offset of the value; bytes: index among the variable fields
    };
    std::vector<Slot> m_slots;
    quint32 m_nullBytes = 0;
    quint32 m_fixedEnd = 0; // end of the fixed slots = start of the end offsets
    quint32 m_varCount = 0;
};

} // namespace platform::data
