/*
 * Makes and frees the compact rows and reads and writes their values. A row either gets its own
 * heap allocation or is packed into a page-backed block filled by RowBlocks. RowDeleter tells the
 * two apart by the row's block field and, for a packed row, walks back to the block head to drop
 * one reference. RowLayout turns field types into slots, then encodes cells into the null-bits,
 * fixed-slot, end-offset and bytes layout and reads single values or whole rows back from it.
 */
#include "platform/data/rowstore.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace platform::data {

namespace {

// Rows in a block start at multiples of this many bytes from the block's head, so a row's place
// fits in the 32-bit block field as a count of steps.
constexpr size_t BlockStep = 16;

size_t roundUp(size_t n, size_t step)
{
    return (n + step - 1) / step * step;
}

} // namespace

// The head of a block; its rows follow. Mapped with its pages present, so that filling it
// takes no page fault per page.
struct RowBlocks::Block
{
    std::atomic<size_t> references; // its rows, and the RowBlocks still filling it
    size_t length;                  // the whole mapping

    static Block *make(size_t length)
    {
        void *memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        // The head is built at the start of the mapping with one reference, the one the filling
        // RowBlocks holds.
        return new (memory) Block{{1}, length};
    }
    void release()
    {
        // Only the release that drops the count from 1 to 0 frees the mapping. The length is
        // copied out first because the head lives inside the memory being unmapped.
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            const size_t bytes = length;
            this->~Block();
            ::munmap(this, bytes);
        }
    }
    // Rounded to the step, so the first row lies at a nonzero step count and a packed row's block
    // field is never 0, the value that marks a row on its own.
    static size_t headSize() { return roundUp(sizeof(Block), BlockStep); }
};

RowPtr Row::allocate(quint32 size, quint64 id)
{
    // The header and the data are one allocation; block 0 sends this row to free() in RowDeleter.
    void *memory = std::malloc(sizeof(Row) + size);
    if (!memory)
        throw std::bad_alloc();
    Row *row = static_cast<Row *>(memory);
    row->id = id;
    row->size = size;
    row->block = 0;
    return RowPtr(row);
}

void RowDeleter::operator()(Row *row) const
{
    if (row->block == 0) {
        std::free(row);
        return;
    }
    // The step count leads back to the block head: a row 48 bytes past the head has block 3, and 3
    // * 16 steps back reach the head.
    auto *start = reinterpret_cast<unsigned char *>(row) - size_t(row->block) * BlockStep;
    reinterpret_cast<RowBlocks::Block *>(start)->release();
}

RowBlocks::RowBlocks(qint64 expectedBytes)
{
    // Large enough that a big table takes few mappings, small enough that the part of the last
    // block left unused costs little.
    constexpr size_t Smallest = size_t(64) << 10, Largest = size_t(4) << 20;
    // A row's place in its block is counted in steps that a 32-bit offset names.
    static_assert(Largest / BlockStep <= std::numeric_limits<quint32>::max());
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // A negative estimate counts as 0. The head is added, the sum is clamped to 64 KiB..4 MiB and
    // rounded up to whole pages, so an estimate of 0 gives 64 KiB blocks.
    m_blockSize = roundUp(std::clamp(size_t(std::max<qint64>(expectedBytes, 0)) + Block::headSize(),
                                     Smallest, Largest),
                          page);
}

RowBlocks::~RowBlocks()
{
    if (m_block)
        m_block->release();
}

RowPtr RowBlocks::allocate(quint32 size, quint64 id)
{
    // Rounding to the step keeps every following row on a 16-byte boundary, which the block
    // field's step count needs.
    const size_t need = roundUp(sizeof(Row) + size_t(size), BlockStep);
    // A row larger than a block lies on its own.
    if (need > m_blockSize - Block::headSize())
        return Row::allocate(size, id);
    // The new block is mapped before the old one is released, so a failed mapping throws with the
    // old block still held. Rows already in the old block keep it alive.
    if (!m_block || m_used + need > m_block->length) {
        Block *fresh = Block::make(m_blockSize);
        if (m_block)
            m_block->release();
        m_block = fresh;
        m_used = Block::headSize();
    }
    auto *row = reinterpret_cast<Row *>(reinterpret_cast<unsigned char *>(m_block) + m_used);
    row->id = id;
    row->size = size;
    // The division is exact because m_used only ever grows by multiples of the step from a
    // step-rounded head.
    row->block = quint32(m_used / BlockStep);
    m_used += need;
    // Each packed row holds one reference, which RowDeleter gives back.
    m_block->references.fetch_add(1, std::memory_order_relaxed);
    return RowPtr(row);
}

Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Word:
        return Storage::Int32;
    case FieldType::LargeInt:
        return Storage::Int64;
    case FieldType::Float:
    case FieldType::DateTime:
        return Storage::Real;
    case FieldType::Boolean:
        return Storage::Bool;
    default:
        return Storage::Bytes;
    }
}

RowLayout::RowLayout(const QList<FieldDef> &fields)
{
    // One null bit per field, for example 10 fields need 2 bytes. Fixed values are packed right
    // after these bytes in field order with no padding, which is why every read and write goes
    // through memcpy.
    m_nullBytes = quint32((fields.size() + 7) / 8);
    quint32 offset = m_nullBytes;
    m_slots.reserve(fields.size());
    for (const FieldDef &def : fields) {
        const Storage s = storageOf(def.type);
        switch (s) {
        case Storage::Int32:
            m_slots.push_back({s, offset});
            offset += 4;
            break;
        case Storage::Int64:
        case Storage::Real:
            m_slots.push_back({s, offset});
            offset += 8;
            break;
        case Storage::Bool:
            m_slots.push_back({s, offset});
            offset += 1;
            break;
        case Storage::Bytes:
            // A variable field has no fixed place; its offset is its index among the variable
            // fields, which selects its end-offset entry.
            m_slots.push_back({s, m_varCount++});
            break;
        }
    }
    m_fixedEnd = offset;
}

RowPtr RowLayout::encode(const CellView *cells, quint64 id, RowBlocks *blocks) const
{
    // A first pass sums the non-null byte lengths so the row can be allocated at its final size in
    // one go.
    const int n = fieldCount();
    quint32 varBytes = 0;
    for (int i = 0; i < n; ++i)
        if (m_slots[i].storage == Storage::Bytes && !cells[i].null)
            varBytes += quint32(cells[i].bytes.size());
    const quint32 varStart = fixedSize();
    RowPtr row =
        blocks ? blocks->allocate(varStart + varBytes, id) : Row::allocate(varStart + varBytes, id);
    unsigned char *d = row->data();
    // The null bits and fixed slots start zeroed, so a null number or bool reads back as 0.
    std::memset(d, 0, varStart);
    quint32 pos = varStart;
    for (int i = 0; i < n; ++i) {
        const Slot &slot = m_slots[i];
        const CellView &c = cells[i];
        if (c.null)
            d[i >> 3] |= uchar(1u << (i & 7));
        switch (slot.storage) {
        case Storage::Int32:
            if (!c.null) {
                // Int32 storage keeps only the low 32 bits of the integer.
                const qint32 v = qint32(c.integer);
                std::memcpy(d + slot.offset, &v, 4);
            }
            break;
        case Storage::Int64:
            if (!c.null)
                std::memcpy(d + slot.offset, &c.integer, 8);
            break;
        case Storage::Real:
            if (!c.null)
                std::memcpy(d + slot.offset, &c.real, 8);
            break;
        case Storage::Bool:
            // A bool is stored as exactly 0 or 1.
            d[slot.offset] = c.null ? 0 : (c.integer != 0);
            break;
        case Storage::Bytes:
            if (!c.null && !c.bytes.isEmpty()) {
                std::memcpy(d + pos, c.bytes.data(), size_t(c.bytes.size()));
                pos += quint32(c.bytes.size());
            }
            // Every variable field records where its bytes end, including null and empty ones,
            // whose end equals the previous end. With fixedSize 20 and fields "abc", null and
            // "de", the ends are 23, 23 and 25.
            std::memcpy(d + m_fixedEnd + std::size_t(4) * slot.offset, &pos, 4);
            break;
        }
    }
    return row;
}

// The null bit is not checked; a null fixed value reads as the zero written for it. A Real value
// is truncated toward zero, and bytes give 0.
qint64 RowLayout::integer(const Row *row, int field) const
{
    const Slot &slot = m_slots[field];
    const unsigned char *d = row->data() + slot.offset;
    switch (slot.storage) {
    case Storage::Int32: {
        qint32 v;
        std::memcpy(&v, d, 4);
        return v;
    }
    case Storage::Int64: {
        qint64 v;
        std::memcpy(&v, d, 8);
        return v;
    }
    case Storage::Real: {
        double v;
        std::memcpy(&v, d, 8);
        return qint64(v);
    }
    case Storage::Bool:
        return *d;
    case Storage::Bytes:
        break;
    }
    return 0;
}

// Any storage other than Real is converted from integer(), so a bool reads as 0.0 or 1.0.
double RowLayout::real(const Row *row, int field) const
{
    const Slot &slot = m_slots[field];
    if (slot.storage == Storage::Real) {
        double v;
        std::memcpy(&v, row->data() + slot.offset, 8);
        return v;
    }
    return double(integer(row, field));
}

// A null cell keeps its default values. Int32, Int64 and Bool all come back through integer().
CellView RowLayout::cell(const Row *row, int field) const
{
    CellView c;
    c.null = isNull(row, field);
    if (c.null)
        return c;
    switch (m_slots[field].storage) {
    case Storage::Bytes:
        c.bytes = bytes(row, field);
        break;
    case Storage::Real:
        c.real = real(row, field);
        break;
    default:
        c.integer = integer(row, field);
        break;
    }
    return c;
}

void RowLayout::setInteger(Row *row, int field, std::optional<qint64> value) const
{
    const Slot &slot = m_slots[field];
    unsigned char *d = row->data();
    // Clearing or setting the null bit comes first; a missing value then writes 0, keeping null
    // slots at zero as encode() does.
    const auto bit = uchar(1u << (field & 7));
    if (value)
        d[field >> 3] &= uchar(~bit);
    else
        d[field >> 3] |= bit;
    const qint64 v = value.value_or(0);
    switch (slot.storage) {
    case Storage::Int32: {
        const auto narrow = qint32(v);
        std::memcpy(d + slot.offset, &narrow, 4);
        break;
    }
    case Storage::Int64:
        std::memcpy(d + slot.offset, &v, 8);
        break;
    case Storage::Bool:
        d[slot.offset] = v != 0;
        break;
    // Real and Bytes slots are asserted against and left unwritten apart from the null bit.
    case Storage::Real:
    case Storage::Bytes:
        Q_ASSERT_X(false, "RowLayout::setInteger", "not an integer slot");
        break;
    }
}

void RowLayout::decode(const Row *row, std::vector<Cell> &cells) const
{
    cells.resize(m_slots.size());
    for (int i = 0; i < fieldCount(); ++i) {
        const CellView v = cell(row, i);
        Cell &c = cells[size_t(i)];
        c.null = v.null;
        c.integer = v.integer;
        c.real = v.real;
        // The bytes are copied into an owned array so the cell can outlive the row.
        c.bytes = v.bytes.toByteArray();
    }
}

} // namespace platform::data
