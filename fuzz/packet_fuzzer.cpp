// The table file reader under libFuzzer: any bytes give a table or a DatabaseError, never a
// crash, a hang or a huge allocation. What reads back is also written, viewed as XML and
// loaded into a data set; the same bytes read as XML are written as a table.

#include "platform/data/clientdataset.h"
#include "platform/data/datapacket.h"
#include "platform/data/packetxml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace platform::data;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const Packet packet = readPacket(bytes);
        const QByteArray written = writePacket(packet);
        (void)packetToXml(packet);
        ClientDataSet table;
        table.loadFromPacket(written);
        table.last();
        (void)table.recordCount();
    } catch (const DatabaseError &) {
    }
    try {
        // Written back too: rows that do not fit the fields show only when they are read.
        const Packet packet = packetFromXml(bytes);
        (void)writePacket(packet);
    } catch (const DatabaseError &) {
    }
    return 0;
}
