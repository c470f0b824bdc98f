// The printed card of a contact, printed to a PDF file and read back word by word with the
// words' boxes: where every caption and value stands, what an empty contact prints, what the
// card does with awkward values, and that printing leaves the contact and the printer set-up
// as they were.
#include "mirobel/records/contchild.h"
#include "mirobel/records/contreport.h"
#include "platform/data/formatsettings.h"
#include "platform/os/codepage.h"
#include "platform/ui/printer.h"
#include "platform/ui/report.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/pdfwords.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;
using testsupport::PdfText;
using testsupport::PdfWord;
using testsupport::PrintTolerance;

namespace {

constexpr double CaptionRight = 57.9;
constexpr double ValueLeft = 61.4;
constexpr double RightMargin = 200;

// A row of the card: its top, its caption (and which of two equal captions), the field and the
// value the full contact has in it.
struct CardRow
{
    double top;
    const char *caption;
    int captionIndex;
    const char *field;
    const char *value; // UTF-8
};

const CardRow Card[] = {
    {21.2, "Name", 0, "NAME", "Иванов Пётр"},
    {29.6, "Birth date", 0, "BIRTHDAY", nullptr}, // the date's display text
    {38.1, "Company", 0, "COMPANY", "Smith & Sons"},
    {46.6, "Home phone 1", 0, "H_PHONE1", "111-11-11"},
    {55.0, "Home phone 2", 0, "H_PHONE2", "(095)2222"},
    {63.5, "Business phone 1", 0, "C_PHONE1", "3333"},
    {72.0, "Business phone 2", 0, "C_PHONE2", "4444"},
    {82.5, "Phone", 0, "P_PHONE", "5555"},
    {91.0, "Abonent", 0, "P_ABONENT", "Subscriber77"},
    {99.5, "E-Mail", 0, "P_EMAIL", "pager@example.org"},
    {110.1, "E-Mail", 1, "EMAIL", "me@example.org"},
    {118.5, "URL", 0, "URL", "http://example.org/"},
    {129.1, "Home address", 0, "H_INDEX", "101000"},
    {137.6, nullptr, 0, "H_COUNTRY", "Россия"},
    {146.1, nullptr, 0, "H_CITY", "Москва"},
    {154.5, nullptr, 0, "H_ADRESS", "Tverskaya 7"},
    {165.1, "Business address", 0, "C_INDEX", "190000"},
    {173.6, nullptr, 0, "C_COUNTRY", "Latvia"},
    {182.0, nullptr, 0, "C_CITY", "Riga"},
    {190.5, nullptr, 0, "C_ADRESS", "Brivibas 9"},
};

const QDate Birthday(1970, 3, 9);

class ContactsReportTest : public RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        m_codePage = platform::os::codepage::ansiCodePage();
        platform::os::codepage::setAnsiCodePage(1251);
        start();
        QPrinter &printer = platform::ui::Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile());
    }
    void TearDown() override
    {
        RecordsFixture::TearDown();
        platform::os::codepage::setAnsiCodePage(m_codePage);
    }

    QString pdfFile() const { return m_folder.filePath("card.pdf"); }
    static ClientDataSet *contacts() { return MainForm->ContactsTable; }

    // Appends and posts a contact with the given fields.
    static void addContact(const QList<std::pair<const char *, QVariant>> &values)
    {
        contacts()->append();
        for (const auto &[field, value] : values)
            contacts()->fieldByName(QLatin1String(field))->setValue(value);
        contacts()->post();
    }
    static void addFullContact()
    {
        QList<std::pair<const char *, QVariant>> values;
        for (const CardRow &row : Card)
            values.append({row.field, row.value ? QVariant(QString::fromUtf8(row.value))
                                                : QVariant(Birthday)});
        addContact(values);
    }

    // Prints the card with the Contacts window's Print button.
    PdfText print()
    {
        EXPECT_TRUE(ContactsForm->ContactsReportButton->isEnabled());
        ContactsForm->ContactsReportButton->click();
        return PdfText(pdfFile());
    }

private:
    QTemporaryDir m_folder;
    int m_codePage = 0;
};

QString valueText(const CardRow &row)
{
    return row.value ? QString::fromUtf8(row.value) : platform::data::formatDate(Birthday);
}

// Every caption ends at 57.9 mm ("Pager" starts at 25.4 mm), every value starts at 61.4 mm, both
// on their row's top; one A4 page.
TEST_F(ContactsReportTest, EveryFieldStandsBesideItsCaptionOnOneA4Page)
{
    addFullContact();
    const PdfText pdf = print();
    ASSERT_EQ(pdf.pages().size(), 1);
    EXPECT_NEAR(pdf.pages()[0].width(), 210, PrintTolerance);
    EXPECT_NEAR(pdf.pages()[0].height(), 297, PrintTolerance);
    for (const CardRow &row : Card) {
        SCOPED_TRACE(row.field);
        const std::optional<PdfWord> value = pdf.find(valueText(row));
        ASSERT_TRUE(value) << pdf.textOf(1).toStdString();
        EXPECT_NEAR(value->box.left(), ValueLeft, PrintTolerance);
        EXPECT_NEAR(value->box.top(), row.top, PrintTolerance);
        EXPECT_NEAR(testsupport::emsHigh(*value, 10), 1.15, 0.15); // 10 points
        if (!row.caption)
            continue;
        const std::optional<PdfWord> caption =
            pdf.find(QLatin1String(row.caption), 1, row.captionIndex);
        ASSERT_TRUE(caption);
        EXPECT_NEAR(caption->box.right(), CaptionRight, PrintTolerance);
        EXPECT_NEAR(caption->box.top(), row.top, PrintTolerance);
    }
    const std::optional<PdfWord> pager = pdf.find("Pager");
    ASSERT_TRUE(pager);
    EXPECT_NEAR(pager->box.left(), 25.4, PrintTolerance);
    EXPECT_NEAR(pager->box.top(), 82.5, PrintTolerance);
}

// An empty contact prints every caption and nothing else; a business address alone leaves the
// home address's caption over four empty lines. A null birth date prints nothing.
TEST_F(ContactsReportTest, EmptyFieldsPrintTheirCaptionsAlone)
{
    QStringList captions;
    for (const CardRow &row : Card)
        if (row.caption)
            captions << QLatin1String(row.caption);
    captions.insert(7, QStringLiteral("Pager"));
    const QString allCaptions = captions.join(' ');

    addContact({{"NAME", QString()}});
    PdfText pdf = print();
    ASSERT_EQ(pdf.pages().size(), 1);
    EXPECT_EQ(pdf.textOf(1), allCaptions);

    addContact({{"C_INDEX", "190000"},
                {"C_COUNTRY", "Latvia"},
                {"C_CITY", "Riga"},
                {"C_ADRESS", "Brivibas 9"}});
    pdf = print();
    ASSERT_EQ(pdf.pages().size(), 1);
    EXPECT_EQ(pdf.textOf(1), allCaptions + " 190000 Latvia Riga Brivibas 9");
    for (const CardRow &row : Card) {
        if (row.top >= 165) { // the business address
            const std::optional<PdfWord> value = pdf.find(valueText(row));
            ASSERT_TRUE(value) << row.field;
            EXPECT_NEAR(value->box.top(), row.top, PrintTolerance) << row.field;
        }
    }
}

// Values as they come: an ampersand prints as it is, a line break keeps the value on its one
// line, and a value longer than the line is cut at the right margin.
TEST_F(ContactsReportTest, AwkwardValuesStayOnTheirLineInsideTheMargin)
{
    const QString url = QStringLiteral("http://example.org/") + QString(300, QLatin1Char('x'));
    addContact(
        {{"NAME", "A&B &&C"}, {"H_ADRESS", "First line\r\nsecond line\nthird"}, {"URL", url}});
    const PdfText pdf = print();
    ASSERT_EQ(pdf.pages().size(), 1);
    const std::optional<PdfWord> name = pdf.find("A&B &&C");
    ASSERT_TRUE(name) << pdf.textOf(1).toStdString();
    EXPECT_NEAR(name->box.top(), 21.2, PrintTolerance);

    const std::optional<PdfWord> street = pdf.find("First line second line third");
    ASSERT_TRUE(street) << pdf.textOf(1).toStdString();
    EXPECT_NEAR(street->box.top(), 154.5, PrintTolerance);
    EXPECT_NEAR(street->box.left(), ValueLeft, PrintTolerance);

    bool found = false;
    for (const PdfWord &word : pdf.wordsOn(1)) {
        if (!word.text.startsWith("http://"))
            continue;
        found = true;
        EXPECT_TRUE(url.startsWith(word.text));
        EXPECT_LT(word.text.size(), url.size());
        EXPECT_LE(word.box.right(), RightMargin + PrintTolerance);
        EXPECT_GT(word.box.right(), RightMargin - 3);
        EXPECT_NEAR(word.box.top(), 118.5, PrintTolerance);
    }
    EXPECT_TRUE(found);
}

// The card shows the contact as the window does, an edit not posted yet included, and leaves
// it being edited; the printer set-up keeps its own paper.
TEST_F(ContactsReportTest, PrintsTheRowBeingEditedAndLeavesTheSetUpAlone)
{
    addContact({{"NAME", "Before"}});
    addContact({{"NAME", "Other"}});
    contacts()->first();
    contacts()->edit();
    contacts()->fieldByName("NAME")->setAsString("Typed not posted");
    QPrinter &printer = platform::ui::Printer();
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setCopyCount(3);

    const PdfText pdf = print();
    EXPECT_TRUE(pdf.find("Typed not posted"));
    EXPECT_FALSE(pdf.find("Before"));
    EXPECT_FALSE(pdf.find("Other"));
    ASSERT_EQ(pdf.pages().size(), 1);
    EXPECT_NEAR(pdf.pages()[0].width(), 210, PrintTolerance);
    EXPECT_NEAR(pdf.pages()[0].height(), 297, PrintTolerance);

    EXPECT_EQ(contacts()->state(), platform::data::DataSetState::Edit);
    EXPECT_EQ(contacts()->fieldByName("NAME")->asString(), "Typed not posted");
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.copyCount(), 3);
    contacts()->cancel();
    EXPECT_EQ(contacts()->fieldByName("NAME")->asString(), "Before");
}

} // namespace
