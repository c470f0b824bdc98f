#include "platform/data/packetxml.h"

#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::data;
using testsupport::readFile;
using testsupport::ToolRun;
using testsupport::writeFile;

namespace {

const QString Tables = QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/tables/");

ToolRun mrlpacket(const QStringList &args)
{
    return testsupport::runTool(QStringLiteral("mrlpacket"), args);
}

} // namespace

TEST(PacketXml, SampleMatchesItsXmlFormBothWays)
{
    const QByteArray xml = readFile(Tables + QStringLiteral("sample-contacts.xml"));
    const QByteArray binary = readFile(Tables + QStringLiteral("sample-contacts.dat"));
    EXPECT_EQ(packetToXml(readPacket(binary)), xml);
    const Packet fromXml = packetFromXml(xml);
    EXPECT_EQ(writePacket(fromXml.fields, fromXml.layout, fromXml.rows, fromXml.autoIncValue),
              binary);
}

TEST(PacketXml, MarkupAndEightBitTextSurviveTheRoundTrip)
{
    platform::os::codepage::setAnsiCodePage(1251);
    ClientDataSet t;
    t.addField(QStringLiteral("ID"), FieldType::AutoInc);
    t.addField(QStringLiteral("S"), FieldType::String, 40);
    t.addField(QStringLiteral("M"), FieldType::Memo);
    t.addField(QStringLiteral("D"), FieldType::Date);
    t.addField(QStringLiteral("T"), FieldType::Time);
    t.addField(QStringLiteral("B"), FieldType::Boolean);
    t.open();
    t.append();
    t.fieldByName(QStringLiteral("S"))->setAsString(QString::fromUtf8("<a href=\"x\">&'Ё'</a>"));
    t.fieldByName(QStringLiteral("M"))->setAsString(QStringLiteral("line 1\r\n\tline 2"));
    t.fieldByName(QStringLiteral("D"))->setAsDate(QDate(2001, 3, 9));
    t.fieldByName(QStringLiteral("T"))->setAsTime(QTime(10, 0, 0, 5));
    t.fieldByName(QStringLiteral("B"))->setAsBoolean(false);
    t.post();
    const QByteArray binary = t.saveToPacket();
    const QByteArray xml = packetToXml(readPacket(binary));
    EXPECT_TRUE(xml.contains("D=\"20010309\" T=\"10:00:00005\" B=\"FALSE\"")) << xml.constData();
    const Packet back = packetFromXml(xml);
    EXPECT_EQ(writePacket(back.fields, back.layout, back.rows, back.autoIncValue), binary);
}

TEST(PacketXml, DocumentsThatAreNoPacketAreRefused)
{
    for (const char *bad :
         {"", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"nested\"/></FIELDS>"
          "</METADATA></DATAPACKET>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS>"
          "</METADATA><ROWDATA><ROW X=\"abc\"/></ROWDATA></DATAPACKET>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\"/></FIELDS>"
          "</METADATA></DATAPACKET>",
          "<DATAPACKET><ROWDATA><ROW Y=\"1\"/></ROWDATA></DATAPACKET>",
          // Two fields of one name: the binary form would be refused when read.
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/>"
          "<FIELD attrname=\"x\" fieldtype=\"i2\"/></FIELDS></METADATA></DATAPACKET>",
          // A field after rows were read: those rows do not have it.
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS>"
          "</METADATA><ROWDATA><ROW X=\"1\"/></ROWDATA>"
          "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"9\"/></DATAPACKET>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS>"
          "</METADATA><ROWDATA><ROW X=\"1\"/></ROWDATA><FIELD attrname=\"S\" "
          "fieldtype=\"string\" WIDTH=\"9\"/><ROWDATA><ROW X=\"2\" S=\"a\"/></ROWDATA>"
          "</DATAPACKET>"})
        EXPECT_THROW(packetFromXml(QByteArray(bad)), DatabaseError) << bad;
}

TEST(Mrlpacket, PrintsXmlAndWritesBinaryAsTheToolOfTheProgramFolder)
{
    QTemporaryDir dir;
    const ToolRun xml =
        mrlpacket({QStringLiteral("xml"), Tables + QStringLiteral("sample-contacts.dat")});
    ASSERT_EQ(xml.exitCode, 0) << xml.err.constData();
    EXPECT_EQ(xml.out.trimmed(), readFile(Tables + QStringLiteral("sample-contacts.xml")));
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    const ToolRun binary =
        mrlpacket({QStringLiteral("binary"), Tables + QStringLiteral("sample-contacts.xml"), out});
    ASSERT_EQ(binary.exitCode, 0) << binary.err.constData();
    EXPECT_EQ(readFile(out), readFile(Tables + QStringLiteral("sample-contacts.dat")));
}

TEST(Mrlpacket, DamagedOrMissingInputExitsNonZeroWithTheErrorText)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.dat"));
    writeFile(damaged, readFile(Tables + QStringLiteral("sample-contacts.dat")).first(200));
    const ToolRun cut = mrlpacket({QStringLiteral("xml"), damaged});
    EXPECT_NE(cut.exitCode, 0);
    EXPECT_TRUE(cut.err.contains("Invalid data packet")) << cut.err.constData();
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    const ToolRun none = mrlpacket({QStringLiteral("xml"), missing});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_EQ(none.err.trimmed(), ("Cannot open file " + missing).toUtf8());
    EXPECT_NE(mrlpacket({QStringLiteral("frobnicate")}).exitCode, 0);
}
