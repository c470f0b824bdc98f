/*
 * Exercises Field through a table holding one column of each field type, with one new row appended
 * and left unposted for the tests to write into. The fixture sets the ANSI code page and the
 * dd.MM.yyyy short date format before it builds the table, because string widths are counted in
 * code-page bytes and date text is parsed and shown in that format. The tests cover truncation,
 * null against empty, conversions that throw DatabaseError and keep the old value, display texts,
 * and field settings.
 */
#include "platform/data/field.h"

#include "platform/data/clientdataset.h"
#include "platform/data/formatsettings.h"
#include "platform/os/codepage.h"

#include <gtest/gtest.h>

using namespace platform::data;

namespace {

class FieldTest : public ::testing::Test
{
protected:
    // The code page and the date format are set before the fields are added and the table is
    // opened.
    void SetUp() override
    {
        platform::os::codepage::setAnsiCodePage(1251);
        setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        t.addField(QStringLiteral("ID"), FieldType::AutoInc);
        t.addField(QStringLiteral("S"), FieldType::String, 5);
        t.addField(QStringLiteral("I"), FieldType::Integer);
        t.addField(QStringLiteral("P"), FieldType::SmallInt);
        t.addField(QStringLiteral("D"), FieldType::Date);
        t.addField(QStringLiteral("T"), FieldType::Time);
        t.addField(QStringLiteral("B"), FieldType::Boolean);
        t.addField(QStringLiteral("M"), FieldType::Memo);
        t.open();
        // After append every field of the new row is null, which the null checks in the tests
        // depend on.
        t.append();
    }
    void TearDown() override { setShortDateFormat(QString()); }
    // The name goes through QLatin1String, so only ASCII field names work here.
    Field *f(const char *name) { return t.fieldByName(QLatin1String(name)); }
    // The table name is part of each field's name(): field S is expected to be named
    // CalendarToDoTableS.
    ClientDataSet t{QStringLiteral("CalendarToDoTable")};
};

} // namespace

TEST_F(FieldTest, StringsAreCutToTheirWidthInCodePageBytes)
{
    f("S")->setAsString(QStringLiteral("abcdefgh"));
    EXPECT_EQ(f("S")->asString(), QLatin1String("abcde"));
    // The width of 5 counts code-page bytes, so ten letters are cut to the first five, and asBytes
    // returns exactly five bytes.
    f("S")->setAsString(QString::fromUtf8("Привет мир"));
    EXPECT_EQ(f("S")->asString(), QString::fromUtf8("Приве"));
    EXPECT_EQ(f("S")->asBytes(), QByteArray("\xCF\xF0\xE8\xE2\xE5"));
    // An empty string is stored as a value, and only clear() makes the field null.
    f("S")->setAsString(QString());
    EXPECT_FALSE(f("S")->isNull()); // an empty string is a value
    f("S")->clear();
    EXPECT_TRUE(f("S")->isNull());
}

TEST_F(FieldTest, DatesDropTheTimeAndNullsReadAsEmpty)
{
    // A Date field keeps only the day, so 13:45 reads back as midnight, and the text uses the
    // dd.MM.yyyy format.
    f("D")->setAsDateTime(QDateTime(QDate(2000, 2, 29), QTime(13, 45)));
    EXPECT_EQ(f("D")->asDateTime(), QDateTime(QDate(2000, 2, 29), QTime(0, 0)));
    EXPECT_EQ(f("D")->asString(), QLatin1String("29.02.2000"));
    // Parsing also accepts an unpadded day and month: "5.1.2000" is 5 January.
    f("D")->setAsString(QStringLiteral("5.1.2000"));
    EXPECT_EQ(f("D")->asDate(), QDate(2000, 1, 5));
    // Empty text makes a date null. The untouched Integer, Boolean and Memo fields read as 0,
    // false and an empty string.
    f("D")->setAsString(QString());
    EXPECT_TRUE(f("D")->isNull());
    EXPECT_FALSE(f("D")->asDateTime().isValid());
    EXPECT_EQ(f("I")->asInteger(), 0);
    EXPECT_FALSE(f("B")->asBoolean());
    EXPECT_EQ(f("M")->asString(), QString());
    // Time text is shown with seconds, but parsing accepts it without them.
    f("T")->setAsTime(QTime(9, 30, 15));
    EXPECT_EQ(f("T")->asString(), QLatin1String("09:30:15"));
    f("T")->setAsString(QStringLiteral("10:05"));
    EXPECT_EQ(f("T")->asTime(), QTime(10, 5));
}

TEST_F(FieldTest, TextsThatDoNotConvertThrowAndLeaveTheValue)
{
    // A known value is set first, so the last check can show that a failed conversion left it
    // alone.
    f("I")->setAsInteger(4);
    struct Case
    {
        const char *field;
        const char *text;
    };
    // Each text fails for its field: not a number, out of the SmallInt range, 31 February, not a
    // date, hour 25, not a boolean text.
    const Case cases[] = {{"I", "x1"}, {"P", "70000"}, {"D", "31.02.2000"},
                          {"D", "b"},  {"T", "25:00"}, {"B", "maybe"}};
    for (const Case &c : cases) {
        EXPECT_THROW(f(c.field)->setAsString(QLatin1String(c.text)), DatabaseError) << c.text;
    }
    EXPECT_EQ(f("I")->asInteger(), 4);
}

TEST_F(FieldTest, BooleanDisplayTextsAndFormats)
{
    f("B")->setAsBoolean(true);
    EXPECT_EQ(f("B")->displayText(), QLatin1String("True"));
    // With ";" both boolean display texts are empty, so the shown text goes blank while the stored
    // value stays true.
    f("B")->setDisplayValues(QStringLiteral(";"));
    EXPECT_EQ(f("B")->displayText(), QString());
    EXPECT_TRUE(f("B")->asBoolean());
    f("P")->setAsInteger(2);
    // A display format changes only what is shown, not the stored integer.
    f("P")->setDisplayFormat(QStringLiteral(" "));
    EXPECT_EQ(f("P")->displayText(), QLatin1String(" "));
    EXPECT_EQ(f("P")->asInteger(), 2);
    f("M")->setAsString(QStringLiteral("text"));
    // A memo is shown as the "(MEMO)" placeholder, not as its text.
    EXPECT_EQ(f("M")->displayText(), QLatin1String("(MEMO)"));
    f("M")->setAsString(QString());
    // Unlike a String field, a memo set to empty becomes null.
    EXPECT_TRUE(f("M")->isNull()); // a memo is never zero-length
}

TEST_F(FieldTest, ValuesAndSettings)
{
    f("I")->setValue(QVariant(12));
    EXPECT_EQ(f("I")->value(), QVariant(12));
    // An invalid QVariant clears the field to null.
    f("I")->setValue(QVariant());
    EXPECT_TRUE(f("I")->isNull());
    f("S")->setValidChars(QStringLiteral("0123456789()-"));
    EXPECT_TRUE(f("S")->isValidChar(QLatin1Char('(')));
    EXPECT_FALSE(f("S")->isValidChar(QLatin1Char('a')));
    EXPECT_TRUE(f("ID")->readOnly());
    EXPECT_EQ(f("S")->name(), QLatin1String("CalendarToDoTableS"));
    f("T")->setEditMask(QStringLiteral("!90:00;1;_"));
    EXPECT_EQ(f("T")->editMask(), QLatin1String("!90:00;1;_"));
}

// With a month-first format, parseDayMonthYear still reads day first with either '/' or '-', while
// parseDate follows the format and expands the two-digit year 01 to 2001.
TEST(FormatSettings, DayFilterDatesAreAlwaysDayMonthYear)
{
    setShortDateFormat(QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(parseDayMonthYear(QStringLiteral("09/03/2001")), QDate(2001, 3, 9));
    EXPECT_EQ(parseDayMonthYear(QStringLiteral("09-03-2001")), QDate(2001, 3, 9));
    EXPECT_EQ(parseDate(QStringLiteral("3/9/2001")), QDate(2001, 3, 9));
    EXPECT_EQ(dateSeparator(), QLatin1Char('/'));
    EXPECT_EQ(parseDate(QStringLiteral("3/9/01")), QDate(2001, 3, 9));
    setShortDateFormat(QString());
}
