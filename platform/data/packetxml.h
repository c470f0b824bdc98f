#pragma once

// The XML form of a data packet (DATAPACKET 2.0): what the table-file tool prints and reads.

#include "platform/data/datapacket.h"

namespace platform::data {

// 8-bit text stays in the code page's bytes; the result carries no encoding declaration.
QByteArray packetToXml(const Packet &packet);
// Throws DatabaseError for a document that is not such a packet.
Packet packetFromXml(QByteArrayView xml);

} // namespace platform::data
