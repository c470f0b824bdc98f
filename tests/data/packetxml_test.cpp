/*
 * Checks the conversion between the binary data packet and its XML form in both directions, and
 * the mrlpacket tool built on it. Packets are built byte by byte with the packetbytes helpers,
 * read with readPacket, and written back with writePacket, packetToXml and packetFromXml. Each
 * case expects the bytes or the XML text to come back unchanged. Documents are checked for
 * well-formedness twice: once by Qt's XML reader in the test process, and once by running xmllint.
 * A fixture pair of binary and XML files must be reproduced exactly by both the library and the
 * tool.
 */
#include "platform/data/packetxml.h"

#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "tests/data/packetbytes.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace platform::data;
using namespace packetbytes;
using testsupport::readFile;
using testsupport::RunResult;
using testsupport::ToolRun;
using testsupport::writeFile;

namespace {

const QString Tables = QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/tables/");

ToolRun mrlpacket(const QStringList &args)
{
    return testsupport::runTool(QStringLiteral("mrlpacket"), args);
}

// The document as the XML reader takes it (each byte one character), read to its end.
QString xmlError(const QByteArray &xml)
{
    // Latin-1 maps each byte to the character of the same value, so every byte of the document
    // reaches the reader unchanged instead of being decoded as UTF-8.
    QXmlStreamReader reader(QString::fromLatin1(xml));
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// What a strict parser (xmllint) finds wrong with the document, read as our reader reads it:
// the form declares no encoding and each byte is one character of the code page, so the check
// declares Latin-1, which maps each byte to the character of its own value.
QString strictXmlError(const QByteArray &xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("packet.xml"));
    QByteArray declared = xml;
    // Only a declaration that starts exactly like this gets the encoding added. Without it,
    // xmllint would read the bytes as UTF-8, the XML default.
    declared.replace("<?xml version=\"1.0\"", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"");
    writeFile(path, declared);
    const RunResult run =
        testsupport::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path},
                                QProcessEnvironment::systemEnvironment());
    // A tool that could not start or that crashed gives a non-empty text, so the test fails
    // instead of passing.
    if (!run.finished || run.exitStatus != QProcess::NormalExit)
        return QStringLiteral("xmllint did not run");
    // Exit code zero means well-formed. Otherwise the first three lines of xmllint's error output
    // are kept, which is enough to show where the document fails.
    return run.exitCode == 0 ? QString() : QString::fromLocal8Bit(run.err).section('\n', 0, 2);
}

struct ForeignPacket
{
    const char *what;
    QByteArray bytes;
    // Each part is matched as a substring, so the order of attributes within one part matters.
    QList<QByteArray> inXml; // parts the XML form must hold
};

// Packets as other programs write them, byte by byte from the table file layout: names XML
// cannot hold, parameters this system does not use, dates outside the years 1 to 9999.
QList<ForeignPacket> foreignPackets()
{
    // Row data for the first packet, with two rows. Per the comments on the flag bytes, Ref # is
    // null in row one and Amount (net) is null in row two. That is why the expected ROW elements
    // lack those attributes.
    const Bytes names = Bytes()
                            .u8(0)
                            .u8(0x40) // "Ref #" null
                            .name("Quebec")
                            .real(12.5)
                            .u32(3)
                            .u8(0)
                            .u8(0x04) // "Amount (net)" null
                            .name("Ontario")
                            .u32(8)
                            .u32(42);
    // Parameters written as a name followed by hand-written bytes, for kinds the helpers have no
    // builder for. The expected XML shows how each one reads back; for example, DEFAULT_ORDER's 2
    // and 0x8001 print as "2 32769".
    Bytes origin;
    origin.name("ORIGIN").u32(0x00490002).u16(4).raw("crm").u8(0);
    Bytes width32;
    width32.name("WIDTH").u32(0x00010004).u32(30);
    Bytes order;
    order.name("DEFAULT_ORDER").u32(0x00820002).u32(2).u16(2).u16(0x8001);
    Bytes flag;
    flag.name("MD_READONLY").u32(0x00030001).u8(1);
    Bytes ratio;
    ratio.name("RATIO").u32(0x00040008).real(0.25);
    const Bytes params =
        Bytes().u8(0).u16(0).u32(1).name("abc").u32(5).raw("hello").u32(3).raw("GIF").real(99.95);
    // Days 1, 0 and -1 sit around the first year, expected as 00010101, -00011231 and -00011230.
    // Days 3652059 and 3652060 sit around the end of year 9999, expected as 99991231 and
    // 100000101. The last two are the 32-bit extremes.
    const qint32 days[] = {1, 0, -1, 3652059, 3652060, 2147483647, -2147483647 - 1};
    Bytes dates;
    for (qint32 day : days) {
        // A date-time keeps its milliseconds exact up to about the year 285,000.
        if (std::abs(qint64(day)) < 100000000)
            dates.u8(0).u8(0x00).u32(quint32(day)).real(double(day) * 86400000.0 + 3723004.0);
        else
            dates.u8(0).u8(0x04).u32(quint32(day));
    }
    dates.u8(0).u8(0x00).u32(728825).real(728825.0 * 86400000.0); // a date-time at midnight
    // Going by the expected texts, a time stamp counts milliseconds from the midnight of day 0,
    // which is -0001-12-31. Three days and one second before it therefore reads
    // -00011227T23:59:59000.
    dates.u8(0).u8(0x00).u32(5).real(-86400000.0 * 3 - 1000.0);

    // The number before each row-data argument is the row count: 2, 1, and 9 for the seven days
    // plus two rows. In the expected names, each character XML cannot hold becomes an underscore,
    // as in "Ref #" to Ref__.
    return {
        {"field names XML cannot hold",
         packet({field("State/Prov", 0x00490001, 0, {width16(20)}),
                 field("Amount (net)", 0x00040008, 0, {subtype("Money")}), field("a:b", 0x00010004),
                 field("Ref #", 0x00010004)},
                {int32Param("LCID", 1033)}, 2, names),
         {"attrname=\"State_Prov\"", "attrname=\"Amount__net_\" fieldtype=\"r8\" SUBTYPE=\"Money\"",
          "attrname=\"a_b\"", "<ROW State_Prov=\"Quebec\" Amount__net_=\"12.5\" a_b=\"3\"/>",
          "<ROW State_Prov=\"Ontario\" a_b=\"8\" Ref__=\"42\"/>", "<PARAMS LCID=\"1033\"/>"}},
        {"field and table parameters of every kind",
         packet({field("ID", 0x00010004, 2 | 8, {subtype("Autoinc")}),
                 field("S", 0x00490001, 0, {origin, width32}),
                 field("M", 0x004B0004, 0, {subtype("Text"), width16(10)}),
                 field("G", 0x004B0004, 0, {width16(0), subtype("Graphics")}),
                 field("PRICE", 0x00040008, 4, {subtype("Money")})},
                {int32Param("LCID", 1049), order, int32Param("AUTOINCVALUE", 2), flag, ratio,
                 textParam("COMMENT", "from <elsewhere> & back"), int32Param("DATASET_DELTA", 0)},
                1, params),
         {"attrname=\"S\" fieldtype=\"string\" ORIGIN=\"crm\" WIDTH=\"30\"",
          "attrname=\"M\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"10\"",
          "<PARAMS LCID=\"1049\" DEFAULT_ORDER=\"2 32769\" AUTOINCVALUE=\"2\" "
          "MD_READONLY=\"TRUE\" RATIO=\"0.25\" COMMENT=\"from &lt;elsewhere&gt; &amp; back\" "
          "DATASET_DELTA=\"0\"/>"}},
        {"dates outside the years 1 to 9999",
         packet({field("D", 0x00060004), field("TS", 0x00080008)}, {}, 9, dates),
         {"D=\"00010101\" TS=\"00010101T01:02:03004\"", "D=\"-00011231\"", "D=\"-00011230\"",
          "D=\"99991231\"", "D=\"100000101\"", "D=\"58796110711\"", "TS=\"19960615\"/>",
          "TS=\"-00011227T23:59:59000\""}},
    };
}

} // namespace

// Each case goes through three round trips, and all must reproduce the input: binary to Packet and
// back, binary through a ClientDataSet with no fields defined, and binary to XML and back.
TEST(PacketXml, ForeignPacketsComeBackAsTheyWereInBothForms)
{
    for (const ForeignPacket &c : foreignPackets()) {
        SCOPED_TRACE(c.what);
        const Packet read = readPacket(c.bytes);
        EXPECT_EQ(writePacket(read), c.bytes);
        // The library keeps them too: a table loaded without a definition saves the same bytes.
        ClientDataSet table;
        table.loadFromPacket(c.bytes);
        EXPECT_EQ(table.saveToPacket(), c.bytes);

        const QByteArray xml = packetToXml(read);
        EXPECT_EQ(xmlError(xml), QString()) << xml.constData();
        for (const QByteArray &part : c.inXml)
            EXPECT_TRUE(xml.contains(part)) << part.constData() << "\n" << xml.constData();
        // The final check compares XML texts, not bytes: the binary rebuilt from the XML must
        // produce the same XML again.
        const QByteArray binary = writePacket(packetFromXml(xml));
        EXPECT_EQ(packetToXml(readPacket(binary)), xml);
    }
}

// In each pair, both names would become one attribute. '/' and ' ' both become '_', and a(1)
// becomes a_1_, which differs from A_1_ only in case; field names differing only in case are
// refused below. The writer must throw rather than emit a duplicate attribute.
TEST(PacketXml, NamesTheXmlFormWouldMakeAlikeAreRefusedNotWrittenIllFormed)
{
    for (const auto &[first, second] : {std::pair{"State/Prov", "State Prov"},
                                        std::pair{"a(1)", "A_1_"}, std::pair{"x", "RowState"}}) {
        const Packet p = readPacket(
            packet({field(first, 0x00010004), field(second, 0x00010004)}, {}, 0, Bytes()));
        EXPECT_THROW(packetToXml(p), DatabaseError) << first << " " << second;
    }
    // A parameter without a name would be an attribute without one.
    const Packet nameless =
        readPacket(packet({field("X", 0x00010004)}, {int32Param("", 1)}, 0, Bytes()));
    EXPECT_THROW(packetToXml(nameless), DatabaseError);
}

TEST(PacketXml, SampleMatchesItsXmlFormBothWays)
{
    const QByteArray xml = readFile(Tables + QStringLiteral("sample-contacts.xml"));
    const QByteArray binary = readFile(Tables + QStringLiteral("sample-contacts.dat"));
    EXPECT_EQ(packetToXml(readPacket(binary)), xml);
    const Packet fromXml = packetFromXml(xml);
    EXPECT_EQ(writePacket(fromXml), binary);
}

TEST(PacketXml, MarkupAndEightBitTextSurviveTheRoundTrip)
{
    // Code page 1251 lets the Cyrillic Ё in the string field be stored as a single byte, which the
    // XML form must carry back unchanged.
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
    // XML readers turn CR, LF and tab inside an attribute into spaces, so these characters must be
    // written in a form that reads back as themselves.
    t.fieldByName(QStringLiteral("M"))->setAsString(QStringLiteral("line 1\r\n\tline 2"));
    t.fieldByName(QStringLiteral("D"))->setAsDate(QDate(2001, 3, 9));
    t.fieldByName(QStringLiteral("T"))->setAsTime(QTime(10, 0, 0, 5));
    t.fieldByName(QStringLiteral("B"))->setAsBoolean(false);
    t.post();
    const QByteArray binary = t.saveToPacket();
    const QByteArray xml = packetToXml(readPacket(binary));
    // Dates are written as yyyymmdd and booleans as TRUE or FALSE. Milliseconds follow the seconds
    // directly: 10:00:00.005 gives 10:00:00005.
    EXPECT_TRUE(xml.contains("D=\"20010309\" T=\"10:00:00005\" B=\"FALSE\"")) << xml.constData();
    const Packet back = packetFromXml(xml);
    EXPECT_EQ(writePacket(back), binary);
}

TEST(PacketXml, TextOfAnyBytesComesBackExactlyInAWellFormedDocument)
{
    // Bytes 1 to 31, minus tab, LF and CR, which leaves 28 characters.
    QByteArray forbidden; // every character below the space that XML 1.0 forbids but NUL
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            forbidden += c;
    const struct
    {
        const char *what;
        QByteArray value;
    } cases[] = {
        {"characters XML forbids", "a" + forbidden + "z"},
        {"NUL, which only a memo holds", QByteArray("a\0b\0", 4)},
        {"tab, line feed and carriage return, not spaces", "a\tb\nc\r\nd\re\t"},
        {"text that reads like a character reference", "&#1; &#x1F; &#xE001;"},
        {"DEL and C1 controls, which XML allows", "\x7F\x80\x85\x9F"},
        {"bytes UTF-8 reads as U+FFFE, U+FFFF and a lone surrogate",
         "\xEF\xBF\xBE\xEF\xBF\xBF\xED\xA0\x80"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A string (which ends at a NUL), a memo, a blob's subtype and a table parameter of the
        // same text.
        const qsizetype nul = c.value.indexOf('\0');
        // The string field, the blob subtype and the parameter stop at the first NUL; only the
        // memo gets the full value. For example, "a\0b\0" gives "a" in the string and all four
        // bytes in the memo.
        const QByteArray string = nul < 0 ? c.value : c.value.first(nul);
        // The hand-built packet is passed through readPacket and writePacket first, so the
        // comparison below is against the writer's own form.
        const QByteArray table = writePacket(readPacket(packet(
            {field("S", 0x00490001, 0, {width16(80)}), field("M", 0x004B0004, 0, {subtype("Text")}),
             field("G", 0x004B0004, 0, {subtype("B" + string)})},
            {textParam("NOTE", string)}, 1,
            Bytes().u8(0).u8(0x10).name(string).u32(quint32(c.value.size())).raw(c.value))));
        const QByteArray xml = packetToXml(readPacket(table));
        EXPECT_EQ(strictXmlError(xml), QString()) << xml.constData();
        // A refusal is recorded as a failure with its message. Without the catch, the exception
        // would end the test and skip the remaining cases.
        try {
            EXPECT_EQ(writePacket(packetFromXml(xml)), table) << xml.constData();
        } catch (const DatabaseError &e) {
            ADD_FAILURE() << "refused: " << e.message().toStdString() << "\n" << xml.constData();
        }
    }
}

TEST(PacketXml, ControlCharacterReferencesOfEarlierFilesReadAsTheirBytes)
{
    // As earlier versions wrote them (decimal), and as other writers may (hex, leading zeros);
    // escaped text that only looks like one stays text.
    const QByteArray earlier =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"M\" "
        "fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/></FIELDS><PARAMS NOTE=\"x&#27;y\"/></METADATA>"
        "<ROWDATA><ROW S=\"a&#1;b&#x1F;&#9;\" M=\"&#0;&#0012;&amp;#1;&#13;&#10;\"/><ROW "
        "S=\"&#31;\"/>"
        "</ROWDATA></DATAPACKET>";
    // &#0012; gives 0x0C despite its leading zeros, and the escaped &amp;#1; stays as the four
    // characters &#1;. The memo therefore holds eight bytes: NUL, 0x0C, &#1;, CR and LF.
    const QByteArray expected = packet(
        {field("S", 0x00490001, 0, {width16(20)}), field("M", 0x004B0004, 0, {subtype("Text")})},
        {textParam("NOTE", "x\x1By")}, 2,
        Bytes()
            .u8(0)
            .u8(0)
            .name("a\x01"
                  "b\x1F\t")
            .u32(8)
            .raw(QByteArrayView("\0\x0C&#1;\r\n", 8))
            .u8(0)
            .u8(0x04)
            .name("\x1F"));
    EXPECT_EQ(writePacket(packetFromXml(earlier)), writePacket(readPacket(expected)));
}

// Each document must throw DatabaseError. The list covers empty or cut-off input, an unknown field
// type, a non-integer value, references to U+FFFE, to a surrogate and an unterminated one, a
// string field without WIDTH, rows without fields, a delta flag, names differing only in case, and
// fields declared after rows.
TEST(PacketXml, DocumentsThatAreNoPacketAreRefused)
{
    for (const char *bad :
         {"", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"nested\"/></FIELDS>"
          "</METADATA></DATAPACKET>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS>"
          "</METADATA><ROWDATA><ROW X=\"abc\"/></ROWDATA></DATAPACKET>",
          // References to characters XML forbids that no writer of ours wrote.
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"9\"/>"
          "</FIELDS></METADATA><ROWDATA><ROW S=\"&#xFFFE;\"/></ROWDATA></DATAPACKET>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"9\"/>"
          "</FIELDS></METADATA><ROWDATA><ROW S=\"&#xD800;\"/></ROWDATA></DATAPACKET>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"9\"/>"
          "</FIELDS></METADATA><ROWDATA><ROW S=\"&#1\"/></ROWDATA></DATAPACKET>",
          "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"S\" fieldtype=\"string\"/></FIELDS>"
          "</METADATA></DATAPACKET>",
          "<DATAPACKET><ROWDATA><ROW Y=\"1\"/></ROWDATA></DATAPACKET>",
          "<DATAPACKET><METADATA><PARAMS DATASET_DELTA=\"1\"/></METADATA></DATAPACKET>",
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

// The tool's XML output is compared after trimming, so a trailing newline is allowed. Its binary
// output must equal the fixture byte for byte.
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
    // Keeping only the first 200 bytes cuts the packet short, and the tool must fail with the
    // library's message. A missing file must give exactly the open error, and an unknown command a
    // non-zero exit.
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
