/*
 * Tests readRtf by feeding it RTF byte strings and fixture files, then checking the QTextDocument
 * it fills. The checks cover the plain text from documentText, the character format at one
 * character of a found word, paragraph twips and alignment, list membership and list labels, and
 * images with their kept raw groups. The result's isRtf, damaged, tooLarge and problem fields are
 * checked for input that is not RTF, is broken, nests deeply or exceeds the paragraph and run
 * limits set in RtfReadOptions. Most cases read into a fresh document. The paste cases read
 * through a cursor into existing text with formatLastParagraph off, so the text and paragraph
 * format already there can be checked afterwards.
 */
#include "support.h"

#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/textformat.h"

#include <QBuffer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace platform::richtext;

namespace {

// The character format of the first occurrence of a text.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    // A missing text is reported as a failure that names it, not as an abort, because a helper
    // that returns a value cannot use gtest's fatal ASSERT macros.
    const QTextCursor found = doc.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    // QTextCursor only takes a non-const document; this cursor just moves and reads, so the
    // document is left unchanged.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // charFormat gives the format of the character before the cursor, so one step past the match
    // start reads the match's own first character. For "bold", the cursor sits after the 'b'. At
    // the match start it would read the character before the match, unless the match opens a
    // block.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QString text(const QTextDocument &doc)
{
    // The expected strings show that documentText joins paragraphs with \r\n, unlike
    // QTextDocument::toPlainText, which uses \n.
    return documentText(&doc);
}

// A caret after the first character of a document whose first paragraph is centred, where a
// paste goes.
QTextCursor caretInCentredParagraph(QTextDocument &doc, const char *text)
{
    doc.setPlainText(text);
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // setBlockFormat changes the block the cursor is in, which is the first paragraph because a
    // new cursor starts at position 0.
    c.setBlockFormat(centred);
    // Position 1 puts the caret between the first two characters, so pasting X into "ab" gives
    // "aXb".
    c.setPosition(1);
    return c;
}

// Pairs an RTF input with the text that documentText should give for it; the text is compared
// after QString::fromUtf8.
struct TextCase
{
    const char *rtf;
    const char *text; // UTF-8
};

} // namespace

TEST(RtfReader, TextOfControlWordsAndSymbols)
{
    const TextCase cases[] = {
        {R"({\rtf1 Hello}))", "Hello"},
        {R"({\rtf1 a\par b\par c})", "a\r\nb\r\nc"},
        {R"({\rtf1 a\par})", "a"},         // the last \par closes the last paragraph
        {R"({\rtf1 a\par\par})", "a\r\n"}, // one empty paragraph after it
        {R"({\rtf1 a\line b\tab c})", "a\r\nb\tc"},
        {R"({\rtf1 x\~y\-z\_w})", "x\u00A0y\u00ADz\u2011w"},
        {R"({\rtf1 \{\}\\})", "{}\\"},
        {R"({\rtf1 \ansicpg1252 caf\'e9})", "caf\u00e9"},
        {R"({\rtf1 \ansicpg1251 \'c6\'f3\'ea})", "\u0416\u0443\u043a"},
        {R"({\rtf1 \ansicpg932 \'82\'a0\'82\'a2a})", "\u3042\u3044a"}, // double-byte
        {R"({\rtf1 {\fonttbl{\f0\fcharset128 M;}}\f0 \'82\'a0})", "\u3042"},
        // Bytes that end no double-byte character are ASCII, whatever the converter makes of them.
        {R"({\rtf1 \ansicpg932 \'82\'a0\'7f\'82\'a0\'1c})", "\u3042\x7f\u3042\x1c"},
        {R"({\rtf1 \ansicpg1252 \'e9\u8364?\'e8\emdash x})", "\u00e9\u20ac\u00e8\u2014x"}, // order
        {R"({\rtf1 \uc1\u1046?\u-3913?x})", "\u0416\uF0B7x"},
        {R"({\rtf1 \uc2\u1046\'3f\'3fx\uc0\u1047 y})", "\u0416x\u0417y"},
        {R"({\rtf1 {\uc2\u1046 ab}c})", "\u0416c"},
        {R"({\rtf1 a{\*\unknowndest hidden}b{\*\generator x;}c})", "abc"},
        {R"({\rtf1 a{\info{\title T}{\author A}}b{\stylesheet{\s1 Heading;}}c})", "abc"},
        {R"({\rtf1 a\unknownword12 b})", "ab"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x.invalid"}{\fldrslt shown}}})", "shown"},
        {R"({\rtf1 {\field{\fldinst PAGE}{\fldrslt 7}}})", "7"},
        {R"({\rtf1 {\pntext\'b7\tab}item})", "item"},
        {R"({\rtf1 {\listtext\pard\plain 1.\tab}item})", "item"},
        {R"({\rtf1 a\emdash b\endash c\lquote\rquote\ldblquote\rdblquote\bullet})",
         "a\u2014b\u2013c\u2018\u2019\u201c\u201d\u2022"},
        {R"({\rtf1 {\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict\wmetafile8 00}}x})", "x"},
        {R"({\rtf1 a\bin3 {}}b})", "ab"},
        {"{\\rtf1 a\r\nb\\\r\nc}", "ab\r\nc"},
    };
    // A fresh document per row keeps one case's paragraphs and formats out of the next.
    for (const auto &c : cases) {
        QTextDocument doc;
        const RtfReadResult r = readRtf(QByteArray(c.rtf), &doc);
        EXPECT_TRUE(r.isRtf) << c.rtf;
        // The reader's problem text is streamed with the failure so its own explanation shows.
        EXPECT_FALSE(r.damaged) << c.rtf << " " << r.problem.toStdString();
        EXPECT_EQ(text(doc), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RtfReader, CharacterFormatting)
{
    QTextDocument doc;
    // \deff1 makes Arial (font 1) the default, so "plain" and "reset" after \plain read as Arial.
    // \fs counts half-points, so \fs36 gives 18 points for "big". With no \fs at all, the size
    // reads as 12.
    readRtf(QByteArray(
                R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman\fcharset0 Times;}{\f1\fswiss)"
                R"(\fcharset204\fprq2 Arial;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue0;)"
                R"(\red255\green255\blue255;})"
                R"(plain \b bold\b0  \i it\i0  \ul ul\ulnone  \ul0 x\strike st\strike0 )"
                R"(\super sup\nosupersub  \sub sb\nosupersub  \up6 up\up0  \dn4 dn\dn0 )"
                R"(\f0\fs36 big\plain  reset \cf1 red\cf2 black\cf0 auto )"
                R"(\highlight3 white\highlight0  \cb1 cb\cb0  \chcbpat2 pat})"),
            &doc);
    struct Case
    {
        const char *text;
        QString family;
        double size;
        bool bold, italic, underline, strike;
        QTextCharFormat::VerticalAlignment align;
    };
    const auto N = QTextCharFormat::AlignNormal;
    const Case cases[] = {
        {"plain", "Arial", 12, false, false, false, false, N},
        {"bold", "Arial", 12, true, false, false, false, N},
        {"it", "Arial", 12, false, true, false, false, N},
        {"ul", "Arial", 12, false, false, true, false, N},
        {"st", "Arial", 12, false, false, false, true, N},
        {"sup", "Arial", 12, false, false, false, false, QTextCharFormat::AlignSuperScript},
        {"sb", "Arial", 12, false, false, false, false, QTextCharFormat::AlignSubScript},
        {"up", "Arial", 12, false, false, false, false, QTextCharFormat::AlignSuperScript},
        {"dn", "Arial", 12, false, false, false, false, QTextCharFormat::AlignSubScript},
        {"big", "Times", 18, false, false, false, false, N},
        {"reset", "Arial", 12, false, false, false, false, N},
    };
    for (const auto &c : cases) {
        const QTextCharFormat f = formatOf(doc, QLatin1String(c.text));
        EXPECT_EQ(fontFamilyOf(f), c.family) << c.text;
        EXPECT_EQ(f.fontPointSize(), c.size) << c.text;
        // Bold is a threshold test, so any weight from DemiBold upward counts as bold.
        EXPECT_EQ(f.fontWeight() >= QFont::DemiBold, c.bold) << c.text;
        EXPECT_EQ(f.fontItalic(), c.italic) << c.text;
        EXPECT_EQ(f.fontUnderline(), c.underline) << c.text;
        EXPECT_EQ(f.fontStrikeOut(), c.strike) << c.text;
        EXPECT_EQ(f.verticalAlignment(), c.align) << c.text;
    }
    // Font 1 declares \fcharset204 and \fprq2, and the reader copies both numbers onto the format
    // of text set in that font.
    EXPECT_EQ(formatOf(doc, "plain").intProperty(CharsetProperty), 204);
    EXPECT_EQ(formatOf(doc, "plain").intProperty(PitchProperty), 2);
    // The empty first colour is "automatic": no colour at all, unlike black and white.
    EXPECT_EQ(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    // \cf2 picks table entry 2, an explicit 0,0,0, so black must be set as a brush and not left
    // unset.
    EXPECT_TRUE(formatOf(doc, "black").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "black").foreground().color(), QColor(0, 0, 0));
    EXPECT_FALSE(formatOf(doc, "auto").hasProperty(QTextFormat::ForegroundBrush));
    // \highlight3 picks the white entry; \highlight0 before "auto" leaves no background brush.
    EXPECT_EQ(formatOf(doc, "white").background().color(), QColor(255, 255, 255));
    EXPECT_FALSE(formatOf(doc, "auto").hasProperty(QTextFormat::BackgroundBrush));
    // \cb and \chcbpat index the same table as \cf, so 1 gives red and 2 gives black.
    EXPECT_EQ(formatOf(doc, "cb").background().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(doc, "pat").background().color(), QColor(0, 0, 0));
}

TEST(RtfReader, ColourTableWithoutAutomaticEntryMakesCf0Black)
{
    QTextDocument doc;
    // Here entry 0 holds a real colour instead of being empty, so \cf0 applies black instead of
    // meaning automatic, and \cf1 picks blue.
    readRtf(QByteArray(R"({\rtf1{\colortbl\red0\green0\blue0;\red0\green0\blue255;}\cf0 k\cf1 b})"),
            &doc);
    EXPECT_EQ(formatOf(doc, "k").foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(formatOf(doc, "b").foreground().color(), QColor(0, 0, 255));
}

TEST(RtfReader, ParagraphModel)
{
    QTextDocument doc;
    // The trailing \par closes "four" without opening a fifth block, hence 4 blocks. Without
    // \slmult1, \sl keeps its sign as written: 300 and -280. \slmult1 on "three" marks its spacing
    // as a multiple. \pard before "four" resets the paragraph, so it reads li 0, sl 0 and left
    // alignment.
    readRtf(
        QByteArray(R"({\rtf1 \li720\fi-360\ri240\sb100\sa200\sl300\slmult0\qj one\par)"
                   R"(\pard\qc\sl-280 two\par\pard\qr\sl360\slmult1 three\par\pard four\par}))"),
        &doc);
    ASSERT_EQ(doc.blockCount(), 4);
    const ParagraphTwips one = paragraphTwips(doc.findBlockByNumber(0).blockFormat());
    EXPECT_EQ(one.li, 720);
    EXPECT_EQ(one.fi, -360);
    EXPECT_EQ(one.ri, 240);
    EXPECT_EQ(one.sb, 100);
    EXPECT_EQ(one.sa, 200);
    EXPECT_EQ(one.sl, 300);
    EXPECT_FALSE(one.slMultiple);
    EXPECT_EQ(alignmentOf(doc.findBlockByNumber(0).blockFormat().alignment()), Alignment::Justify);
    EXPECT_EQ(alignmentOf(doc.findBlockByNumber(1).blockFormat().alignment()), Alignment::Center);
    EXPECT_EQ(paragraphTwips(doc.findBlockByNumber(1).blockFormat()).sl, -280);
    EXPECT_EQ(alignmentOf(doc.findBlockByNumber(2).blockFormat().alignment()), Alignment::Right);
    EXPECT_TRUE(paragraphTwips(doc.findBlockByNumber(2).blockFormat()).slMultiple);
    const ParagraphTwips four = paragraphTwips(doc.findBlockByNumber(3).blockFormat());
    EXPECT_EQ(four.li, 0);
    EXPECT_EQ(four.sl, 0);
    EXPECT_EQ(alignmentOf(doc.findBlockByNumber(3).blockFormat().alignment()), Alignment::Left);
}

TEST(RtfReader, ParagraphPropertiesFollowGroups)
{
    // LibreOffice writes list labels as {\listtext\pard\plain ...}: the group's \pard must not
    // reach the paragraph around it.
    QTextDocument doc;
    readRtf(QByteArray(R"({\rtf1 \qc\li400 {\listtext\pard\plain 1.\tab}{\b x}y\par})"), &doc);
    EXPECT_EQ(alignmentOf(doc.begin().blockFormat().alignment()), Alignment::Center);
    EXPECT_EQ(paragraphTwips(doc.begin().blockFormat()).li, 400);
    // "y" follows the {\b x} group, so bold ends with that group, and the \plain inside the label
    // group reaches no further either.
    EXPECT_FALSE(formatOf(doc, "y").fontWeight() >= QFont::DemiBold);
}

TEST(RtfReader, BulletsInBothNotations)
{
    QTextDocument doc;
    // The first two paragraphs use \pntext, and "a" adds a \pn bullet description. "b" repeats
    // only \pntext, yet still joins the same list, because paragraph properties carry on until
    // \pard. "d" uses \listtext and \ls1 with no list table. Each \pard ends list membership,
    // giving the pattern in expected.
    readRtf(QByteArray(
                R"({\rtf1 {\pntext\'b7\tab}{\*\pn\pnlvlblt\pnf1{\pntxtb\'b7}}\fi-200\li200 a\par)"
                R"({\pntext\'b7\tab}b\par\pard c\par)"
                R"({\listtext\'95\tab}\ls1\li720\fi-360 d\par\pard e})"),
            &doc);
    ASSERT_EQ(doc.blockCount(), 5);
    const bool expected[] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.findBlockByNumber(i).textList() != nullptr, expected[i]) << i;
    // Comparing the pointers checks that both paragraphs share one QTextList, not just that each
    // has a list.
    EXPECT_EQ(doc.findBlockByNumber(0).textList(), doc.findBlockByNumber(1).textList());
    EXPECT_EQ(text(doc), "a\r\nb\r\nc\r\nd\r\ne");
}

// Word-style lists (the list table, \ls, \ilvl, \listtext), old-style numbering and labels alone
// show their bullet or number before the paragraph, and only there.
TEST(RtfReader, ListsShowTheirBulletOrNumber)
{
    // Lists 1 to 6: decimal "1." over lower letters "b)", "(I)", bullets of three shapes, a
    // level that shows nothing.
    const QByteArray tables =
        R"({\rtf1\ansi\ansicpg1252{\*\listtable)"
        R"({\list\listtemplateid1{\listlevel\levelnfc0{\leveltext\leveltemplateid5\'02\'00.;})"
        R"({\levelnumbers\'01;}\fi-360\li720}{\listlevel\levelnfc4{\leveltext\'02\'01);}})"
        R"({\listname ;}\listid11})"
        R"({\list{\listlevel\levelnfcn1\levelnfc1{\leveltext\'03(\'00);}}\listid12})"
        R"({\list{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}\f3}\listid13})"
        R"({\list{\listlevel\levelnfc23{\leveltext\'01o;}}\listid14})"
        R"({\list{\listlevel\levelnfc23{\leveltext\uc0\'01\u9642 ;}}\listid15})"
        R"({\list{\listlevel\levelnfc255{\leveltext\'00;}}\listid16}})"
        R"({\*\listoverridetable{\listoverride\listid11\listoverridecount0\ls1})"
        R"({\listoverride\listid12\ls2}{\listoverride\listid13\ls3}{\listoverride\listid14\ls4})"
        R"({\listoverride\listid15\ls5}{\listoverride\listid16\ls6}})";
    struct Case
    {
        QByteArray rtf;
        const char *labels;
        const char *text;
    };
    // labels holds one entry per paragraph, separated by '|', with '-' for a paragraph in no list.
    // In the second row, level 1 counts a) and b), going back to level 0 continues with 2., and
    // returning to level 1 restarts at a). In the third row, a \pard paragraph between two \ls1
    // paragraphs does not restart the count, so c is 2.; \ls2 then numbers in upper roman from
    // (I).
    const Case cases[] = {
        {tables + R"({\listtext 1.\tab}\ls1 a\par{\listtext 2.\tab}b\par\pard c})", "1.|2.|-",
         "a\r\nb\r\nc"},
        {tables + R"(\ls1 a\par\ls1\ilvl1 b\par c\par\ilvl0 d\par\ilvl1 e})", "1.|a)|b)|2.|a)",
         "a\r\nb\r\nc\r\nd\r\ne"},
        {tables + R"(\ls1 a\par\pard b\par\ls1 c\par\ls2 d\par e})", "1.|-|2.|(I)|(II)",
         "a\r\nb\r\nc\r\nd\r\ne"},
        {tables + R"(\ls3 a\par\ls4 b\par\ls5 c\par\ls6 d\par\ls9 e})",
         "\u2022|\u25e6|\u25aa|-|\u2022", "a\r\nb\r\nc\r\nd\r\ne"},
        {R"({\rtf1{\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pnf0\pnstart1\pndec{\pntxta.}}a\par)"
         R"({\pntext\f0 2.\tab}b\par\pard c})",
         "1.|2.|-", "a\r\nb\r\nc"},
        {R"({\rtf1{\*\pn\pnlvlbody\pnlcltr{\pntxta)}}a\par b\par)"
         R"(\pard{\*\pn\pnlvl1\pnucrm{\pntxtb (}{\pntxta )}}c\par)"
         R"(\pard{\*\pn\pnlvlcont}d})",
         "a)|b)|(I)|-", "a\r\nb\r\nc\r\nd"},
        {R"({\rtf1{\*\pn\pnlvlblt{\pntxtb o}}a\par\pard{\*\pn\pnlvlblt{\pntxtb\'a7}}b})",
         "\u25e6|\u25aa", "a\r\nb"},
        {R"({\rtf1{\pntext 1)\tab}a\par{\pntext 2)\tab}b\par\pard c\par{\pntext\'b7\tab}d})",
         "1)|2)|-|\u2022", "a\r\nb\r\nc\r\nd"},
        {R"({\rtf1{\listtext\pard\plain b.\tab}\ls7 a\par{\listtext o\tab}\ls8 b\par)"
         R"({\listtext (iv)\tab}c})",
         "a.|\u25e6|(i)", "a\r\nb\r\nc"},
    };
    // In the fourth row, \ls9 has no entry in the override table, yet e still shows a plain
    // bullet. In the last row, \ls7 and \ls8 match no table, so the label text alone decides the
    // style, and numbering starts at the style's first value: "b." shows as "a." and "(iv)" as
    // "(i)".
    for (const auto &c : cases) {
        QTextDocument doc;
        const RtfReadResult r = readRtf(c.rtf, &doc);
        EXPECT_FALSE(r.damaged) << r.problem.toStdString();
        EXPECT_EQ(listLabels(doc), QString::fromUtf8(c.labels)) << c.rtf.toStdString();
        EXPECT_EQ(text(doc), QString::fromUtf8(c.text)) << c.rtf.toStdString();
    }
}

TEST(RtfReader, FontCharsetDecidesOverDocumentCodePage)
{
    QTextDocument doc;
    // The same byte \'e9 decodes through the active font's charset. Charset 0 and charset 1 follow
    // the document's \ansicpg1252 and give é, while 204 and 161 give й and ι.
    readRtf(QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset204 B;})"
                       R"({\f2\fcharset161 C;}{\f3\fcharset1 D;}})"
                       R"(\f0\'e9\f1\'e9\f2\'e9\f3\'e9})"),
            &doc);
    EXPECT_EQ(text(doc), QString::fromUtf8("éйιé"));
}

// Text written on a Mac: Mac code pages for the document and Mac character sets for fonts.
// Word leaves \f at the Western font and names the font of East Asian text with \dbch\af.
TEST(RtfReader, DoubleByteTextInTheFontItsCharacterTypeNames)
{
    const char *fonts = R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times;})"
                        R"({\f31505\fnil\fcharset134 SimSun;}{\f31506\fswiss\fcharset0 Calibri;})"
                        R"({\f31507\fnil\fcharset128 MS Mincho;}})";
    // \dbch\af names the font for double-byte text, and \loch and \hich name it for the rest, so
    // the same byte pairs decode through the charset-134 font in one row and the charset-128 font
    // in another. In the fourth row, the \dbch choice ends with its group, so the \'e9 after it
    // decodes as Western é. In the last row, \plain drops it.
    const TextCase cases[] = {
        {R"(\loch\af31506\hich\af31506\dbch\af31505 \'c4\'e3\'ba\'c3})", "你好"},
        {R"(\loch\af31506\hich\af31506\dbch\af31507 \'82\'a0 ok})", "あ ok"},
        {R"(\dbch\af31505 \'c4\'e3\loch\f31506 caf\hich\af31506\'e9})", "你café"},
        {R"({\dbch\af31505 \'c4\'e3}\'e9})", "你é"},
        {R"(\dbch\af31505\plain \'e9})", "é"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        readRtf(QByteArray(fonts) + c.rtf, &doc);
        EXPECT_EQ(text(doc), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RtfReader, MacCodePagesAndCharsets)
{
    // \mac alone decodes \'8e as é, just as \ansicpg10000 does. Font charsets 77, 78 and 89 decide
    // the decoding for text in their font, whatever the document code page.
    const TextCase cases[] = {
        {R"({\rtf1\mac\ansicpg10000 caf\'8e \'a5})", "café •"},
        {R"({\rtf1\mac caf\'8e})", "café"},
        {R"({\rtf1\ansi\ansicpg10001 \'82\'a0\'8a\'bf})", "あ漢"},
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset77 Geneva;}}\f0 caf\'8e})", "café"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset78 Osaka;}}\f0 \'82\'a0})", "あ"},
        {R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset89 Cyr;}}\f0 \'8a\'f0})", "Кр"},
        {R"({\rtf1\mac\ansicpg10000{\fonttbl{\f0\fcharset77 \'8eclair;}}\f0 x})", "x"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        readRtf(QByteArray(c.rtf), &doc);
        EXPECT_EQ(text(doc), QString::fromUtf8(c.text)) << c.rtf;
    }
    // The last row is read again to check that the font name's own bytes are decoded too, giving
    // "éclair".
    QTextDocument doc;
    readRtf(QByteArray(R"({\rtf1\mac\ansicpg10000{\fonttbl{\f0\fcharset77 \'8eclair;}}\f0 x})"),
            &doc);
    EXPECT_EQ(fontFamilyOf(formatOf(doc, "x")), QString::fromUtf8("éclair"));
}

TEST(RtfReader, ALaterColourTableAppliesToLaterText)
{
    // The second table replaces the first only for text after it. "a" keeps red while "b", also
    // \cf1, gets blue, so each index is resolved against the table current when its run is read.
    QTextDocument doc;
    readRtf(
        QByteArray(
            R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 a{\colortbl;\red0\green0\blue255;}b})"),
        &doc);
    EXPECT_EQ(formatOf(doc, "a").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(doc, "b").foreground().color(), QColor(0, 0, 255));
}

TEST(RtfReader, DocumentCodePageFallsBackToTheProcessCodePage)
{
    QTextDocument doc;
    // With \ansi and no \ansicpg, the reader takes options.codePage, so \'e9 reads as Cyrillic й
    // instead of é.
    RtfReadOptions options;
    options.codePage = 1251;
    readRtf(QByteArray(R"({\rtf1\ansi \'e9})"), &doc, options);
    EXPECT_EQ(text(doc), QString::fromUtf8("й"));
}

TEST(RtfReader, FontNamesInTheFontsCharset)
{
    QTextDocument doc;
    // Font names in \fonttbl are decoded in that font's own \fcharset (204 here), not the
    // document's code page.
    readRtf(QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset204 \'d2\'e5\'ec\'e0;}}\f0 x})"), &doc);
    EXPECT_EQ(fontFamilyOf(formatOf(doc, "x")), QString::fromUtf8("Тема"));
}

TEST(RtfReader, WindowsRichEditFixture)
{
    QTextDocument doc;
    const RtfReadResult r = readRtf(rtfFixture("richedit_cyrillic.rtf"), &doc);
    EXPECT_TRUE(r.isRtf);
    EXPECT_FALSE(r.damaged) << r.problem.toStdString();
    // Splitting on \r\n gives one entry per paragraph; the fixture has eight.
    const QStringList paragraphs = text(doc).split(QLatin1String("\r\n"));
    ASSERT_EQ(paragraphs.size(), 8);
    EXPECT_EQ(paragraphs[0], QString::fromUtf8("Привет, мир!"));
    EXPECT_EQ(paragraphs[1], QString::fromUtf8("первый красный"));
    EXPECT_EQ(paragraphs[2], QString::fromUtf8("второй black white"));
    EXPECT_EQ(paragraphs[7], QString::fromUtf8("link underline gone x2 H2O"));
    EXPECT_TRUE(formatOf(doc, QString::fromUtf8("мир")).fontWeight() >= QFont::DemiBold);
    EXPECT_EQ(formatOf(doc, QString::fromUtf8("красный")).foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(doc.findBlockByNumber(1).textList());
    EXPECT_TRUE(doc.findBlockByNumber(2).textList());
    EXPECT_EQ(paragraphTwips(doc.findBlockByNumber(1).blockFormat()).li, 200);
    EXPECT_EQ(paragraphTwips(doc.findBlockByNumber(1).blockFormat()).fi, -200);
    EXPECT_EQ(alignmentOf(doc.findBlockByNumber(4).blockFormat().alignment()), Alignment::Justify);
    EXPECT_TRUE(formatOf(doc, "link").fontUnderline());

    // Pictures: PNG and DIB shown, the metafile kept as it came, the object kept whole.
    std::vector<QTextImageFormat> images;
    // Every fragment of every block is walked, so the images are collected in document order: PNG,
    // DIB, metafile, object.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.push_back(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(images.size(), 4u);
    const QImage png =
        doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    EXPECT_EQ(png.size(), QSize(3, 2));
    EXPECT_EQ(QColor(png.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(images[0].width(), 3.0); // \picwgoal45 = 3 pixels
    const QImage dib =
        doc.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>();
    EXPECT_EQ(dib.size(), QSize(2, 2));
    EXPECT_EQ(QColor(dib.pixel(1, 1)), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(images[1].width(), 20.0);
    // The metafile is not decoded to an image but kept as its raw RTF group, and ObjectProperty
    // false tells it apart from the object.
    EXPECT_TRUE(
        images[2].property(RawGroupProperty).toByteArray().startsWith("{\\pict\\wmetafile8"));
    EXPECT_FALSE(images[2].boolProperty(ObjectProperty));
    // The object's raw group runs from its opening brace through the closing braces of its nested
    // groups.
    const QByteArray object = images[3].property(RawGroupProperty).toByteArray();
    EXPECT_TRUE(object.startsWith("{\\object\\objemb"));
    EXPECT_TRUE(object.endsWith("}}}"));
    EXPECT_TRUE(images[3].boolProperty(ObjectProperty));
}

TEST(RtfReader, WordPadFixture)
{
    QTextDocument doc;
    const RtfReadResult r = readRtf(rtfFixture("wordpad_western.rtf"), &doc);
    EXPECT_FALSE(r.damaged) << r.problem.toStdString();
    // The text ends with \r\n because the last paragraph holds only a picture, which adds no
    // characters to documentText.
    EXPECT_EQ(text(doc),
              QString::fromUtf8("Café crème €5 “quoted”\r\nfirst\r\nsecond\r\nNavy bold 14\r\n"));
    const ParagraphTwips first = paragraphTwips(doc.begin().blockFormat());
    EXPECT_EQ(first.sa, 200);
    EXPECT_EQ(first.sl, 276);
    EXPECT_TRUE(first.slMultiple);
    EXPECT_TRUE(doc.findBlockByNumber(1).textList());
    EXPECT_TRUE(doc.findBlockByNumber(2).textList());
    EXPECT_EQ(paragraphTwips(doc.findBlockByNumber(2).blockFormat()).li, 720);
    const QTextCharFormat navy = formatOf(doc, "Navy");
    EXPECT_EQ(navy.foreground().color(), QColor(0, 0, 128));
    EXPECT_EQ(navy.fontPointSize(), 14);
    EXPECT_EQ(fontFamilyOf(navy), "Arial");
    QTextCursor c(&doc);
    // One past the block start makes charFormat read the first character of the last paragraph,
    // which is the image.
    c.setPosition(doc.lastBlock().position() + 1);
    ASSERT_TRUE(c.charFormat().isImageFormat());
    const QImage bitmap =
        doc.resource(QTextDocument::ImageResource, QUrl(c.charFormat().toImageFormat().name()))
            .value<QImage>();
    ASSERT_EQ(bitmap.size(), QSize(2, 2));
    EXPECT_EQ(QColor(bitmap.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(bitmap.pixel(1, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(bitmap.pixel(0, 1)), QColor(Qt::white));
}

// The Windows fixture as LibreOffice wrote it back: lists through \ls, its style sheet,
// shape pictures and page-description tables.
TEST(RtfReader, LibreOfficeExportFixture)
{
    QTextDocument doc;
    const RtfReadResult r = readRtf(rtfFixture("libreoffice_export.rtf"), &doc);
    EXPECT_FALSE(r.damaged) << r.problem.toStdString();
    // The re-exported file, read by the same reader, must give exactly the same text as the
    // fixture it came from.
    QTextDocument original;
    readRtf(rtfFixture("richedit_cyrillic.rtf"), &original);
    EXPECT_EQ(text(doc), text(original));
    EXPECT_TRUE(formatOf(doc, QString::fromUtf8("мир")).fontWeight() >= QFont::DemiBold);
    EXPECT_EQ(formatOf(doc, QString::fromUtf8("красный")).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(doc, "black").foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(formatOf(doc, "white").background().color(), QColor(255, 255, 255));
    EXPECT_TRUE(formatOf(doc, "Centre").fontItalic());
    const bool bullets[] = {false, true, true, false, false, false, false, false};
    // Only the first five paragraphs have an expected alignment, while bullets covers all eight.
    const Alignment align[] = {Alignment::Left, Alignment::Left, Alignment::Left, Alignment::Center,
                               Alignment::Justify};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(doc.findBlockByNumber(i).textList() != nullptr, bullets[i]) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(alignmentOf(doc.findBlockByNumber(i).blockFormat().alignment()), align[i]) << i;
    const ParagraphTwips justified = paragraphTwips(doc.findBlockByNumber(4).blockFormat());
    EXPECT_EQ(justified.li, 720);
    EXPECT_EQ(justified.ri, 360);
    EXPECT_EQ(justified.sb, 120);
    EXPECT_EQ(justified.sa, 240);
    EXPECT_EQ(justified.sl, -300);
}

TEST(RtfReader, ContentThatIsNotRtfIsLeftAlone)
{
    QTextDocument doc;
    doc.setPlainText("keep");
    // The inputs are empty, plain text, a leading space and a cut-off header; none starts with a
    // complete {\rtf at byte 0. Each read must report isRtf false and leave "keep" in the
    // document.
    for (const char *data : {"", "plain text", " {\\rtf1 x}", "{\\rt"}) {
        const RtfReadResult r = readRtf(QByteArray(data), &doc);
        EXPECT_FALSE(r.isRtf) << data;
        EXPECT_EQ(doc.toPlainText(), "keep");
    }
}

TEST(RtfReader, DamagedInputReadsWhatCanBeRead)
{
    struct Case
    {
        QByteArray rtf;
        const char *text;
        bool damaged;
    };
    // An unclosed group keeps its text but is damaged, while text after the outer group's closing
    // brace is ignored without damage. \'4 at the end and \'zz are damaged, with zz kept as text.
    // A \bin count past the end of the data is damaged and drops abc, but a negative \bin count is
    // not. A picture with bad hex, or an unclosed object, adds no text and is damaged. An overlong
    // control word is skipped.
    const Case cases[] = {
        {R"({\rtf1 open {\b group)", "open group", true},
        {R"({\rtf1 a}} trailing})", "a", false},
        {R"({\rtf1 x\'4)", "x", true},
        {R"({\rtf1 x\'zzy})", "xzzy", true},
        {R"({\rtf1 x\bin999999999 abc})", "x", true},
        {R"({\rtf1 x\bin-5 y})", "xy", false},
        {R"({\rtf1 \fs99999999999999999999 big \li-99999999999 x \u99999999 y \uc999 z})",
         "big x  z", false},
        {R"({\rtf1 a\)", "a", true},
        {R"({\rtf1 {\pict\pngblip 89504e47zz})", "", true},
        {R"({\rtf1 {\object{\result{\pict\pngblip 00}}})", "", true},
        {R"({\rtf1 \abcdefghijklmnopqrstuvwxyzabcdefghijklmnop y})", "y", false},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        const RtfReadResult r = readRtf(c.rtf, &doc);
        EXPECT_TRUE(r.isRtf);
        EXPECT_EQ(r.damaged, c.damaged) << c.rtf.left(60).toStdString();
        EXPECT_EQ(text(doc), QString::fromUtf8(c.text)) << c.rtf.left(60).toStdString();
    }
}

// Groups nested deeper than the reader keeps are read as part of the deepest group it keeps, as
// mail programs that nest a group for each quoted reply need.
TEST(RtfReader, GroupsBeyondTheNestingCapReadAsPartOfTheirParent)
{
    // The helper wraps inner in depth pairs of braces between a and b, so every expected text
    // starts with a and ends with b.
    auto deep = [](const char *inner, int depth = 200) {
        return "{\\rtf1 a" + QByteArray(depth, '{') + inner + QByteArray(depth, '}') + "b}";
    };
    const TextCase cases[] = {
        {"deep", "adeepb"},
        {"x{\\*\\unknown hidden{more}}y", "axyb"},
        {"x{\\fonttbl{\\f0 Arial;}}y", "axyb"},
        {"x{\\pict\\pngblip 89504e47}y", "axyb"},
        {"one\\par two", "aone\r\ntwob"},
        {"\\u1046?x{\\uc2\\u1047??}y", "a\u0416x\u0417yb"},
        {"x{\\bin3 }}}y}z", "axyzb"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        const RtfReadResult r = readRtf(deep(c.rtf), &doc);
        EXPECT_FALSE(r.damaged) << c.rtf << " " << r.problem.toStdString();
        EXPECT_EQ(text(doc), QString::fromUtf8(c.text)) << c.rtf;
    }
    // What they set lasts while the deepest group kept is open, and no longer.
    QTextDocument doc;
    // At 100000 levels, \b and \i\fs40 still reach only their own text, and \fs40 gives 20 points.
    // The cursor at the end then checks that italic and size went back to the outer values.
    EXPECT_FALSE(readRtf(deep("{\\b bold}{\\i\\fs40 big}", 100000), &doc).damaged);
    EXPECT_EQ(text(doc), "aboldbigb");
    EXPECT_TRUE(formatOf(doc, "bold").fontWeight() >= QFont::DemiBold);
    EXPECT_TRUE(formatOf(doc, "big").fontItalic());
    EXPECT_EQ(formatOf(doc, "big").fontPointSize(), 20);
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    EXPECT_FALSE(end.charFormat().fontItalic());
    EXPECT_EQ(end.charFormat().fontPointSize(), 12);
}

TEST(RtfReader, NestingBelowTheCapIsKept)
{
    // A hundred nested {\b groups must read without damage and lose no text.
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 100; ++i)
        rtf += "{\\b ";
    rtf += "deep";
    rtf += QByteArray(100, '}');
    rtf += "}";
    QTextDocument doc;
    EXPECT_FALSE(readRtf(rtf, &doc).damaged);
    EXPECT_EQ(text(doc), "deep");
}

TEST(RtfReader, PastingKeepsTheCaretsParagraphFormat)
{
    QTextDocument doc;
    QTextCursor c = caretInCentredParagraph(doc, "ab");
    RtfReadOptions options;
    // With formatLastParagraph off, the paste's \ql does not touch the caret's paragraph, which
    // stays centred.
    options.formatLastParagraph = false;
    // The cursor overload inserts at the caret instead of replacing the document.
    readRtf(QByteArray(R"({\rtf1 \ql{\b X}})"), c, options);
    EXPECT_EQ(doc.toPlainText(), "aXb");
    EXPECT_EQ(alignmentOf(doc.begin().blockFormat().alignment()), Alignment::Center);
    EXPECT_TRUE(formatOf(doc, "X").fontWeight() >= QFont::DemiBold);
}

// A document that holds more paragraphs or runs than one read may insert is refused whole.
TEST(RtfReader, DocumentsPastTheLimitsAreRefusedWhole)
{
    // A real 2x2 PNG, hex encoded, makes a picture group that decodes. Each picture counts as one
    // run, so a, the picture and b make three.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    const QByteArray picture = "{\\pict\\pngblip " + png.toHex() + "}";
    struct Case
    {
        QByteArray rtf;
        int maxParagraphs, maxRuns;
        const char *text; // nullptr: refused
    };
    // A trailing \par closes the last paragraph, so a\par b\par c\par is three paragraphs and fits
    // a limit of 3. a followed by four \par is four paragraphs, three of them empty, and is
    // refused. {\b a}b{\i c} is three runs; adding d makes four.
    const Case cases[] = {
        {R"({\rtf1 a\par b\par c})", 3, 100, "a\r\nb\r\nc"},
        {R"({\rtf1 a\par b\par c\par})", 3, 100, "a\r\nb\r\nc"},
        {R"({\rtf1 a\par b\par c\par d})", 3, 100, nullptr},
        {R"({\rtf1 a\par\par\par\par})", 3, 100, nullptr},
        {R"({\rtf1 {\b a}b{\i c}})", 100, 3, "abc"},
        {R"({\rtf1 {\b a}b{\i c}d})", 100, 3, nullptr},
        {"{\\rtf1 a" + picture + "b}", 100, 3, "ab"},
        {"{\\rtf1 a" + picture + "b" + picture + "}", 100, 3, nullptr},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        RtfReadOptions options;
        options.maxParagraphs = c.maxParagraphs;
        options.maxRuns = c.maxRuns;
        const RtfReadResult r = readRtf(c.rtf, &doc, options);
        const bool refused = c.text == nullptr;
        EXPECT_EQ(r.tooLarge, refused) << c.rtf.left(60).toStdString();
        EXPECT_EQ(r.damaged, refused) << c.rtf.left(60).toStdString();
        // A refused read inserts nothing, leaving a single empty block, not part of the input.
        if (refused) {
            EXPECT_TRUE(r.problem.contains("too large")) << r.problem.toStdString();
            EXPECT_EQ(doc.toPlainText(), "");
            EXPECT_EQ(doc.blockCount(), 1);
        } else {
            EXPECT_EQ(text(doc), QString::fromUtf8(c.text)) << c.rtf.left(60).toStdString();
        }
    }
}

// A paste counts only what it inserts: a refused one leaves the document as it was, and a small
// one goes into a document already longer than the limits.
TEST(RtfReader, APasteCountsOnlyItself)
{
    QTextDocument doc;
    // The document starts with five paragraphs, more than maxParagraphs 2, but the limit counts
    // only what the paste inserts.
    QTextCursor c = caretInCentredParagraph(doc, "xy\n1\n2\n3\n4");
    RtfReadOptions options;
    options.formatLastParagraph = false;
    options.maxParagraphs = 2;
    // Three paragraphs exceed 2, so the paste is refused, and both the text and the centring stay
    // as they were.
    EXPECT_TRUE(readRtf(QByteArray(R"({\rtf1 \ql a\par b\par c})"), c, options).tooLarge);
    EXPECT_EQ(doc.toPlainText(), "xy\n1\n2\n3\n4");
    EXPECT_EQ(alignmentOf(doc.begin().blockFormat().alignment()), Alignment::Center);
    // Two paragraphs fit, and the paste splits the paragraph at the caret: x then a, and b then y.
    EXPECT_FALSE(readRtf(QByteArray(R"({\rtf1 a\par b})"), c, options).damaged);
    EXPECT_EQ(doc.toPlainText(), "xa\nby\n1\n2\n3\n4");
}
