/*
 * Checks that DateFilter turns a date into a DATE='…' filter written day, month, four-digit year,
 * taking only the separator from the short date format set through setShortDateFormat. It also
 * checks that a ClientDataSet filtered with that text shows exactly the rows of that day. The
 * parameterised cases cover slash, dash, dot and month-first formats, the C locale's format and a
 * format with direction marks. The short date format is global state, so each test sets it first
 * and resets it with an empty string at the end.
 */
#include "platform/data/datefilter.h"

#include "platform/data/clientdataset.h"
#include "platform/data/formatsettings.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace platform::data;

namespace {

// One case: a name used for naming and printing the test, the short date format to install, and
// the filter text expected for 9 March 2001.
struct FilterCase
{
    const char *name;
    QString shortDateFormat;
    QString expected; // the filter of 9 March 2001

    // Makes gtest print only the case name when it reports a parameter.
    friend void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.name; }
};

class DateFilterTest : public ::testing::TestWithParam<FilterCase>
{
protected:
    // The format is process-wide, so it is reset after every case and later tests never read the
    // previous case's format.
    void TearDown() override { setShortDateFormat(QString()); }
};

} // namespace

// The text, and the rows it lets through: 9 March and 3 September trade day and month, so a
// filter read in the system's order would show the other day.
TEST_P(DateFilterTest, NamesTheDayAndTheTableShowsItsRows)
{
    setShortDateFormat(GetParam().shortDateFormat);
    EXPECT_EQ(DateFilter(QDate(2001, 3, 9)), GetParam().expected);

    ClientDataSet table(QStringLiteral("CalendarToDoTable"));
    table.addField(QStringLiteral("DATE"), FieldType::Date);
    table.addField(QStringLiteral("SUBJECT"), FieldType::String, 20);
    table.open();
    // Four rows: the day twice, its day/month swap and the following day, so the filter for 9
    // March must pass 2 rows, 3 September 1 row and 31 December 1999 none.
    for (const QDate day :
         {QDate(2001, 3, 9), QDate(2001, 9, 3), QDate(2001, 3, 9).addDays(1), QDate(2001, 3, 9)}) {
        table.append();
        table.fieldByName(QStringLiteral("DATE"))->setAsDate(day);
        table.fieldByName(QStringLiteral("SUBJECT"))->setAsString(day.toString(Qt::ISODate));
        table.post();
    }
    table.setFiltered(true);
    for (const QDate day : {QDate(2001, 3, 9), QDate(2001, 9, 3), QDate(1999, 12, 31)}) {
        table.setFilter(DateFilter(day));
        QStringList shown;
        for (table.first(); !table.eof(); table.next())
            shown << table.fieldByName(QStringLiteral("SUBJECT"))->asString();
        const int expected = day == QDate(2001, 3, 9) ? 2 : day == QDate(2001, 9, 3) ? 1 : 0;
        // QStringList(n, s) holds n copies of the ISO text, so both the count and the day of each
        // shown row are checked; the filter text is printed on failure.
        EXPECT_EQ(shown, QStringList(expected, day.toString(Qt::ISODate)))
            << DateFilter(day).toStdString();
    }
}

// Test names come from FilterCase::name through the lambda, so each name must be unique and usable
// as an identifier.
INSTANTIATE_TEST_SUITE_P(
    Separators, DateFilterTest,
    ::testing::Values(
        FilterCase{"Slash", "dd/MM/yyyy", "DATE='09/03/2001'"},
        FilterCase{"Dash", "yyyy-MM-dd", "DATE='09-03-2001'"},
        FilterCase{"Dot", "dd.MM.yyyy", "DATE='09.03.2001'"},
        FilterCase{"MonthFirst", "M/d/yyyy", "DATE='09/03/2001'"},
        FilterCase{"MonthFirstDash", "M-d-yy", "DATE='09-03-2001'"},
        // No separator between the numbers: the slash.
        FilterCase{"CLocale", QLocale::c().dateFormat(QLocale::ShortFormat), "DATE='09/03/2001'"},
        // Arabic formats put a right-to-left mark before each slash.
        FilterCase{"DirectionMarks", QStringLiteral(u"d\u200F/M\u200F/yyyy"), "DATE='09/03/2001'"}),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return info.param.name; });

// Single-letter day and month still come out with two digits and the year with four, so 987
// becomes 0987.
TEST(DateFilter, PadsDayMonthAndYear)
{
    setShortDateFormat(QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(DateFilter(QDate(2000, 1, 5)), QStringLiteral("DATE='05.01.2000'"));
    EXPECT_EQ(DateFilter(QDate(987, 12, 31)), QStringLiteral("DATE='31.12.0987'"));
    // A plain TEST has no TearDown, so the format is reset here by hand.
    setShortDateFormat(QString());
}
