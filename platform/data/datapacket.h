#pragma once

// The binary data packet of a table file: reading (bounds-checked; change logs applied,
// unknown parameters skipped) and writing (a merged packet with AUTOINCVALUE).

#include "platform/data/rowstore.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

namespace platform::data {

struct Packet
{
    QList<FieldDef> fields;
    RowLayout layout;
    std::vector<Row *> rows; // stored order, owned
    std::optional<qint32> autoIncValue;

    Packet() = default;
    Packet(const Packet &) = delete;
    Packet &operator=(const Packet &) = delete;
    Packet(Packet &&other) noexcept;
    Packet &operator=(Packet &&other) noexcept;
    ~Packet();
    // Gives up ownership of the rows.
    std::vector<Row *> takeRows();
};

// Row ids are assigned from firstRowId on. Throws DatabaseError with a clear text.
Packet readPacket(QByteArrayView data, quint64 firstRowId = 1);

QByteArray writePacket(const QList<FieldDef> &fields, const RowLayout &layout,
                       const std::vector<Row *> &rows, std::optional<qint32> autoIncValue);

// Day numbers of date fields: 0001-01-01 is 1.
qint32 dayNumber(QDate date);
QDate dateOfDayNumber(qint64 day);

} // namespace platform::data
