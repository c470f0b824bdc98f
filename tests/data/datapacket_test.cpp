/*
 * Checks that data packets are read into a Packet and written back to the same bytes. The table
 * files of the main program come from fixtures, and the other packets are built by hand with the
 * packetbytes helpers. The helpers fixture, fieldIndex, value and rewrite are shared by every
 * test: value finds a field, takes the row's cell from the packet's RowLayout and turns it into a
 * QVariant through variantOf. Further tests cover change logs, deletions and types that are
 * refused. Others feed in damaged, hostile, very large and very wide packets, and all of these
 * must end in a DatabaseError rather than a crash, an abort or unbounded memory use.
 */
#include "platform/data/datapacket.h"

#include "platform/data/clientdataset.h"
#include "platform/data/fieldvalue.h"
#include "platform/data/packetxml.h"
#include "platform/data/tablefile.h"
#include "platform/os/codepage.h"
#include "tests/data/packetbytes.h"
#include "tests/support/files.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

#ifndef __has_feature
// On compilers without __has_feature, the macro gives 0 so that the AddressSanitizer check at the
// end still compiles.
#define __has_feature(x) 0
#endif

using namespace platform::data;
using namespace packetbytes;

namespace {

// The name is appended to the tables fixture directory under the source directory that the build
// passes in as MIROBEL_SOURCE_DIR.
QByteArray fixture(const char *name)
{
    return testsupport::readFile(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/tables/") +
                                 QLatin1String(name));
}

// Exact, case-sensitive linear search that returns -1 when no field has the name.
int fieldIndex(const Packet &p, const char *name)
{
    for (int i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name == QLatin1String(name))
            return i;
    return -1;
}

// The result of fieldIndex is not checked, so the field must exist. A null cell comes back as an
// invalid QVariant, which the tests check with isValid().
QVariant value(const Packet &p, int row, const char *name)
{
    const int f = fieldIndex(p, name);
    return variantOf(p.fields[f], p.layout.cell(p.rows[size_t(row)].get(), f));
}

// The round-trip tests compare this output with the bytes that were read.
QByteArray rewrite(const Packet &p)
{
    return writePacket(p);
}

} // namespace

// Expected field count, and the first four field names joined by commas.
struct TableCase
{
    const char *file;
    int fields;
    const char *firstFields;
};

// Every fixture is an empty table: no rows, AUTOINCVALUE 1 and an AutoInc first field. Its bytes
// must come back unchanged, so the writer has to reproduce the header, the field parameters and
// the table parameters exactly.
TEST(DataPacket, EmptyTablesOfTheMainProgramReadAndWriteBackByteForByte)
{
    const TableCase cases[] = {{"contacts.dat", 23, "ID,FOLDER,NAME,BIRTHDAY"},
                               {"notes.dat", 4, "ID,SUBJECT,NOTE,FOLDER"},
                               {"ctodo.dat", 8, "ID,DATE,SUBJECT,DONE"},
                               {"csched.dat", 10, "ID,DATE,TIME,DONE"},
                               {"calls.dat", 8, "ID,AB,DATE,TIME"},
                               {"mail.dat", 8, "ID,STATE,FROM,TO"}};
    for (const TableCase &c : cases) {
        const QByteArray bytes = fixture(c.file);
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        const Packet p = readPacket(bytes);
        EXPECT_EQ(p.fields.size(), c.fields) << c.file;
        QStringList names;
        // Only four names are compared, which matches the length of each firstFields string.
        for (int i = 0; i < 4; ++i)
            names << p.fields[i].name;
        EXPECT_EQ(names.join(','), QLatin1String(c.firstFields)) << c.file;
        EXPECT_EQ(p.fields[0].type, FieldType::AutoInc) << c.file;
        EXPECT_TRUE(p.rows.empty()) << c.file;
        EXPECT_EQ(p.autoIncValue, 1) << c.file;
        EXPECT_EQ(rewrite(p), bytes) << c.file;
    }
}

TEST(DataPacket, FieldTypesOfTheScheduleTable)
{
    const Packet p = readPacket(fixture("csched.dat"));
    const FieldType expected[] = {FieldType::AutoInc, FieldType::Date,          FieldType::Time,
                                  FieldType::Boolean, FieldType::String,        FieldType::Boolean,
                                  FieldType::Integer, FieldType::FormattedMemo, FieldType::Boolean,
                                  FieldType::SmallInt};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p.fields[i].type, expected[i]) << p.fields[i].name.toStdString();
    // The STRING field at index 4 carries a width of 255.
    EXPECT_EQ(p.fields[4].size, 255);
}

TEST(DataPacket, SampleContactsValuesNullsAndEmptyString)
{
    // The 8-bit strings of the fixture are decoded with this code page, which is what makes row 1
    // come out as Cyrillic text.
    platform::os::codepage::setAnsiCodePage(1251);
    const QByteArray bytes = fixture("sample-contacts.dat");
    const Packet p = readPacket(bytes);
    ASSERT_EQ(p.rows.size(), 3u);
    // The counter is 5 while there are 3 rows with IDs up to 4, so AUTOINCVALUE is stored as read
    // and is not derived from the rows.
    EXPECT_EQ(p.autoIncValue, 5);
    EXPECT_EQ(value(p, 0, "ID").toInt(), 1);
    EXPECT_EQ(value(p, 2, "ID").toInt(), 4);
    EXPECT_EQ(value(p, 0, "NAME").toString(), QLatin1String("Ann Smith"));
    EXPECT_EQ(value(p, 1, "NAME").toString(), QString::fromUtf8("Иван Петров"));
    EXPECT_EQ(value(p, 0, "BIRTHDAY").toDate(), QDate(1970, 5, 17));
    EXPECT_EQ(value(p, 2, "BIRTHDAY").toDate(), QDate(2000, 2, 29));
    EXPECT_FALSE(value(p, 1, "BIRTHDAY").isValid()); // null
    EXPECT_FALSE(value(p, 0, "URL").isValid());
    // "bob"'s company is an empty string, not null.
    const QVariant company = value(p, 2, "COMPANY");
    // A valid QVariant holding an empty string, unlike the invalid one returned for null.
    EXPECT_TRUE(company.isValid());
    EXPECT_EQ(company.toString(), QString());
    // The NOTES memo holds RTF text, returned as a string.
    EXPECT_TRUE(value(p, 0, "NOTES").toString().startsWith(QLatin1String("{\\rtf1")));
    EXPECT_FALSE(value(p, 1, "NOTES").isValid());
    EXPECT_EQ(rewrite(p), bytes);
}

TEST(DataPacket, DayNumbersMatchTheClassLibrary)
{
    // Day 1 is 0001-01-01. dateOfDayNumber inverts dayNumber, so 728825 maps back to 1996-06-15.
    EXPECT_EQ(dayNumber(QDate(1996, 6, 15)), 728825);
    EXPECT_EQ(dayNumber(QDate(1, 1, 1)), 1);
    EXPECT_EQ(dateOfDayNumber(728825), QDate(1996, 6, 15));
    // The class library's zero date, 1899-12-30, is day 693594.
    EXPECT_EQ(dayNumber(QDate(1899, 12, 30)), 693594);
}

// Status bytes as used here: 0 untouched, 1 original of a modified row, 2 deletion, 4 insertion, 8
// modified version. The byte after each status holds two bits per field, field 0 in the low bits.
// So 0x22 marks ID and AGE with 2 ("not changed"), and 0x2A marks all three fields.
TEST(DataPacket, ChangeLogIsAppliedOnLoad)
{
    // Row 1 was modified (its new version is row 4, NAME changed only), row 3 deleted (row 6
    // marks it), row 5 inserted.
    const Bytes rows = Bytes()
                           // 1: original of a modified row
                           .u8(1)
                           .u8(0x00)
                           .u32(1)
                           .name("Ann")
                           .u32(30)
                           // 2: untouched
                           .u8(0)
                           .u8(0x00)
                           .u32(2)
                           .name("Bob")
                           .u32(40)
                           // 3: original of a deleted row
                           .u8(1)
                           .u8(0x00)
                           .u32(3)
                           .name("Cid")
                           .u32(50)
                           // 4: modified version of row 1: ID and AGE "not changed"
                           .u8(8)
                           .u8(0x22)
                           .name("Anna")
                           // 5: inserted
                           .u8(4)
                           .u8(0x00)
                           .u32(4)
                           .name("Dan")
                           .u32(20)
                           // 6: the deletion of row 3
                           .u8(2)
                           .u8(0x2A);
    Bytes log;
    // Nine values make three entries of new row, original row (0 for none) and status. 4,1,8 is
    // row 4 modifying row 1; 5,0,4 inserts row 5; 6,3,2 deletes row 3.
    log.name("CHANGE_LOG").u32(0x00820004).u32(9);
    for (quint32 v : {4u, 1u, 8u, 5u, 0u, 4u, 6u, 3u, 2u})
        log.u32(v);
    // The packet has fields, table parameters, a row count of 6 (every row, log rows included) and
    // the row bytes.
    const QByteArray bytes =
        packet({field("ID", 0x00010004, 2, {subtype("Autoinc")}),
                field("NAME", 0x00490001, 0, {width16(20)}), field("AGE", 0x00010004)},
               {int32Param("AUTOINCVALUE", 5), log}, 6, rows);
    const Packet p = readPacket(bytes);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(value(p, 0, "ID").toInt(), 1);
    EXPECT_EQ(value(p, 0, "NAME").toString(), QLatin1String("Anna"));
    // AGE was marked not changed in row 4, so the merged row keeps 30 from the original row 1.
    EXPECT_EQ(value(p, 0, "AGE").toInt(), 30);
    EXPECT_EQ(value(p, 1, "NAME").toString(), QLatin1String("Bob"));
    EXPECT_EQ(value(p, 2, "NAME").toString(), QLatin1String("Dan"));
    // Written back merged: no change log, every status byte 0.
    const Packet again = readPacket(rewrite(p));
    EXPECT_EQ(again.rows.size(), 3u);
    EXPECT_EQ(rewrite(p).indexOf("CHANGE_LOG"), -1);
}

TEST(DataPacket, UnknownParametersLcidAndInt32WidthAreAccepted)
{
    // An unknown field parameter: type 0x00490002, a two-byte length of 4, then "abc" and a zero
    // byte. The reader must skip it.
    Bytes unknownFieldParam;
    unknownFieldParam.name("ORIGIN").u32(0x00490002).u16(4).raw("abc").u8(0);
    Bytes width32;
    // WIDTH given as a 32-bit integer instead of a 16-bit one; the size of 10 checked below comes
    // from it.
    width32.name("WIDTH").u32(0x00010004).u32(10);
    const Bytes rows = Bytes().u8(0).u8(0x00).u32(7).name("hello");
    const QByteArray bytes =
        packet({field("ID", 0x00010004), field("S", 0x00490001, 0, {unknownFieldParam, width32})},
               {int32Param("LCID", 1049), int32Param("AUTOINCVALUE", 8)}, 1, rows);
    const Packet p = readPacket(bytes);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.fields[1].size, 10);
    EXPECT_EQ(value(p, 0, "S").toString(), QLatin1String("hello"));
    EXPECT_EQ(p.autoIncValue, 8);
}

TEST(DataPacket, OtherFixedSizeAndBlobTypesRoundTrip)
{
    Bytes decimals;
    // DECIMALS for the BCD field, read back as decimals 2.
    decimals.name("DECIMALS").u32(0x00020002).u16(2);
    const double pi = 3.25;
    quint64 piBits;
    // memcpy takes the IEEE bits of the double, which are written low word first.
    std::memcpy(&piBits, &pi, 8);
    // Milliseconds counted on the day-number scale: day * 86,400,000 + 3,600,000 is 01:00 on
    // 2001-03-09, as the check on TS expects.
    const double stamp = double(dayNumber(QDate(2001, 3, 9))) * 86400000.0 + 3600000.0;
    quint64 stampBits;
    std::memcpy(&stampBits, &stamp, 8);
    // Six fields at two null bits each need twelve bits, so two zero bytes follow the status.
    const Bytes rows = Bytes()
                           .u8(0)
                           .u8(0x00)
                           .u8(0x00)
                           .u32(quint32(piBits))
                           .u32(quint32(piBits >> 32))
                           .raw(QByteArray(34, '\x11'))
                           .u32(quint32(stampBits))
                           .u32(quint32(stampBits >> 32))
                           .raw("\x01\x02\x03\x04")
                           .u32(3)
                           .raw("GIF")
                           .u16(0xFFFF);
    const QByteArray bytes =
        packet({field("F", 0x00040008), field("B", 0x00050022, 0, {decimals}),
                field("TS", 0x00080008), field("BY", 0x000B0004),
                field("G", 0x004B0004, 0, {subtype("Graphics")}), field("W", 0x00020002)},
               {}, 1, rows);
    const Packet p = readPacket(bytes);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.fields[0].type, FieldType::Float);
    EXPECT_EQ(p.fields[1].type, FieldType::Bcd);
    EXPECT_EQ(p.fields[1].decimals, 2);
    EXPECT_EQ(p.fields[2].type, FieldType::DateTime);
    EXPECT_EQ(p.fields[3].type, FieldType::Bytes);
    EXPECT_EQ(p.fields[4].type, FieldType::Blob);
    EXPECT_EQ(p.fields[4].subType, QLatin1String("Graphics"));
    EXPECT_EQ(value(p, 0, "F").toDouble(), 3.25);
    // The 34-byte BCD value comes back as its raw bytes.
    EXPECT_EQ(value(p, 0, "B").toByteArray(), QByteArray(34, '\x11'));
    EXPECT_EQ(value(p, 0, "TS").toDateTime(), QDateTime(QDate(2001, 3, 9), QTime(1, 0)));
    EXPECT_EQ(value(p, 0, "BY").toByteArray(), QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(value(p, 0, "G").toByteArray(), QByteArray("GIF"));
    // 0xFFFF reads back as 65535, so this two-byte type is read unsigned.
    EXPECT_EQ(value(p, 0, "W").toInt(), 0xFFFF);
    EXPECT_EQ(rewrite(p), bytes);
}

TEST(DataPacket, TypesItCannotRepresentAreRefused)
{
    // The packet format can describe these types, but FieldType has nothing for them.
    const quint32 types[] = {0x004A0002,  // UNICODE string
                             0x000C0000,  // ADT
                             0x00810004,  // array of integers
                             0x000E0000,  // nested table
                             0x00110008}; // DATETIME
    for (quint32 type : types) {
        const QByteArray bytes = packet({field("X", type)}, {}, 0, Bytes());
        try {
            readPacket(bytes);
            ADD_FAILURE() << std::hex << type;
        } catch (const DatabaseError &e) {
            // The error must name the field in quotes. ADD_FAILURE is reached only if nothing was
            // thrown.
            EXPECT_TRUE(e.message().contains(QLatin1String("'X'"))) << e.what();
        }
    }
}

TEST(DataPacket, DamagedPacketsGiveAnErrorNeverACrash)
{
    const QByteArray good = fixture("sample-contacts.dat");
    // Every truncation.
    for (qsizetype n = 0; n < good.size(); ++n) {
        try {
            const Packet p = readPacket(good.first(n));
            EXPECT_LT(p.rows.size(), 3u) << n; // only when the row count was cut short
        } catch (const DatabaseError &) {
        }
    }
    // Random damage, reproducible.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 4; ++k)
            bad[qsizetype(random() % quint32(bad.size()))] = char(random());
        try {
            const Packet p = readPacket(bad);
            (void)rewrite(p);
        } catch (const DatabaseError &) {
        }
    }
}

TEST(DataPacket, HostileCountsAndLengthsAreRefused)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // The blob claims 0xFFFFFFF0 bytes, but one byte follows.
    const Bytes hugeBlob = Bytes().u8(0).u8(0).u32(0xFFFFFFF0).raw("x");
    QByteArray manyRows = packet({field("ID", 0x00010004)}, {}, 1, Bytes().u8(0).u8(0).u32(1));
    // Bytes 14 to 17 hold the row count, as in the header built by hand for the widest packet;
    // 0xFFFFFFFF rows follow a single real one.
    manyRows[14] = '\xFF';
    manyRows[15] = '\xFF';
    manyRows[16] = '\xFF';
    manyRows[17] = '\xFF';
    QByteArray manyFields = packet({field("ID", 0x00010004)}, {}, 0, Bytes());
    // Bytes 12 and 13 hold the field count; 0xFFFF is claimed where one field is defined.
    manyFields[12] = '\xFF';
    manyFields[13] = '\xFF';
    Bytes hugeArray;
    // A change log claiming 0x7FFFFFFF values with none following.
    hugeArray.name("CHANGE_LOG").u32(0x00820004).u32(0x7FFFFFFF);
    const Case cases[] = {
        {"blob length", packet({field("M", 0x004B0004, 0, {subtype("Text")})}, {}, 1, hugeBlob)},
        {"row count", manyRows},
        {"field count", manyFields},
        {"array count", packet({field("ID", 0x00010004)}, {hugeArray}, 0, Bytes())},
        {"not a packet", QByteArray("PK\x03\x04 this is a zip file, not a table")},
        {"delta packet",
         packet({field("ID", 0x00010004)}, {int32Param("DATASET_DELTA", 1)}, 0, Bytes())},
    };
    for (const Case &c : cases)
        EXPECT_THROW(readPacket(c.bytes), DatabaseError) << c.what;
}

TEST(DataPacket, DeletedRowsOfAPacketWithoutAChangeLogStayDeleted)
{
    // Status 2 in a packet without a change log: a deletion not merged away.
    const Bytes rows = Bytes().u8(0).u8(0).u32(1).u8(2).u8(0).u32(2).u8(0).u8(0).u32(3);
    const Packet p = readPacket(packet({field("ID", 0x00010004)}, {}, 3, rows));
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(value(p, 0, "ID").toInt(), 1);
    EXPECT_EQ(value(p, 1, "ID").toInt(), 3);
}

TEST(DataPacket, LargeTablesKeepEveryRowInItsPlaceAndOutliveTheirReader)
{
    // Enough bytes that a large table is laid out in parts and in shared blocks: deleted rows
    // between them, null strings, and one memo larger than a block.
    const int rowCount = 45000;
    // This row's memo is 5 MiB, larger than a block; every other memo is its number repeated 40
    // times.
    const int hugeRow = 20000;
    auto memoOf = [](int i) {
        return i == hugeRow ? QByteArray(5 << 20, 'm') : QByteArray::number(i).repeated(40);
    };
    Bytes rows;
    std::vector<int> kept;
    for (int i = 0; i < rowCount; ++i) {
        // Every seventh row (i % 7 == 3) is deleted, and every eleventh (i % 11 == 5) has a null
        // S.
        const bool deleted = i % 7 == 3, nullText = i % 11 == 5;
        if (!deleted)
            kept.push_back(i);
        // 0x04 sets the bits of field 1 (S) to 1, meaning null; ID's bits stay 0.
        rows.u8(deleted ? 2 : 0).u8(nullText ? 0x04 : 0x00).u32(quint32(i));
        if (!nullText)
            rows.u16(5).raw(QByteArray::number(i % 100000).rightJustified(5, '0'));
        const QByteArray memo = memoOf(i);
        rows.u32(quint32(memo.size())).raw(memo);
    }
    const QByteArray bytes =
        packet({field("ID", 0x00010004), field("S", 0x00490002, 0, {width16(20)}),
                field("M", 0x004B0004, 0, {subtype("Text")})},
               {}, rowCount, rows);

    // check compares a kept row with the source row i = kept[k]. Row ids start at the number
    // passed to readPacket and count kept rows only, so the k-th one is 100 + k.
    auto check = [&](const Packet &p, size_t k, const Row *row) {
        const int i = kept[k];
        SCOPED_TRACE(i);
        EXPECT_EQ(row->id, 100 + k);
        EXPECT_EQ(variantOf(p.fields[0], p.layout.cell(row, 0)).toInt(), i);
        const QVariant text = variantOf(p.fields[1], p.layout.cell(row, 1));
        EXPECT_EQ(text.isNull(), i % 11 == 5);
        if (!text.isNull()) {
            EXPECT_EQ(text.toString().toInt(), i);
        }
        EXPECT_EQ(p.layout.bytes(row, 2), memoOf(i));
    };
    std::vector<RowPtr> survivors;
    RowLayout layout;
    QList<FieldDef> fields;
    {
        // The second argument, 100, is the first row id; see check.
        Packet p = readPacket(bytes, 100);
        ASSERT_EQ(p.rows.size(), kept.size());
        for (size_t k = 0; k < kept.size(); ++k)
            check(p, k, p.rows[k].get());
        // Every third row outlives the packet and the rest; the others go in no set order.
        for (size_t k = 0; k < p.rows.size(); k += 3)
            survivors.push_back(std::move(p.rows[k]));
        std::shuffle(p.rows.begin(), p.rows.end(), std::mt19937(7));
        p.rows.resize(p.rows.size() / 2);
        // Layout and fields are copied out before the packet and its remaining rows are destroyed
        // at the end of the scope.
        layout = p.layout;
        fields = p.fields;
    }
    // A bare packet with the copied layout must still decode the moved rows, so a row's data lives
    // on without the packet that read it.
    Packet shell;
    shell.layout = layout;
    shell.fields = fields;
    for (size_t s = 0; s < survivors.size(); ++s)
        check(shell, s * 3, survivors[s].get());
}

TEST(DataPacket, RowsWrittenInPartsGiveTheBytesOfTheRowsWrittenWhole)
{
    // Every kind of value, nulls and empty memos among them; a small part size splits the rows
    // as a large table's are split.
    Packet p;
    p.fields = {FieldDef("ID", FieldType::AutoInc),   FieldDef("NAME", FieldType::String, 20),
                FieldDef("NOTE", FieldType::Memo),    FieldDef("DAY", FieldType::Date),
                FieldDef("AMOUNT", FieldType::Float), FieldDef("DONE", FieldType::Boolean),
                FieldDef("CODE", FieldType::Bytes, 6)};
    p.layout = RowLayout(p.fields);
    p.autoIncValue = 5001;
    for (int i = 0; i < 5000; ++i) {
        // Names vary in length, and some exceed the 20-character width.
        const QByteArray name = QByteArray::number(i * 7919).repeated(1 + i % 4);
        // Every fifth note is empty, as are notes where i % 300 is 0.
        const QByteArray note = i % 5 == 0 ? QByteArray() : QByteArray(i % 300, char('a' + i % 26));
        CellView cells[7];
        // Cell order as used here: null flag, integer, double, bytes. Dates go in as day numbers
        // and Booleans as 0 or 1 in the integer slot.
        cells[0] = {false, i + 1, 0, {}};
        cells[1] = {i % 9 == 4, 0, 0, name};
        cells[2] = {false, 0, 0, note};
        cells[3] = {i % 6 == 1, dayNumber(QDate(2026, 1, 1).addDays(i)), 0, {}};
        cells[4] = {false, 0, i * 0.25, {}};
        cells[5] = {false, i % 2, 0, {}};
        cells[6] = {i % 3 == 0, 0, 0, QByteArrayView("\x01\x02\x03")};
        p.rows.push_back(p.layout.encode(cells, quint64(i) + 1));
    }
    // Writes the first rows rows in pieces: the header, then parts of about bytesPerPart bytes.
    auto piecesOf = [&](size_t rows, qsizetype bytesPerPart) {
        return writePacketPieces(p.fields, p.layout, std::span(p.rows).first(rows), p.autoIncValue,
                                 p.params, bytesPerPart);
    };
    struct Case
    {
        size_t rows;
        qsizetype bytesPerPart;
        size_t pieces; // the header, then each part
    };
    // No rows give only the header. Parts of one byte still give one piece per row, so 2 rows give
    // 3. 5000 rows in 4096-byte parts give the header and four parts. PacketPieceBytes keeps all
    // of them in one piece.
    const Case cases[] = {{0, 1, 1}, {2, 1, 3}, {5000, 4096, 5}, {5000, PacketPieceBytes, 1}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, parts of " << c.bytesPerPart);
        // A part size of 1 << 30 puts everything in a single piece, the reference bytes.
        const std::vector<QByteArray> whole = piecesOf(c.rows, 1 << 30);
        ASSERT_EQ(whole.size(), 1u);
        const std::vector<QByteArray> pieces = piecesOf(c.rows, c.bytesPerPart);
        EXPECT_EQ(pieces.size(), c.pieces);
        QByteArray joined;
        for (const QByteArray &piece : pieces)
            joined += piece;
        EXPECT_EQ(joined, whole[0]);
        EXPECT_EQ(readPacket(joined).rows.size(), c.rows);
        // A file holds the pieces one after the other.
        const QString path = dir.filePath(QStringLiteral("parts.dat"));
        // Written one after the other, the pieces make the same file as the whole packet.
        writeTableFile(path, pieces);
        EXPECT_EQ(testsupport::readFile(path), whole[0]);
    }
    // writePacket must match the single-piece output.
    EXPECT_EQ(writePacket(p), piecesOf(p.rows.size(), 1 << 30)[0]);
}

TEST(DataPacket, TheWidestPacketIsReadWrittenAndLoadedAndItsRepeatedNameFound)
{
    // 65,535 fields, the most a packet holds: read, written back, loaded and shown as XML. How
    // long that takes is measured by the wide-packet benchmark.
    Bytes wide;
    // Hand-built header: bytes 12 and 13 give 0xFFFF fields, and bytes 14 to 17 give one row.
    wide.raw("\x96\x19\xE0\xBD").u16(1).u16(0).u32(24).u16(0xFFFF).u32(1);
    wide.u32(1).u16(0); // the rows follow the metadata; no offset in 16 bits
    for (int i = 0; i < 65535; ++i)
        wide.add(field(QByteArray("F") + QByteArray::number(i), 0x00010002));
    wide.u16(0);                                                // no table parameters
    // 65535 fields × 2 bits = 131070 bits, which is 16384 bytes. 16383 bytes of 0x55 mark four
    // null fields each, and 0x15 marks the last three.
    wide.u8(0).raw(QByteArray(65536 / 4 - 1, '\x55')).u8(0x15); // one row, all null
    const Packet p = readPacket(wide.b);
    EXPECT_EQ(p.fields.size(), 65535);
    EXPECT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(writePacket(p), wide.b);
    ClientDataSet table;
    table.loadFromPacket(wide.b);
    EXPECT_EQ(table.fieldCount(), 65535);
    EXPECT_EQ(packetFromXml(packetToXml(p)).fields.size(), 65535);

    // The last name repeats an earlier one but for its case.
    QByteArray twice = wide.b;
    // The name keeps its length byte of 6, so no offset moves. f10000 differs from the earlier
    // F10000 only in case, and must be refused as a repeated name.
    twice.replace(QByteArray("\x06"
                             "F65534"),
                  QByteArray("\x06"
                             "f10000"));
    EXPECT_THROW(readPacket(twice), DatabaseError);
}

TEST(DataPacket, RowsThatHoldNextToNothingAreBoundedAndCheckedAfterTheFields)
{
    // Six million rows of one null field: 12 MB that would take hundreds of megabytes held.
    const int rowCount = 6500000;
    QByteArray rows;
    rows.reserve(qsizetype(2) * rowCount);
    for (int i = 0; i < rowCount; ++i)
        rows.append("\x00\x01", 2);
    const QByteArray many = packet({field("X", 0x00010004)}, {}, rowCount, Bytes().raw(rows));
    try {
        readPacket(many);
        ADD_FAILURE();
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(),
                  QLatin1String("Invalid data packet: too many rows to hold in memory"));
    }
    // A table of other fields refuses it for its fields, before a row is read.
    ClientDataSet table(QStringLiteral("NotesTable"));
    table.addField(QStringLiteral("SUBJECT"), FieldType::String, 255);
    try {
        // The data set's own field SUBJECT is missing from the packet, which is reported before
        // any row is read.
        table.loadFromPacket(many);
        ADD_FAILURE();
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QLatin1String("NotesTable: Field 'SUBJECT' not found"));
    }
    // A tenth of it reads.
    const QByteArray fewer =
        packet({field("X", 0x00010004)}, {}, rowCount / 10, Bytes().raw(rows.first(rowCount / 5)));
    EXPECT_EQ(readPacket(fewer).rows.size(), size_t(rowCount / 10));
}

#if !defined(__SANITIZE_ADDRESS__) && !__has_feature(address_sanitizer)
TEST(DataPacketDeathTest, RunningOutOfMemoryIsTheReadersErrorNotAnAbort)
{
    // 40 MB of rows of a 4,000-byte memo, read with 16 MB of address space to spare.
    const QByteArray memo(4000, 'm');
    QByteArray rows;
    // Each row is 4,006 bytes: status, null bits, a 4-byte length and the memo.
    for (int i = 0; i < 10000; ++i)
        rows += Bytes().u8(0).u8(0).u32(4000).raw(memo).b;
    const QByteArray big =
        packet({field("M", 0x004B0004, 0, {subtype("Text")})}, {}, 10000, Bytes().raw(rows));
    // EXPECT_EXIT runs this in a child process, so lowering the limit leaves the test runner's own
    // memory untouched.
    const auto readWithLittleMemory = [&big] {
        long pages = 0;
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (statm.open(QIODevice::ReadOnly))
            pages = statm.readAll().split(' ').value(0).toLong();
        // For example, 50,000 pages of 4096 bytes plus 16 << 20 gives 221,577,216 bytes.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(16) << 20);
        rlimit space;
        space.rlim_cur = space.rlim_max = limit;
        setrlimit(RLIMIT_AS, &space);
        try {
            readPacket(big);
        } catch (const DatabaseError &e) {
            // The message goes to stderr, where EXPECT_EXIT matches it against the expected text.
            std::fprintf(stderr, "%s\n", e.what());
            // _Exit ends the child at once with 0 for the expected error, and with 1 below if
            // reading succeeded. An abort from running out of memory gives neither code.
            std::_Exit(0);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(readWithLittleMemory(), ::testing::ExitedWithCode(0),
                "Invalid data packet: too large to hold in memory");
}
#endif
