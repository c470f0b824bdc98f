#pragma once

// The binary data packet of a table file: reading (bounds-checked; change logs applied; every
// field and table parameter kept) and writing (a merged packet with AUTOINCVALUE).

#include "platform/data/rowstore.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::data {

struct Packet
{
    QList<FieldDef> fields;
    RowLayout layout;
    std::vector<RowPtr> rows; // stored order
    std::optional<qint32> autoIncValue;
    // The table parameters in stored order (AUTOINCVALUE, LCID, ... and unknown ones), kept so
    // that they are written back in their place; the change log is not among them.
    QList<PacketParam> params;
};

// Reads a packet in steps: the header, the field descriptions and the table parameters when it
// is made, so that a caller can check the fields before any row is read; then the rows.
// Every step throws DatabaseError with a clear text for a damaged packet.
class PacketReader
{
public:
    explicit PacketReader(QByteArrayView data);
    ~PacketReader();
    PacketReader(const PacketReader &) = delete;
    PacketReader &operator=(const PacketReader &) = delete;

    const QList<FieldDef> &fields() const;
    const QList<PacketParam> &params() const;
    std::optional<qint32> autoIncValue() const;

    // The rows in stored order, the change log applied, each laid out by `layout`: its field i
    // takes the packet's field source[i], and a string is cut to the width in fields[i]. Row
    // ids are assigned from firstRowId on.
    std::vector<RowPtr> readRows(const RowLayout &layout, const QList<FieldDef> &fields,
                                 std::span<const int> source, quint64 firstRowId);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The whole packet in its own fields. Row ids are assigned from firstRowId on.
Packet readPacket(QByteArrayView data, quint64 firstRowId = 1);

// A merged packet. Fields and table parameters read from a packet are written as they were
// read; AUTOINCVALUE holds autoIncValue when it is given.
QByteArray writePacket(const QList<FieldDef> &fields, const RowLayout &layout,
                       std::span<const RowPtr> rows, std::optional<qint32> autoIncValue,
                       const QList<PacketParam> &params = {});
inline QByteArray writePacket(const Packet &packet)
{
    return writePacket(packet.fields, packet.layout, packet.rows, packet.autoIncValue,
                       packet.params);
}

// About how many bytes of rows one thread reads, or one piece of a packet written in pieces
// holds.
inline constexpr qsizetype PacketPieceBytes = qsizetype(8) << 20;

// The same packet in pieces, which a file holds one after the other: the header and the field
// descriptions, then the rows of a large table in parts (up to four, of about bytesPerPart
// bytes each) laid out at once on the global thread pool. A small table is one piece.
std::vector<QByteArray> writePacketPieces(const QList<FieldDef> &fields, const RowLayout &layout,
                                          std::span<const RowPtr> rows,
                                          std::optional<qint32> autoIncValue,
                                          const QList<PacketParam> &params = {},
                                          qsizetype bytesPerPart = PacketPieceBytes);

// Day numbers of date fields: 0001-01-01 is 1.
qint32 dayNumber(QDate date);
QDate dateOfDayNumber(qint64 day);

} // namespace platform::data
