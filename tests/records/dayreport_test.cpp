// The printed schedule and to-do list of the selected day, printed to a PDF file and read back
// word by word with the words' boxes: the day as title, the headings, one line a row in the
// grid's order, wrapped and broken subjects, the page turns, the page numbers, an empty day,
// and what printing leaves of the table.
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/schedreport.h"
#include "mirobel/records/todoreport.h"
#include "platform/data/formatsettings.h"
#include "platform/ui/printer.h"
#include "platform/ui/report.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/pdfwords.h"

#include <QCalendarWidget>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

#include <map>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;
using testsupport::PdfText;
using testsupport::PdfWord;
using testsupport::PrintTolerance;

namespace {

// Millimetres from the page's top-left corner.
constexpr double BandLeft = 10, BandRight = 200, BandHeight = 5.8, ItemTop = 1;
constexpr double FooterTop = 281.2;
constexpr double FirstRowTop = 10 + 2 * BandHeight;  // under the title and the headings
constexpr double LaterFirstRowTop = 10 + BandHeight; // under the headings
constexpr int RowsOnFirstPage = 44, RowsOnLaterPages = 45;

const QDate Day(2001, 3, 9);

// The two layouts and the Calendar window's Print buttons: where the heading and the subjects
// stand on the band, and whether the schedule's time column is there.
struct Layout
{
    const char *name;
    ClientDataSet *(*table)();
    platform::ui::Report *(*report)();
    QToolButton *(*printButton)();
    double eventLabelLeft, subjectLeft;
    bool hasTime;
};

const Layout Layouts[] = {
    {"Schedule", [] { return MainForm->CalendarScheduleTable; },
     [] { return CSchedreportForm->CScheduleQuickRep; },
     [] { return CalendarForm->CalendarScheduleReportButton; }, 21.7, 21.2, true},
    {"ToDo", [] { return MainForm->CalendarToDoTable; },
     [] { return cToDoreportForm->CToDoQuickRep; },
     [] { return CalendarForm->CalendarToDoReportButton; }, 0.3, 0.3, false},
};

class DayReportTest : public RecordsFixture, public ::testing::WithParamInterface<Layout>
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        start();
        QPrinter &printer = platform::ui::Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile());
        showDay(Day);
        // The rows in the order they are added, unless a test sorts them.
        MainForm->CalendarScheduleTable->setIndexName(QString());
        MainForm->CalendarToDoTable->setIndexName(QString());
    }

    const Layout &layout() const { return GetParam(); }
    ClientDataSet *table() const { return layout().table(); }
    QString pdfFile() const { return m_folder.filePath("day.pdf"); }

    // The day chosen in the Calendar window's month selector: its rows alone are shown, and
    // rows posted now land on it.
    static void showDay(QDate day) { CalendarForm->SelectorCalendar->setSelectedDate(day); }

    // Adds and posts an entry of the day shown.
    void addEntry(const QString &subject, QTime time = {})
    {
        table()->append();
        table()->fieldByName("SUBJECT")->setAsString(subject);
        if (layout().hasTime && time.isValid())
            table()->fieldByName("TIME")->setAsTime(time);
        table()->post();
    }

    // Prints the day with the Calendar window's Print button.
    PdfText print()
    {
        EXPECT_TRUE(layout().printButton()->isEnabled());
        layout().printButton()->click();
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text.toStdString();
        return PdfText(pdfFile());
    }

    // The subject's words on each page, in print order (a wrapped subject's run of words).
    static double topOf(const PdfText &pdf, const QString &phrase, int page = 0)
    {
        const std::optional<PdfWord> word = pdf.find(phrase, page);
        EXPECT_TRUE(word) << phrase.toStdString() << " not printed";
        return word ? word->box.top() : -1;
    }

    double subjectLeft() const { return BandLeft + layout().subjectLeft; }

private:
    QTemporaryDir m_folder;
};

// Three entries make one page: the day centred at the top, the headings, three lines and
// "Page 1" at the bottom right. Entries of other days are not printed.
TEST_P(DayReportTest, ThreeEntriesMakeOnePageUnderTheDayAndTheHeadings)
{
    showDay(Day.addDays(1));
    addEntry("Tomorrow's entry");
    showDay(Day);
    addEntry("Alpha meeting", QTime(9, 30));
    addEntry("Bravo call", QTime(14, 0));
    addEntry("Charlie lunch");

    const PdfText pdf = print();
    ASSERT_EQ(pdf.pages().size(), 1);
    EXPECT_NEAR(pdf.pages()[0].width(), 210, PrintTolerance);
    EXPECT_NEAR(pdf.pages()[0].height(), 297, PrintTolerance);
    EXPECT_FALSE(pdf.find("Tomorrow's entry"));

    const std::optional<PdfWord> date = pdf.find(platform::data::formatDate(Day));
    ASSERT_TRUE(date) << pdf.textOf(1).toStdString();
    EXPECT_NEAR(date->box.center().x(), 105, PrintTolerance);
    EXPECT_NEAR(date->box.top(), 10 + ItemTop, PrintTolerance);

    const double headingTop = 10 + BandHeight + ItemTop;
    const std::optional<PdfWord> event = pdf.find("Event");
    ASSERT_TRUE(event);
    EXPECT_NEAR(event->box.left(), BandLeft + layout().eventLabelLeft, PrintTolerance);
    EXPECT_NEAR(event->box.top(), headingTop, PrintTolerance);
    if (layout().hasTime) {
        const std::optional<PdfWord> time = pdf.find("Time");
        ASSERT_TRUE(time);
        EXPECT_NEAR(time->box.left(), BandLeft + 0.3, PrintTolerance);
        EXPECT_NEAR(time->box.top(), headingTop, PrintTolerance);
    }

    const char *subjects[] = {"Alpha meeting", "Bravo call", "Charlie lunch"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(subjects[i]);
        const std::optional<PdfWord> subject = pdf.find(subjects[i]);
        ASSERT_TRUE(subject);
        EXPECT_NEAR(subject->box.left(), subjectLeft(), PrintTolerance);
        EXPECT_NEAR(subject->box.top(), FirstRowTop + i * BandHeight + ItemTop, PrintTolerance);
        EXPECT_NEAR(testsupport::emsHigh(*subject, 8), 1.15, 0.15); // 8 points
    }
    if (layout().hasTime) {
        // The time column: the field's display text, nothing for an entry without a time.
        table()->first();
        const QString morning = table()->fieldByName("TIME")->displayText();
        ASSERT_FALSE(morning.isEmpty());
        const std::optional<PdfWord> time = pdf.find(morning);
        ASSERT_TRUE(time) << pdf.textOf(1).toStdString();
        EXPECT_NEAR(time->box.left(), BandLeft + 0.3, PrintTolerance);
        EXPECT_NEAR(time->box.top(), FirstRowTop + ItemTop, PrintTolerance);
        table()->next();
        const QString afternoon = table()->fieldByName("TIME")->displayText();
        EXPECT_EQ(pdf.textOf(1), platform::data::formatDate(Day) + " Time Event " + morning +
                                     " Alpha meeting " + afternoon +
                                     " Bravo call Charlie lunch Page 1");
    } else {
        EXPECT_EQ(pdf.textOf(1), platform::data::formatDate(Day) +
                                     " Event Alpha meeting Bravo call Charlie lunch Page 1");
    }

    const std::optional<PdfWord> page = pdf.find("Page 1");
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->box.right(), BandRight, PrintTolerance);
    EXPECT_NEAR(page->box.top(), FooterTop + ItemTop, PrintTolerance);
}

// The rows follow the grid's order: sorted by subject, the report lists them by subject.
TEST_P(DayReportTest, RowsFollowTheGridsSortOrder)
{
    for (const char *subject : {"Mike", "Alpha", "Zulu", "Kilo"})
        addEntry(subject);
    table()->setIndexName("INDEX_SUBJ");
    PdfText pdf = print();
    EXPECT_LT(topOf(pdf, "Alpha"), topOf(pdf, "Kilo"));
    EXPECT_LT(topOf(pdf, "Kilo"), topOf(pdf, "Mike"));
    EXPECT_LT(topOf(pdf, "Mike"), topOf(pdf, "Zulu"));

    table()->setIndexName("INDEX_SUBJDESC");
    pdf = print();
    EXPECT_GT(topOf(pdf, "Alpha"), topOf(pdf, "Kilo"));
    EXPECT_GT(topOf(pdf, "Mike"), topOf(pdf, "Zulu"));
}

// A subject of the field's whole 255 bytes wraps inside the band's width; its band grows by
// whole lines and the next row comes lower. Line breaks in a subject break it the same way.
TEST_P(DayReportTest, LongAndBrokenSubjectsGrowTheirBandByWholeLines)
{
    QStringList words;
    for (int i = 1; words.join(' ').size() + 8 <= 255; ++i)
        words << QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString longSubject = words.join(' ').leftJustified(255, QLatin1Char('x'), true);
    addEntry(longSubject);
    addEntry("After the long one");
    addEntry("Line one\r\nLine two\rLine three\nLine four");
    addEntry("Last entry");

    const PdfText pdf = print();
    ASSERT_EQ(pdf.pages().size(), 1);
    std::map<double, int> lineTops;
    for (const PdfWord &word : pdf.wordsOn(1)) {
        if (!word.text.startsWith("word"))
            continue;
        EXPECT_GE(word.box.left(), subjectLeft() - PrintTolerance) << word.text.toStdString();
        EXPECT_LE(word.box.right(), BandRight + PrintTolerance) << word.text.toStdString();
        ++lineTops[std::round(word.box.top() * 10) / 10];
    }
    ASSERT_GE(lineTops.size(), 2u) << "the subject wraps";
    const double first = lineTops.begin()->first;
    EXPECT_NEAR(first, FirstRowTop + ItemTop, PrintTolerance);
    const double lineHeight = (lineTops.rbegin()->first - first) / double(lineTops.size() - 1);
    const double afterLong = FirstRowTop + BandHeight + double(lineTops.size() - 1) * lineHeight;
    EXPECT_NEAR(topOf(pdf, "After the long one"), afterLong + ItemTop, PrintTolerance);

    const double broken = afterLong + BandHeight;
    for (int i = 0; i < 4; ++i) {
        const char *lines[] = {"Line one", "Line two", "Line three", "Line four"};
        EXPECT_NEAR(topOf(pdf, lines[i]), broken + ItemTop + i * lineHeight, PrintTolerance);
    }
    EXPECT_NEAR(topOf(pdf, "Last entry"), broken + BandHeight + 3 * lineHeight + ItemTop,
                PrintTolerance);
}

// 46 one-line rows: 44 on the first page, two on the second under the headings at the top;
// each page ends with its number; the day is printed once.
TEST_P(DayReportTest, RowsBeyondThePageGoOnTheNextUnderTheHeadingsAgain)
{
    for (int i = 1; i <= RowsOnFirstPage + 2; ++i)
        addEntry(QStringLiteral("Entry%1").arg(i, 2, 10, QLatin1Char('0')));
    const PdfText pdf = print();
    ASSERT_EQ(pdf.pages().size(), 2);
    EXPECT_NEAR(topOf(pdf, "Entry44", 1), FirstRowTop + 43 * BandHeight + ItemTop, PrintTolerance);
    EXPECT_NEAR(topOf(pdf, "Entry45", 2), LaterFirstRowTop + ItemTop, PrintTolerance);
    EXPECT_NEAR(topOf(pdf, "Entry46", 2), LaterFirstRowTop + BandHeight + ItemTop, PrintTolerance);
    EXPECT_NEAR(topOf(pdf, "Event", 2), 10 + ItemTop, PrintTolerance);
    EXPECT_EQ(pdf.findAll(platform::data::formatDate(Day)).size(), 1);
    for (int page : {1, 2}) {
        const std::optional<PdfWord> number = pdf.find(QStringLiteral("Page %1").arg(page), page);
        ASSERT_TRUE(number) << page;
        EXPECT_NEAR(number->box.right(), BandRight, PrintTolerance);
        EXPECT_NEAR(number->box.top(), FooterTop + ItemTop, PrintTolerance);
    }
}

// A full later page holds 45 rows; a subject of nothing but line breaks is taller than a page:
// it goes on over the next pages in whole lines and never into the footer.
TEST_P(DayReportTest, NothingIsPrintedIntoTheFooter)
{
    for (int i = 1; i <= RowsOnFirstPage + RowsOnLaterPages; ++i)
        addEntry(QStringLiteral("Entry%1").arg(i, 2, 10, QLatin1Char('0')));
    // 128 lines of one letter each: 255 bytes.
    QStringList lines;
    for (int i = 0; i < 128; ++i)
        lines << QString(QLatin1Char(char('a' + i % 26)));
    const QString tall = lines.join('\n');
    ASSERT_EQ(tall.size(), 255);
    addEntry(tall);
    addEntry("After the tall one");
    const PdfText pdf = print();
    ASSERT_EQ(pdf.pages().size(), 4);
    EXPECT_TRUE(pdf.find("Entry89", 2));
    EXPECT_NEAR(topOf(pdf, "Entry89", 2), LaterFirstRowTop + 44 * BandHeight + ItemTop,
                PrintTolerance);
    QString printed;
    for (const PdfWord &word : pdf.words()) {
        if (word.box.top() > FooterTop) // the page number
            continue;
        EXPECT_LT(word.box.bottom(), FooterTop + PrintTolerance) << word.text.toStdString();
        if (word.page >= 3 && word.text.size() == 1)
            printed += word.text;
    }
    EXPECT_EQ(printed, lines.join(QString())) << "every line once, in order";
    // The tall subject starts on a page of its own, under the headings.
    EXPECT_NEAR(topOf(pdf, "a", 3), LaterFirstRowTop + ItemTop, PrintTolerance);
    EXPECT_TRUE(pdf.find("After the tall one", 4));
}

// Printing settles a changed row first, as walking the table would, and keeps the current row.
// A day without entries prints nothing: no file, no message; an untouched new row is dropped.
TEST_P(DayReportTest, PrintingSettlesAnEditKeepsTheCurrentRowAndSkipsAnEmptyDay)
{
    addEntry("First");
    addEntry("Second");
    addEntry("Third");
    table()->setRecNo(2);
    table()->edit();
    table()->fieldByName("SUBJECT")->setAsString("Second, edited");
    const PdfText pdf = print();
    EXPECT_TRUE(pdf.find("Second, edited"));
    EXPECT_EQ(table()->state(), platform::data::DataSetState::Browse);
    EXPECT_EQ(table()->recNo(), 2);
    EXPECT_EQ(table()->fieldByName("SUBJECT")->asString(), "Second, edited");

    QFile::remove(pdfFile());
    showDay(Day.addDays(3));
    ASSERT_TRUE(table()->isEmpty());
    EXPECT_FALSE(layout().printButton()->isEnabled());
    table()->append();
    layout().report()->Print();
    EXPECT_FALSE(QFileInfo::exists(pdfFile()));
    EXPECT_TRUE(table()->isEmpty());
    EXPECT_TRUE(boxes.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, DayReportTest, ::testing::ValuesIn(Layouts),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
