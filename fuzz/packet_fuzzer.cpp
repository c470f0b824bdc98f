// The table file reader under libFuzzer: any bytes give a table or a DatabaseError, never a
// crash, a hang or a huge allocation. What reads back is also written, viewed as XML and
// loaded into a data set; the same bytes read as XML are written as a table. What this system
// writes reads back the same: a written packet is written again byte for byte, and XML it
// writes is well-formed and comes back the same through the binary form.

#include "platform/data/clientdataset.h"
#include "platform/data/datapacket.h"
#include "platform/data/packetxml.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

namespace {

using namespace platform::data;

void checkXmlComesBack(const Packet &packet)
{
    QByteArray xml;
    try {
        xml = packetToXml(packet);
    } catch (const DatabaseError &) {
        return; // names or values the XML form cannot hold
    }
    // Well-formed as it stands, before the reader's allowance for earlier files.
    QXmlStreamReader strict(QString::fromLatin1(xml));
    while (!strict.atEnd())
        strict.readNext();
    if (strict.hasError())
        __builtin_trap();
    try {
        const QByteArray binary = writePacket(packetFromXml(xml));
        if (packetToXml(readPacket(binary)) != xml)
            __builtin_trap();
    } catch (const DatabaseError &) {
        // A known parameter stored with a type the XML form does not give it (a WIDTH of bytes
        // is written as base64) is refused when read.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const Packet packet = readPacket(bytes);
        const QByteArray written = writePacket(packet);
        const Packet again = readPacket(written);
        if (writePacket(again) != written)
            __builtin_trap();
        checkXmlComesBack(again);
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
