/*
 * Drives RichEdit as a widget through its public interface. It covers character and paragraph
 * attributes, bullets, files, undo, selection signals, the clipboard, search and replace with
 * their dialogs, web addresses, objects, printing and the paragraph limit. Most tests load an RTF
 * literal through the RichEditTest fixture, act on a selection, and then read back text,
 * attributes or RTF. Positions count each paragraph end as one character, so in "a\par b" the b is
 * at 2. Failures arrive as RichTextError exceptions, after which the document is expected to be
 * unchanged.
 */
#include "support.h"

#include "platform/os/codepage.h"
#include "platform/richtext/richedit.h"
#include "tests/support/files.h"
#include "tests/support/hostilefiles.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <gtest/gtest.h>

using namespace platform::richtext;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Each test gets a fresh edit and temporary directory. SetUp fixes the ANSI code page at 1251 so
// code-page decoding and encoding give the same bytes on every machine, and gives the widget a
// fixed size.
struct RichEditTest : ::testing::Test
{
    RichEdit edit;
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::os::codepage::setAnsiCodePage(1251);
        edit.resize(400, 300);
    }
    // Replaces the whole document with an RTF literal.
    void load(const char *rtf) { edit.loadFromData(QByteArray(rtf)); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

} // namespace

TEST_F(RichEditTest, SelectionAttributesReadAndSet)
{
    load(R"({\rtf1{\fonttbl{\f0\fcharset204 Arial;}}{\colortbl;\red0\green0\blue0;}\f0\fs20 )"
         R"(one {\b\i\ul\strike two} {\cf1\highlight1 three} {\super four}})");
    // The text reads "one two three four", so 4,3 is "two", 8,5 is "three", 0,3 is "one" and 14,4
    // is "four".
    edit.setSelection(4, 3);
    TextAttributes sel = edit.selAttributes();
    EXPECT_EQ(sel.name(), "Arial");
    EXPECT_EQ(sel.size(), 10);
    EXPECT_EQ(sel.style(), TextAttributes::Bold | TextAttributes::Italic |
                               TextAttributes::Underline | TextAttributes::StrikeOut);
    EXPECT_EQ(sel.charset(), 204);
    // sel is not read again after setSelection, yet it reports the colours of "three" here. It
    // follows the current selection rather than holding a snapshot.
    edit.setSelection(8, 5);
    EXPECT_EQ(sel.color(), QColor(0, 0, 0)); // black, not automatic
    EXPECT_EQ(sel.backColor(), QColor(0, 0, 0));
    edit.setSelection(0, 3);
    EXPECT_FALSE(sel.color().isValid()); // automatic
    EXPECT_FALSE(sel.backColor().isValid());
    edit.setSelection(14, 4);
    EXPECT_EQ(sel.subscriptStyle(), SubscriptStyle::Superscript);

    // Setting over a mixed range: automatic colour removes black, sizes and names apply to all.
    edit.setSelection(4, 9);
    sel.setColor(QColor());
    sel.setSize(14);
    sel.setName("Courier");
    sel.setStyle(TextAttributes::Italic);
    sel.setSubscriptStyle(SubscriptStyle::Subscript);
    sel.setCharset(161);
    for (int start : {4, 8}) {
        edit.setSelection(start, 1);
        EXPECT_FALSE(sel.color().isValid()) << start;
        EXPECT_EQ(sel.size(), 14);
        EXPECT_EQ(sel.name(), "Courier");
        EXPECT_EQ(sel.style(), TextAttributes::Italic);
        EXPECT_EQ(sel.subscriptStyle(), SubscriptStyle::Subscript);
        EXPECT_EQ(sel.charset(), 161);
    }
    edit.setSelection(8, 1);
    EXPECT_EQ(sel.backColor(), QColor(0, 0, 0)); // untouched
    edit.setSelection(0, 1);
    EXPECT_EQ(sel.size(), 10); // outside the selection
    // Each change is one undo step.
    edit.undo();
    edit.setSelection(8, 1);
    EXPECT_EQ(sel.charset(), 204);
    EXPECT_EQ(sel.size(), 14);
}

TEST_F(RichEditTest, WordAttributesActOnTheWordAtTheCaret)
{
    // "alpha" spans 0 to 4, "beta" 6 to 9 and "gamma" 11 to 15. A caret at 8 with nothing selected
    // makes "beta" the word, so positions 7 and 8 turn bold but 2 and 12 do not.
    load(R"({\rtf1 alpha beta gamma})");
    edit.setSelection(8, 0); // inside "beta"
    edit.wordAttributes().setStyle(TextAttributes::Bold);
    edit.setSelection(7, 1);
    EXPECT_TRUE(edit.selAttributes().bold());
    edit.setSelection(2, 1);
    EXPECT_FALSE(edit.selAttributes().bold());
    edit.setSelection(12, 1);
    EXPECT_FALSE(edit.selAttributes().bold());
    edit.setSelection(8, 0);
    EXPECT_TRUE(edit.wordAttributes().bold());
    edit.wordAttributes().setColor(QColor(0, 0, 128));
    edit.setSelection(6, 4);
    EXPECT_EQ(edit.selAttributes().color(), QColor(0, 0, 128));
}

TEST_F(RichEditTest, ParagraphModelInPoints)
{
    load(R"({\rtf1 \li720\fi-360\ri240\sb100\sa200\sl300\slmult0\qj one\par\pard two})");
    // firstIndent is the first line's indent, li + fi. leftIndent is the other lines' indent
    // measured from it, -fi. Both are in points, at 20 twips each. \sa200 gives 10 points, and
    // \sl300 with \slmult0 is read as at least 15 points.
    ParaAttributes para = edit.paragraph();
    EXPECT_EQ(para.firstIndent(), 18); // (720 - 360) / 20
    EXPECT_EQ(para.leftIndent(), 18);  // 360 / 20
    EXPECT_EQ(para.rightIndent(), 12);
    EXPECT_EQ(para.spaceBefore(), 5);
    EXPECT_EQ(para.spaceAfter(), 10);
    EXPECT_EQ(para.lineSpacing(), 15);
    EXPECT_EQ(para.lineSpacingRule(), ParaAttributes::LineSpacingRule::AtLeast);
    EXPECT_EQ(para.alignment(), Alignment::Justify);

    para.setFirstIndent(36); // keeps L: other lines at 54
    EXPECT_EQ(para.firstIndent(), 36);
    EXPECT_EQ(para.leftIndent(), 18);
    // li holds the other lines' absolute indent: 54 points × 20 = 1080 twips.
    EXPECT_EQ(paragraphTwips(edit.textCursor().blockFormat()).li, 1080);
    para.setLeftIndent(-10); // keeps F
    EXPECT_EQ(para.firstIndent(), 36);
    EXPECT_EQ(para.leftIndent(), -10);
    // The first line stays at 720 twips and the other lines move to 36 − 10 = 26 points, which is
    // 520 twips, so fi = 720 − 520 = 200.
    EXPECT_EQ(paragraphTwips(edit.textCursor().blockFormat()).fi, 200);
    para.setRightIndent(3);
    // 3 points × 20 = 60 twips.
    EXPECT_EQ(paragraphTwips(edit.textCursor().blockFormat()).ri, 60);
    para.setLineSpacingRule(ParaAttributes::LineSpacingRule::Single);
    EXPECT_EQ(para.lineSpacingRule(), ParaAttributes::LineSpacingRule::Single);
    para.setLineSpacingRule(ParaAttributes::LineSpacingRule::AtLeast);
    para.setLineSpacing(12);
    EXPECT_EQ(para.lineSpacingRule(), ParaAttributes::LineSpacingRule::AtLeast);
    EXPECT_EQ(para.lineSpacing(), 12);
    para.setAlignment(Alignment::Center);
    EXPECT_EQ(para.alignment(), Alignment::Center);

    // Only the selected paragraphs change.
    edit.setSelection(5, 0);
    EXPECT_EQ(edit.paragraph().firstIndent(), 0);
    EXPECT_EQ(edit.paragraph().alignment(), Alignment::Left);
    // 0 to 5 reaches into the second paragraph, so both paragraphs get the right indent.
    edit.setSelection(0, 5);
    edit.paragraph().setRightIndent(7);
    edit.setSelection(0, 0);
    EXPECT_EQ(edit.paragraph().rightIndent(), 7);
    edit.setSelection(5, 0);
    EXPECT_EQ(edit.paragraph().rightIndent(), 7);
}

TEST_F(RichEditTest, BulletsKeepALeftIndentOfAtLeastTenPoints)
{
    struct Case
    {
        const char *rtf;
        int leftWithBullet;
    };
    // \li100\fi0 gives a first indent of 5 and a left indent of 0, which the bullet raises to 10.
    // \li800\fi-400 gives a left indent of 20, already above 10, so it is kept. Removing the
    // bullet sets the left indent to 0 and drops the list, and the first indent never moves.
    const Case cases[] = {{R"({\rtf1 \li100\fi0 x})", 10}, {R"({\rtf1 \li800\fi-400 x})", 20}};
    for (const auto &c : cases) {
        load(c.rtf);
        ParaAttributes para = edit.paragraph();
        const int first = para.firstIndent();
        para.setNumbering(ParaAttributes::Numbering::Bullet);
        EXPECT_EQ(para.numbering(), ParaAttributes::Numbering::Bullet);
        EXPECT_EQ(para.leftIndent(), c.leftWithBullet);
        EXPECT_EQ(para.firstIndent(), first);
        para.setNumbering(ParaAttributes::Numbering::None);
        EXPECT_EQ(para.numbering(), ParaAttributes::Numbering::None);
        EXPECT_EQ(para.leftIndent(), 0);
        EXPECT_EQ(para.firstIndent(), first);
        EXPECT_EQ(edit.textCursor().block().textList(), nullptr);
    }
}

TEST_F(RichEditTest, BulletsOnSeveralParagraphsAndBackThroughRtf)
{
    load(R"({\rtf1 a\par b\par c})");
    // 0 to 3 covers "a", its paragraph end and "b", so only the first two paragraphs get bullets
    // and the RTF carries two \pnlvlblt.
    edit.setSelection(0, 3);
    edit.paragraph().setNumbering(ParaAttributes::Numbering::Bullet);
    const QByteArray rtf = edit.rtf();
    EXPECT_EQ(rtf.count("\\pnlvlblt"), 2);
    RichEdit other;
    other.loadFromData(rtf);
    EXPECT_TRUE(other.document()->findBlockByNumber(0).textList());
    EXPECT_TRUE(other.document()->findBlockByNumber(1).textList());
    EXPECT_FALSE(other.document()->findBlockByNumber(2).textList());
}

TEST_F(RichEditTest, LoadAndSaveFiles)
{
    struct Case
    {
        const char *file;
        QByteArray content;
        bool plainMode;
        const char *text;
    };
    // c.txt is decoded with the ANSI code page from SetUp, and d.txt as UTF-8 because it is valid
    // and not ASCII. In plain mode an RTF file shows its source, and a file that is not RTF loads
    // as plain text.
    const Case cases[] = {
        {"a.rtf", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\par b})", false, "Пр\r\nb"},
        {"b.txt", "line1\r\nline2\nline3\rline4", false, "line1\r\nline2\r\nline3\r\nline4"},
        {"c.txt", "\xcf\xf0\xe8\xe2\xe5\xf2", false, "Привет"},                    // the code page
        {"d.txt", "\xd0\x9f\xd1\x80\xd0\xb8", false, "При"},                       // valid UTF-8
        {"e.rtf", R"({\rtf1 shown as source})", true, "{\\rtf1 shown as source}"}, // plain mode
        {"f.rtf", "not rtf at all", false, "not rtf at all"},
    };
    for (const auto &c : cases) {
        writeFile(path(c.file), c.content);
        edit.setPlainTextMode(c.plainMode);
        edit.loadFromFile(path(c.file));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.text)) << c.file;
        // Loading is not an edit: the document stays unmodified and has no undo history.
        EXPECT_FALSE(edit.modified());
        EXPECT_FALSE(edit.canUndo());
    }
    // Plain text out: CR LF between paragraphs, nothing at the end, no picture characters.
    edit.setPlainTextMode(false);
    // The fixture is loaded as RTF and then saved through plain mode, which writes text in the
    // code page.
    edit.loadFromData(rtfFixture("richedit_cyrillic.rtf"));
    edit.setPlainTextMode(true);
    edit.saveToFile(path("out.txt"));
    EXPECT_TRUE(QFile::exists(path("out.txt")));
    const QByteArray plain = readFile(path("out.txt"));
    // The file must start with the first paragraph's code-page bytes and a CR LF and end with no
    // line end. It must contain neither the UTF-8 object character of a picture nor a '?' for an
    // unmapped character.
    EXPECT_TRUE(plain.startsWith("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n"));
    EXPECT_TRUE(plain.endsWith("H2O"));
    EXPECT_FALSE(plain.contains("\xef\xbf\xbc"));
    EXPECT_FALSE(plain.contains('?'));
    edit.setPlainTextMode(false);
    // Saving as RTF and loading the file back must give the same text.
    edit.saveToFile(path("out.rtf"));
    RichEdit back;
    back.loadFromFile(path("out.rtf"));
    EXPECT_EQ(back.text(), edit.text());
}

// A FIFO must not block the load, nor /dev/zero fill the memory: each is refused at once, and
// the document stays as it was.
TEST_F(RichEditTest, OnlyRegularFilesUpToTheCapAreLoaded)
{
    load(R"({\rtf1 kept})");
    for (const auto &c : testsupport::hostileFiles) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString file = folder.filePath("note.rtf");
        testsupport::makeHostileFile(file, c.kind, MaxDocumentFileSize);
        testsupport::FifoWatchdog watchdog(file);
        // The refusal is a RichTextError, and the text loaded before it, "kept", must survive.
        EXPECT_THROW(edit.loadFromFile(file), RichTextError);
        EXPECT_FALSE(watchdog.blocked()) << "the FIFO was opened for reading";
        EXPECT_EQ(edit.text(), "kept");
    }
}

TEST_F(RichEditTest, FileErrorsThrowTheLibraryMessages)
{
    // A regular file named "file" makes "file/below.rtf" impossible to create.
    writeFile(path("file"), "x");
    try {
        edit.loadFromFile(path("missing.rtf"));
        FAIL() << "no error";
    } catch (const RichTextError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Cannot open file")) << e.what();
    }
    load(R"({\rtf1 keep})");
    try {
        edit.saveToFile(path("file/below.rtf"));
        FAIL() << "no error";
    } catch (const RichTextError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Cannot create file")) << e.what();
    }
    EXPECT_EQ(edit.text(), "keep");
}

TEST_F(RichEditTest, UndoRedoAndModified)
{
    load(R"({\rtf1 x})");
    EXPECT_FALSE(edit.modified());
    EXPECT_FALSE(edit.canUndo());
    QSignalSpy changes(&edit, &QTextEdit::textChanged);
    edit.moveCursor(QTextCursor::End);
    // Two separate inserts make two undo steps, so two undos return to "x" and two redos restore
    // "xab".
    edit.textCursor().insertText("a");
    edit.textCursor().insertText("b");
    EXPECT_TRUE(edit.modified());
    EXPECT_TRUE(edit.canUndo());
    EXPECT_FALSE(edit.canRedo());
    EXPECT_GE(changes.count(), 2);
    edit.undo();
    EXPECT_TRUE(edit.canRedo());
    edit.undo();
    EXPECT_EQ(edit.text(), "x");
    EXPECT_FALSE(edit.canUndo());
    edit.redo();
    edit.redo();
    EXPECT_EQ(edit.text(), "xab");
    // setModified(false) clears the flag without touching the undo history.
    edit.setModified(false);
    EXPECT_FALSE(edit.modified());
}

TEST_F(RichEditTest, SelectionChangeOnEveryCaretMove)
{
    load(R"({\rtf1 hello world})");
    QSignalSpy spy(&edit, &RichEdit::selectionChange);
    // The first two calls change the selection. The third repeats it and emits nothing, so the spy
    // sees two signals.
    edit.setSelection(3, 0);
    edit.setSelection(3, 2);
    edit.setSelection(3, 2);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(edit.selStart(), 3);
    EXPECT_EQ(edit.selLength(), 2);
    EXPECT_EQ(edit.selText(), "lo");
}

TEST_F(RichEditTest, ClipboardCarriesRtfAndPastePrefersIt)
{
    load(R"({\rtf1{\colortbl;\red255\green0\blue0;} plain {\b\cf1 bold red} end})");
    // 7,8 covers "bold red", as the clipboard text check shows. The copy puts RTF and plain text
    // on the clipboard.
    edit.setSelection(7, 8);
    edit.copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("text/rtf"));
    EXPECT_EQ(data->text(), "bold red");
    EXPECT_TRUE(edit.canPaste());

    RichEdit target;
    target.loadFromData(R"({\rtf1 [] })");
    // The caret sits between the brackets. The pasted RTF keeps bold and red, which is checked on
    // the "o" at 2.
    target.setSelection(1, 0);
    target.paste();
    EXPECT_EQ(target.text(), "[bold red] ");
    target.setSelection(2, 1);
    EXPECT_TRUE(target.selAttributes().bold());
    EXPECT_EQ(target.selAttributes().color(), QColor(255, 0, 0));

    // RTF wins over HTML and text; HTML over text; then images.
    struct Case
    {
        bool rtf, html, text, image;
        const char *expected;
    };
    // Each case puts only the listed formats on the clipboard and pastes into a new edit. The
    // image alone gives the object character in toPlainText and a PNG picture in the RTF.
    const Case cases[] = {
        {true, true, true, false, "R"},
        {false, true, true, false, "H"},
        {false, false, true, false, "T"},
        {false, false, false, true, "\xef\xbf\xbc"},
    };
    for (const auto &c : cases) {
        // QClipboard::setMimeData takes ownership, so the QMimeData allocated here is never
        // deleted by the test.
        auto *mime = new QMimeData;
        if (c.rtf)
            mime->setData("text/rtf", R"({\rtf1 R})");
        if (c.html)
            mime->setHtml("<b>H</b>");
        if (c.text)
            mime->setText("T");
        if (c.image) {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::blue);
            mime->setImageData(image);
        }
        QApplication::clipboard()->setMimeData(mime);
        RichEdit e;
        EXPECT_TRUE(e.canPaste());
        e.paste();
        EXPECT_EQ(e.toPlainText(), QString::fromUtf8(c.expected));
        if (c.image) {
            EXPECT_TRUE(e.rtf().contains("\\pngblip"));
            EXPECT_EQ(e.text(), ""); // no placeholder in the plain text
        }
    }
    auto *rtfOnly = new QMimeData;
    rtfOnly->setData("text/rtf", R"({\rtf1 R})");
    QApplication::clipboard()->setMimeData(rtfOnly);
    EXPECT_TRUE(edit.canPaste());
    // An empty QMimeData leaves nothing that can be pasted.
    QApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_FALSE(edit.canPaste());
}

TEST_F(RichEditTest, FindText)
{
    load(R"({\rtf1 The cat scattered Cat food\par cat})");
    struct Case
    {
        const char *what;
        int start, length, options, found;
    };
    // The text has a paragraph end at 26 and the last "cat" at 27. From 5, a plain search finds
    // the "cat" inside "scattered" at 9. Whole word skips it to "Cat" at 18, and adding match case
    // moves on to 27. A length of 6 from 0 ends one short of the "cat" at 4 to 6, so the result is
    // -1, while 7 includes it. A length of -1 searches to the end, and empty text finds nothing.
    const Case cases[] = {
        {"cat", 0, -1, 0, 4},
        {"cat", 5, -1, 0, 9},
        {"cat", 5, -1, RichEdit::WholeWord, 18},
        {"cat", 5, -1, RichEdit::WholeWord | RichEdit::MatchCase, 27},
        {"Cat", 0, -1, RichEdit::MatchCase, 18},
        {"cat", 0, 6, 0, -1},
        {"cat", 0, 7, 0, 4},
        {"dog", 0, -1, 0, -1},
        {"", 0, -1, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(edit.findText(c.what, c.start, c.length, c.options), c.found)
            << c.what << " " << c.start;
}

TEST_F(RichEditTest, WebAddressesAreFound)
{
    struct Case
    {
        const char *text;
        QList<QString> urls;
    };
    const Case cases[] = {
        {"see http://example.invalid/a?b=1.", {"http://example.invalid/a?b=1"}},
        {"HTTPS://X.invalid and ftp://f.invalid/x", {"HTTPS://X.invalid", "ftp://f.invalid/x"}},
        {"mail mailto:a@b.invalid, or www.site.invalid!",
         {"mailto:a@b.invalid", "www.site.invalid"}},
        {"(www.p.invalid)", {"www.p.invalid"}},
        {"no address: http:// or www. or file://x", {}},
        {"awww.x.invalid", {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QList<QString> found;
        // findUrls gives start and length pairs that index into the text.
        for (const auto &[start, length] : findUrls(text))
            found << text.mid(start, length);
        EXPECT_EQ(found, c.urls) << c.text;
    }
}

TEST_F(RichEditTest, ClickOnAnAddressReportsItWithoutChangingTheDocument)
{
    load(R"({\rtf1 go to www.example.invalid now\par plain line})");
    const QByteArray before = edit.rtf();
    edit.show();
    QApplication::processEvents();
    QSignalSpy clicks(&edit, &RichEdit::urlClick);
    QTextCursor c(edit.document());
    c.setPosition(10);
    const QPoint onUrl = edit.cursorRect(c).center();
    // Both buttons report the address, each with the button that was pressed.
    QTest::mouseClick(edit.viewport(), Qt::RightButton, {}, onUrl);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, onUrl);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "www.example.invalid");
    EXPECT_EQ(clicks.at(0).at(1).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(clicks.at(1).at(1).value<Qt::MouseButton>(), Qt::LeftButton);
    // The first paragraph has 29 characters and its end is at 29, so position 30 falls in "plain
    // line" and the click reports nothing.
    c.setPosition(30);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cursorRect(c).center());
    EXPECT_EQ(clicks.count(), 2);
    // Clicks on addresses leave the RTF and the modified flag unchanged.
    EXPECT_EQ(edit.rtf(), before);
    EXPECT_FALSE(edit.modified());
    // With detection off, a click on the same address reports nothing.
    edit.setUrlDetection(false);
    c.setPosition(10);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cursorRect(c).center());
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(RichEditTest, ObjectsAreFoundInTheSelection)
{
    edit.loadFromData(rtfFixture("richedit_cyrillic.rtf"));
    edit.setSelection(0, 5);
    EXPECT_FALSE(edit.selectionHasObject());
    // In the fixture, block 6 holds an object and block 5 holds pictures. Each selection starts at
    // its block's position.
    const int objectParagraph = edit.document()->findBlockByNumber(6).position();
    edit.setSelection(objectParagraph, 1);
    EXPECT_TRUE(edit.selectionHasObject());
    const int pictures = edit.document()->findBlockByNumber(5).position();
    edit.setSelection(pictures, 2);
    EXPECT_FALSE(edit.selectionHasObject()); // pictures are not objects
}

TEST_F(RichEditTest, PrintsTheWholeContentWithAnEmptyTitle)
{
    load(R"({\rtf1 printed\par text})");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("out.pdf"));
    printer.setDocName("old title");
    edit.printContent(&printer);
    // printContent clears the printer's document name, so the old title appears neither on the
    // printer nor in the PDF.
    EXPECT_EQ(printer.docName(), "");
    EXPECT_TRUE(QFile::exists(path("out.pdf")));
    const QByteArray pdf = readFile(path("out.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_FALSE(pdf.contains("old title"));
}

TEST_F(RichEditTest, FindNextRepeatsTheLastSearchAndReplaceActsOnMatches)
{
    load(R"({\rtf1 one Two one two\par one})");
    // Before any search there is nothing for findNext to repeat.
    EXPECT_FALSE(edit.findNext()); // no search yet
    // "one" sits at 0, 8 and 16, the last after the paragraph end at 15. Each findNext continues
    // past the current selection.
    EXPECT_TRUE(edit.searchForward("one", 0));
    EXPECT_EQ(edit.selStart(), 0);
    EXPECT_TRUE(edit.findNext());
    EXPECT_EQ(edit.selStart(), 8);
    EXPECT_TRUE(edit.findNext());
    EXPECT_EQ(edit.selStart(), 16);
    EXPECT_FALSE(edit.findNext());
    EXPECT_EQ(edit.selStart(), 16); // a failed search leaves the selection

    edit.setSelection(0, 0);
    // With match case only the lowercase "two" at 12 matches; "Two" at 4 is skipped.
    EXPECT_TRUE(edit.searchForward("two", RichEdit::MatchCase));
    EXPECT_EQ(edit.selStart(), 12);
    // Whole word replaces all three standalone "one", and the whole replacement is a single undo
    // step.
    EXPECT_EQ(edit.replaceAll("one", "1", RichEdit::WholeWord), 3);
    EXPECT_EQ(edit.text(), "1 Two 1 two\r\n1");
    edit.undo(); // one step
    EXPECT_EQ(edit.text(), "one Two one two\r\none");
    edit.setSelection(0, 0);
    // The first call has no match selected, so it only selects "Two". The second replaces it with
    // "2" and selects the next match, "two", now at 10 in "one 2 one two".
    EXPECT_TRUE(edit.replaceNext("two", "2", 0)); // nothing selected yet: finds
    EXPECT_EQ(edit.selText(), "Two");
    EXPECT_TRUE(edit.replaceNext("two", "2", 0));
    EXPECT_EQ(edit.text(), "one 2 one two\r\none");
    EXPECT_EQ(edit.selStart(), 10);
}

TEST_F(RichEditTest, FindDialogIsPrefilledAndSearches)
{
    load(R"({\rtf1 alpha beta alpha})");
    edit.setSelection(0, 5);
    // The dialog's find text starts from the selection, and its widgets are found by object name.
    // Find next goes on from the end of the selection to the "alpha" at 11.
    QDialog *dialog = edit.showFindDialog();
    auto *what = dialog->findChild<QLineEdit *>("FindText");
    ASSERT_TRUE(what);
    EXPECT_EQ(what->text(), "alpha");
    QTest::mouseClick(dialog->findChild<QPushButton *>("FindNextButton"), Qt::LeftButton);
    EXPECT_EQ(edit.selStart(), 11);
    EXPECT_TRUE(edit.findNext() == false); // no further match
    QDialog *replace = edit.showReplaceDialog();
    EXPECT_EQ(replace->findChild<QLineEdit *>("FindText")->text(), "alpha");
    replace->findChild<QLineEdit *>("ReplaceText")->setText("gamma");
    // Replace all changes both occurrences of "alpha".
    QTest::mouseClick(replace->findChild<QPushButton *>("ReplaceAllButton"), Qt::LeftButton);
    EXPECT_EQ(edit.text(), "gamma beta gamma");
}

TEST_F(RichEditTest, PasteAsAChosenFormat)
{
    auto *mime = new QMimeData;
    mime->setData("text/rtf", R"({\rtf1 {\b rich}})");
    mime->setText("plain");
    QApplication::clipboard()->setMimeData(mime);
    // Both formats are offered, rich text first.
    EXPECT_EQ(edit.pasteFormats(), (QList<RichEdit::PasteFormat>{RichEdit::PasteFormat::RichText,
                                                                 RichEdit::PasteFormat::Text}));
    // Text pastes only the plain string. RichText then inserts at the caret after it, so "rich"
    // follows "plain" and keeps its bold, checked at 6 but not at 1.
    edit.pasteAs(RichEdit::PasteFormat::Text);
    EXPECT_EQ(edit.text(), "plain");
    edit.pasteAs(RichEdit::PasteFormat::RichText);
    EXPECT_EQ(edit.text(), "plainrich");
    edit.setSelection(6, 1);
    EXPECT_TRUE(edit.selAttributes().bold());
    edit.setSelection(1, 1);
    EXPECT_FALSE(edit.selAttributes().bold());
}

// 50 MB of paragraph marks (13 million paragraphs) used to bring the text document down; the
// edit refuses the document with a clear error, stays empty and goes on working.
TEST_F(RichEditTest, ADocumentTooLargeIsRefused)
{
    QByteArray rtf = "{\\rtf1 ";
    // The loop stops once the size reaches 50 << 20 bytes, which is 52,428,800, at four bytes per
    // \par.
    rtf.reserve(50 << 20);
    while (rtf.size() < (50 << 20))
        rtf += "\\par";
    rtf += "}";
    try {
        edit.loadFromData(rtf);
        FAIL() << "no error";
    } catch (const RichTextError &e) {
        // The error names the limit of 1000000 paragraphs.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("too large: more than 1000000 paragraphs"))
            << e.what();
    }
    // After the refusal the edit holds a single empty block, and the next load works normally.
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(edit.document()->blockCount(), 1);
    load(R"({\rtf1 still\par works})");
    EXPECT_EQ(edit.text(), "still\r\nworks");
}
