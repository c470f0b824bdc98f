/*
 * Tests writeRtf by building QTextDocuments through Qt calls, or by reading fixtures, then writing
 * RTF and reading it back with readRtf. describe turns each paragraph's twips, alignment and list
 * membership, and each run's font, charset, size, styles, colours, images and text, into one
 * string, so a round trip is checked by comparing two such strings. Many tests also require that
 * writing the reread document gives the same bytes again. The write helper sets the code page per
 * call, 1252 unless given.
 */
#include "support.h"

#include "platform/richtext/picture.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "platform/richtext/textformat.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace platform::richtext;

namespace {

// Only the code page is set; all other RtfWriteOptions fields keep their defaults.
QByteArray write(const QTextDocument &doc, int codePage = 1252)
{
    RtfWriteOptions o;
    o.codePage = codePage;
    return writeRtf(&doc, o);
}

// What a run looks like to the windows, for comparing documents.
QString describe(const QTextDocument &doc)
{
    // A paragraph prints its seven twips values, slMultiple, its alignment as an integer and
    // "bullet" when it is in a list. Each fragment prints either its image size, raw-group length
    // and object flag, or its character format and text.
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const ParagraphTwips t = paragraphTwips(b.blockFormat());
        out += QStringLiteral("[%1 %2 %3 %4 %5 %6 %7 a%8 %9]")
                   .arg(t.li)
                   .arg(t.fi)
                   .arg(t.ri)
                   .arg(t.sb)
                   .arg(t.sa)
                   .arg(t.sl)
                   .arg(t.slMultiple)
                   .arg(int(alignmentOf(b.blockFormat().alignment())))
                   .arg(b.textList() ? "bullet" : "");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // The raw group is compared by its byte count, which is 0 when no group was kept, so a
            // kept group must survive at its full length.
            if (f.isImageFormat()) {
                const QTextImageFormat i = f.toImageFormat();
                out += QStringLiteral("<img %1x%2 raw%3 obj%4>")
                           .arg(i.width())
                           .arg(i.height())
                           .arg(i.property(RawGroupProperty).toByteArray().size())
                           .arg(i.boolProperty(ObjectProperty));
                continue;
            }
            // A missing brush prints "auto", so an unset colour and an explicit black compare as
            // different.
            out +=
                QStringLiteral("{%1 %2 %3 b%4 i%5 u%6 s%7 v%8 fg%9 bg%10 '%11'}")
                    .arg(fontFamilyOf(f))
                    .arg(f.intProperty(CharsetProperty))
                    .arg(f.fontPointSize())
                    .arg(f.fontWeight() >= QFont::DemiBold)
                    .arg(f.fontItalic())
                    .arg(f.fontUnderline())
                    .arg(f.fontStrikeOut())
                    .arg(int(f.verticalAlignment()))
                    .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                                     : QStringLiteral("auto"))
                    .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name()
                                                                     : QStringLiteral("auto"))
                    .arg(it.fragment().text());
        }
    }
    return out;
}

// A document with every property the writer keeps, built through Qt as the rich edit does.
void buildRichDocument(QTextDocument &doc)
{
    QTextCursor c(&doc);
    // Each run starts from DejaVu Sans at 10 points with charset 0, and set then changes the
    // property under test, so each run differs from the base by that change alone.
    auto run = [&](const QString &text, auto &&set) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{"DejaVu Sans"});
        f.setFontPointSize(10);
        f.setProperty(CharsetProperty, 0);
        set(f);
        c.insertText(text, f);
    };
    // The helper edits the format of the block the cursor is in, so it must be called after
    // insertBlock and before that paragraph's text.
    auto paragraph = [&](ParagraphTwips t, Alignment a, bool bullet = false) {
        QTextBlockFormat bf = c.blockFormat();
        setParagraphTwips(bf, t, bullet);
        bf.setAlignment(qtAlignment(a));
        c.setBlockFormat(bf);
    };
    // The values follow the order describe prints them in: li, fi, ri, sb, sa, sl, slMultiple.
    paragraph({720, -360, 240, 100, 200, 300, false}, Alignment::Justify);
    run("plain ", [](QTextCharFormat &) {});
    run("bold ", [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    run("italic ", [](QTextCharFormat &f) { f.setFontItalic(true); });
    run("under ", [](QTextCharFormat &f) { f.setFontUnderline(true); });
    run("strike ", [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
    run("sup",
        [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    run("sub", [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    run(" big", [](QTextCharFormat &f) { f.setFontPointSize(24.5); });
    run(" red", [](QTextCharFormat &f) { f.setForeground(QColor(255, 0, 0)); });
    run(" black", [](QTextCharFormat &f) { f.setForeground(QColor(0, 0, 0)); });
    run(" onwhite", [](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 255)); });
    run(" cyr Привет", [](QTextCharFormat &f) { f.setProperty(CharsetProperty, 204); });
    run(" greek αβγ 日本 \U0001F600",
        [](QTextCharFormat &f) { f.setFontFamilies(QStringList{"Serif"}); });
    run(" symbol Жé", [](QTextCharFormat &f) {
        f.setFontFamilies(QStringList{"Symbol"});
        f.setProperty(CharsetProperty, 2);
    });
    // A single run holds characters the writer must escape or turn into control words: braces,
    // backslash, tab, line separator, no-break space, soft hyphen and non-breaking hyphen.
    run(" esc {}\\\ttab\u2028line\u00A0nb\u00ADsh\u2011nbh", [](QTextCharFormat &) {});
    c.insertBlock(QTextBlockFormat());
    paragraph({400, 0, 0, 0, 0, -280, false}, Alignment::Center);
    run("centre", [](QTextCharFormat &) {});
    c.insertBlock(QTextBlockFormat());
    // The first bullet paragraph gets its format before createList makes it a list; the next
    // paragraph is formatted first and then joined to the same list with add.
    paragraph({360, -360, 0, 0, 0, 360, true}, Alignment::Right, true);
    run("bullet one", [](QTextCharFormat &) {});
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    QTextList *list = c.createList(lf);
    c.insertBlock(QTextBlockFormat());
    paragraph({360, -360, 0, 0, 0, 0, false}, Alignment::Left, true);
    list->add(c.block());
    run("bullet two ", [](QTextCharFormat &) {});
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 0));
    // The image sits inline at the end of the second bullet paragraph, built from a 4x3 green
    // picture.
    c.insertImage(imageFormat(&doc, pictureFromImage(image)));
    c.insertBlock(QTextBlockFormat());
    // An empty paragraph before the last one checks that empty paragraphs keep their place through
    // a round trip.
    paragraph({}, Alignment::Left);
    c.insertBlock(QTextBlockFormat());
    paragraph({}, Alignment::Left);
    run("after empty", [](QTextCharFormat &) {});
}

// codePage is the document code page for the write, and expected holds the body bytes between
// \pard\f0 and \par.
struct EscapeCase
{
    const char *text; // UTF-8
    int codePage;
    const char *expected;
};

} // namespace

TEST(RtfWriter, HeaderNamesCodePageFontsAndAutomaticColour)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{"Arial"});
    f.setForeground(QColor(0, 0, 255));
    c.insertText("x", f);
    const QByteArray rtf = write(doc, 1251);
    // With no charset on the format, font 0 gets \fcharset204 under code page 1251. The colour
    // table opens with an empty automatic entry, so blue becomes \cf1.
    EXPECT_TRUE(
        rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 "
                       "Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue255;}"))
        << rtf.toStdString();
    // The single paragraph still ends with \par, matching the reader's rule that a final \par
    // closes the last paragraph instead of adding an empty one.
    EXPECT_TRUE(rtf.contains("\\cf1 x\\par\r\n}")) << rtf.toStdString();
}

TEST(RtfWriter, CharactersOutsideTheCodePageAsUnicode)
{
    const EscapeCase cases[] = {
        {"abc", 1252, "abc"},
        {"x{}\\", 1252, "x\\{\\}\\\\"},
        {"café", 1252, "caf\\'e9"},
        {"Жук", 1251, "\\'c6\\'f3\\'ea"},
        {"Жук", 1252, "\\u1046?\\u1091?\\u1082?"},
        {"€", 1252, "\\'80"},
        {"\uF0B7", 1252, "\\u-3913?"},
        {"😀", 1252, "\\u-10179?\\u-8704?"},
        {"a\tb", 1252, "a\\tab b"},
        {"1\u00A02", 1252, "1\\~2"},
        // The Shift-JIS converter has DEL as byte 0x1C, which reads back as a control character.
        {"日\x7f", 932, "\\'93\\'fa\\'7f"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        QTextCharFormat f;
        f.setProperty(CharsetProperty, 1); // the document's code page
        f.setFontPointSize(12);
        QTextCursor(&doc).insertText(QString::fromUtf8(c.text), f);
        const QByteArray rtf = write(doc, c.codePage);
        const QByteArray body(c.expected);
        // A body that starts with a control word follows \f0 directly, while one that starts with
        // a letter needs the space that ends \f0.
        EXPECT_TRUE(rtf.contains("\\viewkind4\\uc1\r\n\\pard\\f0" +
                                 (body.startsWith('\\') ? "" : QByteArray(" ")) + body +
                                 "\\par\r\n}"))
            << c.text << "\n"
            << rtf.toStdString();
        QTextDocument back;
        readRtf(rtf, &back);
        // Each case must also read back to exactly the text that was written.
        EXPECT_EQ(documentText(&back), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(RtfWriter, EveryKeptPropertySurvivesARoundTrip)
{
    QTextDocument doc;
    buildRichDocument(doc);
    for (int codePage : {1252, 1251}) {
        const QByteArray first = write(doc, codePage);
        QTextDocument back;
        const RtfReadResult r = readRtf(first, &back);
        EXPECT_FALSE(r.damaged) << r.problem.toStdString();
        EXPECT_EQ(describe(back), describe(doc)) << codePage;
        // Our own output read back writes the same bytes again.
        EXPECT_EQ(write(back, codePage), first) << codePage;
    }
}

// A number's text before or after it made only of control characters, which are never
// written, gives no group: our output then reads back to what writes the same bytes.
TEST(RtfWriter, ANumberTextOfControlCharactersWritesTheSameAfterReadingBack)
{
    for (const auto &[prefix, suffix] : {std::pair{"\x05", ""}, std::pair{"", "\x01\x02"}}) {
        QTextDocument doc;
        doc.setPlainText("item");
        QTextCursor c(doc.firstBlock());
        // A null list makes addToList start a new list for this paragraph with the given style,
        // prefix and suffix.
        addToList(c, nullptr,
                  ListStyle{QTextListFormat::ListDecimal, QString::fromLatin1(prefix),
                            QString::fromLatin1(suffix)});
        const QByteArray first = write(doc);
        QTextDocument back;
        EXPECT_FALSE(readRtf(first, &back).damaged);
        EXPECT_EQ(write(back), first);
    }
}

TEST(RtfWriter, WindowsFixtureIsStableThroughReadWriteRead)
{
    QTextDocument doc;
    readRtf(rtfFixture("richedit_cyrillic.rtf"), &doc);
    const QByteArray first = write(doc, 1251);
    // The object and metafile groups are written back from their kept raw groups, with their
    // control words and hex data as they were read.
    EXPECT_TRUE(first.contains("{\\object\\objemb{\\*\\objclass Paint.Picture}"));
    EXPECT_TRUE(first.contains("{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal600\\pichgoal600\r\n"
                               "0100090000032200000000000300000000000000}"));
    QTextDocument back;
    EXPECT_FALSE(readRtf(first, &back).damaged);
    EXPECT_EQ(describe(back), describe(doc));
    EXPECT_EQ(documentText(&back), documentText(&doc));
    EXPECT_EQ(write(back, 1251), first);
}

TEST(RtfWriter, EmptyDocumentAndTrailingEmptyParagraphs)
{
    // Each input must keep its block count and text. For example, "a\n" has two blocks and must
    // read back as a followed by one empty paragraph.
    for (const char *plain : {"", "a", "a\n", "a\n\n", "\n"}) {
        QTextDocument doc;
        doc.setPlainText(plain);
        QTextDocument back;
        readRtf(write(doc), &back);
        EXPECT_EQ(back.blockCount(), doc.blockCount()) << plain;
        EXPECT_EQ(back.toPlainText(), doc.toPlainText()) << plain;
    }
}

TEST(RtfWriter, APictureAfterADamagedGroupIsNotWrittenBackAsItCame)
{
    // The picture's group held another group before \pict, one with a broken hexadecimal
    // character: only an undamaged group that holds nothing but the picture may be kept whole.
    const QByteArray damaged = "{\\rtf1\\ansi {{x\\'zz}\\pict\\wmetafile8\\picw10\\pich10 0100}}";
    QTextDocument doc;
    EXPECT_TRUE(readRtf(damaged, &doc).damaged);
    const QByteArray written = write(doc, 1252);
    QTextDocument back;
    const RtfReadResult r = readRtf(written, &back);
    // Though the input was damaged, what the writer produces from it must read without damage.
    EXPECT_FALSE(r.damaged) << r.problem.toStdString() << "\n" << written.toStdString();
}

// Damaged input whose pictures sat at the nesting cap with deeper groups inside: a picture or
// object group read only in part is never written back as it came, so what we write reads
// cleanly and the same again.
TEST(RtfWriter, OwnOutputOfDeeplyNestedDamagedInputReadsCleanly)
{
    // Three fixtures, plus generated inputs that nest the damaged picture group 124 to 132 levels
    // deep, so the picture lands on both sides of the nesting cap.
    std::vector<std::pair<std::string, QByteArray>> inputs;
    for (const char *name : {"deep-object-1.rtf", "deep-object-2.rtf", "deep-object-3.rtf"})
        inputs.emplace_back(name, rtfFixture(name));
    for (int depth = 124; depth <= 132; ++depth)
        inputs.emplace_back("depth " + std::to_string(depth),
                            "{\\rtf1 " + QByteArray(depth, '{') +
                                "{{x\\'zz}}\\pict\\wmetafile8\\picw10\\pich10 0100" +
                                QByteArray(depth, '}') + "}");
    for (const auto &[name, rtf] : inputs) {
        QTextDocument doc;
        readRtf(rtf, &doc);
        const QByteArray written = write(doc);
        QTextDocument back;
        const RtfReadResult r = readRtf(written, &back);
        EXPECT_FALSE(r.damaged) << name << ": " << r.problem.toStdString();
        EXPECT_EQ(write(back), written) << name;
    }
}

// Lists of every style we show come back with the same bullets and numbers, and a list that
// goes on after a paragraph outside it goes on counting.
TEST(RtfWriter, ListsComeBackWithTheirBulletsAndNumbers)
{
    QTextDocument doc;
    doc.setPlainText("p0\np1\np2\np3\np4\np5\np6\np7\np8\np9\np10\np11");
    const auto F = [](QTextListFormat::Style style, const char *prefix = "",
                      const char *suffix = "") {
        return ListStyle{style, QString::fromUtf8(prefix), QString::fromUtf8(suffix)};
    };
    const ListStyle decimal = F(QTextListFormat::ListDecimal, "", ".");
    struct Item
    {
        int paragraph;
        ListStyle style;
        int list; // paragraphs of one number are in one list
    };
    const Item items[] = {
        {0, F(QTextListFormat::ListDisc), 0},
        {1, F(QTextListFormat::ListDisc), 0},
        {2, F(QTextListFormat::ListCircle), 1},
        {3, F(QTextListFormat::ListSquare), 2},
        {4, decimal, 3},
        {5, decimal, 3},
        {7, decimal, 3},
        {8, F(QTextListFormat::ListLowerAlpha, "", ")"), 4},
        {9, F(QTextListFormat::ListLowerAlpha, "", ")"), 4},
        {10, F(QTextListFormat::ListUpperRoman, "(", ")"), 5},
        {11, F(QTextListFormat::ListLowerRoman, "§ ", "°"), 6},
    };
    // Each slot starts null, so addToList starts a list on the first item and gets the returned
    // list after that. Paragraph 7 therefore rejoins list 3 after paragraph 6, which is in no
    // list, and counts on to 3.
    QTextList *lists[7] = {};
    for (const Item &item : items) {
        QTextCursor c(doc.findBlockByNumber(item.paragraph));
        lists[item.list] = addToList(c, lists[item.list], item.style);
    }
    // Paragraph 6 shows '-' because it is in no list, and the lower roman list shows its prefix
    // and suffix around i.
    const QString labels = QString::fromUtf8("•|•|◦|▪|1.|2.|-|3.|a)|b)|(I)|§ i°");
    ASSERT_EQ(listLabels(doc), labels);
    // Code page 932 is double-byte, so the written list labels and text must also come back under
    // it.
    for (int codePage : {1252, 932}) {
        const QByteArray first = write(doc, codePage);
        QTextDocument back;
        const RtfReadResult r = readRtf(first, &back);
        EXPECT_FALSE(r.damaged) << r.problem.toStdString();
        EXPECT_EQ(listLabels(back), labels) << first.toStdString();
        EXPECT_EQ(documentText(&back), documentText(&doc));
        EXPECT_EQ(write(back, codePage), first) << codePage;
    }
}
