#include "platform/data/rowstore.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace platform::data {

RowPtr Row::allocate(quint32 size, quint64 id)
{
    void *memory = std::malloc(sizeof(Row) + size);
    if (!memory)
        throw std::bad_alloc();
    Row *row = static_cast<Row *>(memory);
    row->id = id;
    row->size = size;
    return RowPtr(row);
}

void RowDeleter::operator()(Row *row) const
{
    std::free(row);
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
            m_slots.push_back({s, m_varCount++});
            break;
        }
    }
    m_fixedEnd = offset;
}

RowPtr RowLayout::encode(const CellView *cells, quint64 id) const
{
    const int n = fieldCount();
    quint32 varBytes = 0;
    for (int i = 0; i < n; ++i)
        if (m_slots[i].storage == Storage::Bytes && !cells[i].null)
            varBytes += quint32(cells[i].bytes.size());
    const quint32 varStart = fixedSize();
    RowPtr row = Row::allocate(varStart + varBytes, id);
    unsigned char *d = row->data();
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
            d[slot.offset] = c.null ? 0 : (c.integer != 0);
            break;
        case Storage::Bytes:
            if (!c.null && !c.bytes.isEmpty()) {
                std::memcpy(d + pos, c.bytes.data(), size_t(c.bytes.size()));
                pos += quint32(c.bytes.size());
            }
            std::memcpy(d + m_fixedEnd + std::size_t(4) * slot.offset, &pos, 4);
            break;
        }
    }
    return row;
}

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
        c.bytes = v.bytes.toByteArray();
    }
}

} // namespace platform::data
