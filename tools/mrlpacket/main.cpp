// mrlpacket: shows a table file as the XML form of its data packet, and writes the binary
// form of such an XML file.
//
//   mrlpacket xml FILE              print FILE as XML on standard output
//   mrlpacket binary XMLFILE OUTFILE write the binary packet of XMLFILE to OUTFILE

#include "platform/data/datapacket.h"
#include "platform/data/packetxml.h"
#include "platform/data/tablefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace platform::data;

namespace {

int usage()
{
    std::fputs("usage: mrlpacket xml FILE\n"
               "       mrlpacket binary XMLFILE OUTFILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == QLatin1String("xml")) {
            const Packet packet = readPacket(readTableFile(args[1]));
            const QByteArray xml = packetToXml(packet);
            std::fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
            std::fputc('\n', stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (args.size() == 3 && args[0] == QLatin1String("binary")) {
            const Packet packet = packetFromXml(readTableFile(args[1]));
            writeTableFile(args[2], writePacket(packet));
            return 0;
        }
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return usage();
}
