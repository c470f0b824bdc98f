// Interchange with a real LibreOffice: the RTF we write opens there with its text and formatting,
// and the RTF LibreOffice writes from it reads here with the same. One LibreOffice run converts
// every document of the suite, with a profile of its own.
#include "support.h"

#include "platform/os/codepage.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "tests/support/files.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace platform::richtext;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Text in a font whose character set is not the document's code page: written on a Western
// machine, each paragraph's bytes are in its font's code page.
struct Language
{
    // Used as the file stem of both the input and the converted output, and as the key of
    // languagesFromOffice, so each entry needs a name of its own or its files and map entry
    // collide.
    const char *name;
    // Passed unchanged to setCharset for the whole text of the language's document.
    int charset;
    const char *text; // UTF-8, paragraphs separated by \n
};
// Each entry adds one input file to the single conversion run and one entry to
// languagesFromOffice.
const Language languages[] = {
    {"polish", 238, "Zażółć gęślą jaźń.\nŁódź, Gdańsk, Świnoujście"},
    {"russian", 204, "Съешь же ещё этих мягких французских булок.\nДа выпей чаю"},
    {"chinese", 134, "我能吞下玻璃而不伤身体。\n中文文本"},
    {"japanese", 128, "私はガラスを食べられます。\nそれは私を傷つけません"},
};

// Filled once by SetUpTestSuite and read by every test; a non-empty error makes each test stop at
// its first assertion.
struct Converted
{
    QByteArray ours;       // what we wrote
    QByteArray fromOffice; // what LibreOffice wrote after reading it
    // LibreOffice's rewrite of the checked-in fixture, which goes to it as a byte copy.
    QByteArray fixtureFromOffice;
    // Keyed by Language::name.
    std::map<QString, QByteArray> languagesFromOffice;
    QByteArray lists;
    QByteArray listsFromOffice;
    QString error;
};

// The document of the test, made through the rich edit's own calls.
QByteArray writeSample()
{
    // Built through RichEdit calls, so what is written is RichEdit's own RTF from edit.rtf().
    RichEdit edit;
    // Eight paragraphs, numbered 0 to 7 below: the mixed line, Centre, Right, Justified, Indented,
    // the two Cyrillic items and Last; the paras table of the first test follows this order.
    edit.setPlainText(QString::fromUtf8("Привет, мир! bold italic underline red big\n"
                                        "Centre\nRight\nJustified text that runs on for a while\n"
                                        "Indented\nПервый\nВторой\nLast"));
    // Selects the first match of the word; each word used occurs once in the text, and the length
    // is its end minus its start.
    auto select = [&](const char *word) {
        const QTextCursor found = edit.document()->find(QString::fromUtf8(word));
        edit.setSelection(found.selectionStart(), found.selectionEnd() - found.selectionStart());
    };
    // A collapsed selection at the block's start, so paragraph() then acts on that block.
    auto paragraph = [&](int n) {
        edit.setSelection(edit.document()->findBlockByNumber(n).position(), 0);
    };
    // Font and size go on all text first; the per-word changes below override them only where
    // selected.
    edit.selectAll();
    edit.selAttributes().setName("DejaVu Sans");
    edit.selAttributes().setSize(11);
    select("bold");
    edit.selAttributes().setStyle(TextAttributes::Bold);
    select("italic");
    edit.selAttributes().setStyle(TextAttributes::Italic);
    select("underline");
    edit.selAttributes().setStyle(TextAttributes::Underline);
    select("red");
    edit.selAttributes().setColor(QColor(255, 0, 0));
    select("big");
    edit.selAttributes().setSize(20);
    paragraph(1);
    edit.paragraph().setAlignment(Alignment::Center);
    paragraph(2);
    edit.paragraph().setAlignment(Alignment::Right);
    paragraph(3);
    edit.paragraph().setAlignment(Alignment::Justify);
    paragraph(4);
    // The first test reads these back as li 1080, fi -360 and ri 480 twips, that is 54, -18 and 24
    // points, so the left indent counts from the first-line indent: 36 + 18 = 54.
    edit.paragraph().setFirstIndent(36);
    edit.paragraph().setLeftIndent(18);
    edit.paragraph().setRightIndent(24);
    edit.setSelection(edit.document()->findBlockByNumber(5).position(), 3);
    // Runs from the start of block 5 to two characters into block 6, so the bullet covers both
    // Cyrillic paragraphs; the first test expects li 200 and fi -200 on each.
    edit.setSelection(edit.document()->findBlockByNumber(5).position(),
                      edit.document()->findBlockByNumber(6).position() + 2 -
                          edit.document()->findBlockByNumber(5).position());
    edit.paragraph().setNumbering(ParaAttributes::Numbering::Bullet);
    return edit.rtf();
}

// Lists of each bullet shape and number form; the decimal one goes on after a paragraph
// outside it.
const char *const listDocumentLabels = "•|◦|▪|1.|2.|-|3.|a)|b)|(I)";
// styleOf maps each of the ten paragraphs to an index in styles, and -1 keeps "between" out of
// every list, shown as "-" in listDocumentLabels.
QByteArray writeLists()
{
    QTextDocument doc;
    doc.setPlainText("disc\ncircle\nsquare\none\ntwo\nbetween\nthree\nletter a\nletter b\nroman");
    // The second and third fields are the text before and after the label, as "(" and ")" give
    // "(I)".
    const ListStyle styles[] = {
        {QTextListFormat::ListDisc, {}, {}},        {QTextListFormat::ListCircle, {}, {}},
        {QTextListFormat::ListSquare, {}, {}},      {QTextListFormat::ListDecimal, {}, "."},
        {QTextListFormat::ListLowerAlpha, {}, ")"}, {QTextListFormat::ListUpperRoman, "(", ")"},
    };
    const int styleOf[] = {0, 1, 2, 3, 3, -1, 3, 4, 4, 5};
    // Each slot starts null and gets back what addToList returns, and that is passed in again for
    // later blocks of the same style; this is how "three" goes on as "3." after "between".
    QTextList *lists[std::size(styles)] = {};
    for (int i = 0; i < int(std::size(styleOf)); ++i) {
        if (styleOf[i] < 0)
            continue;
        QTextCursor c(doc.findBlockByNumber(i));
        lists[styleOf[i]] = addToList(c, lists[styleOf[i]], styles[styleOf[i]]);
    }
    // Checks our own document before it is written, so a later mismatch points at the round trip.
    EXPECT_EQ(listLabels(doc), QString::fromUtf8(listDocumentLabels));
    return writeRtf(&doc);
}

// Writes with code page 1252 as the document's, so the text's bytes have to follow the font's
// charset instead.
QByteArray writeLanguage(const Language &language)
{
    RichEdit edit;
    edit.setPlainText(QString::fromUtf8(language.text));
    edit.selectAll();
    edit.selAttributes().setName("DejaVu Sans");
    edit.selAttributes().setCharset(language.charset);
    RtfWriteOptions western;
    western.codePage = 1252;
    return writeRtf(edit.document(), western);
}

class LibreOffice : public ::testing::Test
{
protected:
    // Runs once before the suite; every early return sets error instead of failing here.
    static void SetUpTestSuite()
    {
        converted = std::make_unique<Converted>();
        // Set before any document is written, so every writer below sees the same ANSI code page.
        platform::os::codepage::setAnsiCodePage(1251);
        dir = std::make_unique<QTemporaryDir>();
        const QString office = QStandardPaths::findExecutable("soffice");
        // A missing soffice is reported through error, and every test fails with that message.
        if (office.isEmpty()) {
            converted->error = "soffice is not installed";
            return;
        }
        converted->ours = writeSample();
        writeFile(dir->filePath("sample.rtf"), converted->ours);
        QFile::copy(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/rtf/richedit_cyrillic.rtf"),
                    dir->filePath("fixture.rtf"));
        converted->lists = writeLists();
        writeFile(dir->filePath("lists.rtf"), converted->lists);
        // The order of inputs does not matter; each output is looked up by its stem under out/.
        QStringList inputs{dir->filePath("sample.rtf"), dir->filePath("fixture.rtf"),
                           dir->filePath("lists.rtf")};
        for (const Language &language : languages) {
            inputs << dir->filePath(QLatin1String(language.name) + ".rtf");
            writeFile(inputs.last(), writeLanguage(language));
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and the UserInstallation profile both point into the temporary directory, so the
        // run neither reads nor changes the user's own profile.
        env.insert("HOME", dir->path());
        process.setProcessEnvironment(env);
        // One process converts all inputs, so LibreOffice starts only once for the suite.
        process.start(office,
                      QStringList{"-env:UserInstallation=file://" + dir->filePath("profile"),
                                  "--headless", "--norestore", "--convert-to",
                                  "rtf:Rich Text Format", "--outdir", dir->filePath("out")} +
                          inputs);
        // 180000 ms is three minutes; on timeout the process is killed and then waited for before
        // any output is read.
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
            converted->error = "LibreOffice did not finish";
            return;
        }
        converted->fromOffice = readFile(dir->filePath("out/sample.rtf"));
        converted->fixtureFromOffice = readFile(dir->filePath("out/fixture.rtf"));
        converted->listsFromOffice = readFile(dir->filePath("out/lists.rtf"));
        for (const Language &language : languages)
            converted->languagesFromOffice[language.name] =
                readFile(dir->filePath("out/" + QLatin1String(language.name) + ".rtf"));
        // Only the sample's output is checked here; a missing file of another input shows up in
        // its own test.
        if (converted->fromOffice.isEmpty())
            converted->error = "no output: " + QString::fromLocal8Bit(process.readAll());
    }
    static void TearDownTestSuite()
    {
        // Removes the temporary directory with the profile and everything LibreOffice wrote.
        dir.reset();
        converted.reset();
    }

    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<Converted> converted;
};

std::unique_ptr<QTemporaryDir> LibreOffice::dir;
std::unique_ptr<Converted> LibreOffice::converted;

// QTextCursor::charFormat gives the format of the character before the position, so +1 yields the
// format of the word's first character.
QTextCharFormat formatOf(QTextDocument &doc, const char *text)
{
    const QTextCursor found = doc.find(QString::fromUtf8(text));
    EXPECT_FALSE(found.isNull()) << text;
    QTextCursor c(&doc);
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

} // namespace

TEST_F(LibreOffice, OurRtfComesBackWithItsTextAndFormatting)
{
    ASSERT_TRUE(converted->error.isEmpty()) << converted->error.toStdString();
    QTextDocument doc;
    // The text is compared with our own RTF read back through the same reader, not with the raw
    // source string.
    const RtfReadResult r = readRtf(converted->fromOffice, &doc);
    ASSERT_TRUE(r.isRtf);
    EXPECT_FALSE(r.damaged) << r.problem.toStdString();

    QTextDocument original;
    readRtf(converted->ours, &original);
    EXPECT_EQ(documentText(&doc), documentText(&original));

    // At least DemiBold accepts any bold weight LibreOffice picks.
    EXPECT_TRUE(formatOf(doc, "bold").fontWeight() >= QFont::DemiBold);
    EXPECT_FALSE(formatOf(doc, "italic").fontWeight() >= QFont::DemiBold);
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    EXPECT_TRUE(formatOf(doc, "underline").fontUnderline());
    EXPECT_EQ(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    // "bold" never got a colour, so an absent foreground means the automatic colour came back as
    // automatic.
    EXPECT_FALSE(formatOf(doc, "bold").hasProperty(QTextFormat::ForegroundBrush)); // automatic
    EXPECT_EQ(formatOf(doc, "big").fontPointSize(), 20);
    EXPECT_EQ(formatOf(doc, "Привет").fontPointSize(), 11);
    EXPECT_EQ(fontFamilyOf(formatOf(doc, "Привет")), "DejaVu Sans");

    struct Para
    {
        Alignment align;
        int li, fi, ri;
        bool bullet;
    };
    const Para paras[] = {
        {Alignment::Left, 0, 0, 0, false},         {Alignment::Center, 0, 0, 0, false},
        {Alignment::Right, 0, 0, 0, false},        {Alignment::Justify, 0, 0, 0, false},
        {Alignment::Left, 1080, -360, 480, false}, {Alignment::Left, 200, -200, 0, true},
        {Alignment::Left, 200, -200, 0, true},     {Alignment::Left, 0, 0, 0, false},
    };
    // Asserted first, so the loop's block numbers stay in range and line up with paras.
    ASSERT_EQ(doc.blockCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const QTextBlock b = doc.findBlockByNumber(i);
        const ParagraphTwips t = paragraphTwips(b.blockFormat());
        EXPECT_EQ(alignmentOf(b.blockFormat().alignment()), paras[i].align) << i;
        EXPECT_EQ(t.li, paras[i].li) << i;
        EXPECT_EQ(t.fi, paras[i].fi) << i;
        EXPECT_EQ(t.ri, paras[i].ri) << i;
        EXPECT_EQ(b.textList() != nullptr, paras[i].bullet) << i;
    }
}

TEST_F(LibreOffice, WindowsRichEditFixtureReadsAlikeThere)
{
    ASSERT_TRUE(converted->error.isEmpty()) << converted->error.toStdString();
    QTextDocument here, there;
    readRtf(
        readFile(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/rtf/richedit_cyrillic.rtf")),
        &here);
    const RtfReadResult r = readRtf(converted->fixtureFromOffice, &there);
    EXPECT_FALSE(r.damaged) << r.problem.toStdString();
    // documentText separates paragraphs with CRLF, hence the split on "\r\n".
    const QStringList a = documentText(&here).split("\r\n");
    const QStringList b = documentText(&there).split("\r\n");
    // At least five lines from LibreOffice; only the first four are compared with our own reading.
    ASSERT_GE(b.size(), 5);
    for (int i : {0, 1, 2, 3})
        EXPECT_EQ(b[i], a[i]) << i;
    EXPECT_TRUE(formatOf(there, "мир").fontWeight() >= QFont::DemiBold);
    EXPECT_EQ(formatOf(there, "красный").foreground().color(), QColor(255, 0, 0));
    // Block 1 has to come back as a list item and block 3 as centred.
    EXPECT_TRUE(there.findBlockByNumber(1).textList());
    EXPECT_EQ(alignmentOf(there.findBlockByNumber(3).blockFormat().alignment()), Alignment::Center);
}

// LibreOffice takes a run's code page from the font the run names: text we write in fonts of
// other character sets must come back as it was, double-byte ones included.
TEST_F(LibreOffice, TextInFontsOfOtherCharsetsComesBackAlike)
{
    ASSERT_TRUE(converted->error.isEmpty()) << converted->error.toStdString();
    for (const Language &language : languages) {
        QTextDocument doc;
        // operator[] yields an empty array for a missing name, which then fails the isRtf check.
        const RtfReadResult r = readRtf(converted->languagesFromOffice[language.name], &doc);
        EXPECT_TRUE(r.isRtf) << language.name;
        EXPECT_FALSE(r.damaged) << language.name << " " << r.problem.toStdString();
        // documentText joins paragraphs with CRLF, so the \n separators of the source text are
        // replaced to match.
        EXPECT_EQ(documentText(&doc), QString::fromUtf8(language.text).replace("\n", "\r\n"))
            << language.name;
    }
}

// LibreOffice reads our lists as lists of the same bullets and numbers, and writes them back so
// that we read them alike.
TEST_F(LibreOffice, ListsComeBackWithTheirBulletsAndNumbers)
{
    ASSERT_TRUE(converted->error.isEmpty()) << converted->error.toStdString();
    QTextDocument ours, back;
    readRtf(converted->lists, &ours);
    const RtfReadResult r = readRtf(converted->listsFromOffice, &back);
    EXPECT_FALSE(r.damaged) << r.problem.toStdString();
    // Compared with the fixed label string as well as with our own reading, so a loss in both
    // would still fail.
    EXPECT_EQ(listLabels(back), QString::fromUtf8(listDocumentLabels));
    EXPECT_EQ(documentText(&back), documentText(&ours));
}
