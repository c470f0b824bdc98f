// Interchange of the editor's documents with a real LibreOffice: a document made and saved in
// the editor gives its text there, and an RTF LibreOffice writes opens in the editor with its
// text and bold. LibreOffice runs with a profile of its own.
#include "tests/editor/editorfixture.h"

#include "platform/os/codepage.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>

using namespace editortest;

namespace {

// Each conversion runs soffice against the fixture's folder dir: a profile under dir/profile,
// output under dir/out, and HOME set to dir, so no profile of the machine's user is read or
// changed.
class LibreOfficeTest : public EditorTest
{
protected:
    // Converts a file with soffice; the converted file's bytes, or empty.
    QByteArray convert(const QString &input, const QString &format, const QStringList &extra = {})
    {
        QProcess office;
        office.setProcessChannelMode(QProcess::MergedChannels);
        // Only HOME is replaced, in a copy of the system environment; everything else is passed on
        // unchanged.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        office.setProcessEnvironment(env);
        office.start(
            QStandardPaths::findExecutable("soffice"),
            QStringList{"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                        "--norestore"} +
                extra +
                QStringList{"--convert-to", format, "--outdir", dir.filePath("out"), input});
        // Waits at most 180000 ms; on a timeout the process is killed and reaped before the
        // failure is reported, and the caller gets empty bytes.
        if (!office.waitForFinished(180000)) {
            office.kill();
            office.waitForFinished();
            ADD_FAILURE() << "LibreOffice did not finish";
            return {};
        }
        // soffice names its output after the input's complete base name and the part of the format
        // before the first colon, so saved.rtf with "txt:Text (encoded):UTF8" is read back from
        // out/saved.txt.
        const QString base = QFileInfo(input).completeBaseName();
        const QString extension = format.section(':', 0, 0);
        const QByteArray out = testsupport::readFile(dir.filePath("out/" + base + "." + extension));
        // Empty output fails here with soffice's merged stdout and stderr in the message, and the
        // empty bytes are still returned.
        EXPECT_FALSE(out.isEmpty()) << office.readAll().toStdString();
        return out;
    }
};

TEST_F(LibreOfficeTest, ADocumentSavedHereGivesItsTextThere)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The code page is set before start(), so the editor starts with it already in place.
    platform::os::codepage::setAnsiCodePage(1251);
    start();
    newDocument();
    edit()->insertPlainText(QString::fromUtf8("Привет, мир! bold words"));
    QTest::keyClick(edit(), Qt::Key_Return);
    type("first bullet");
    QTest::keyClick(edit(), Qt::Key_Return);
    type("second bullet");
    QTest::keyClick(edit(), Qt::Key_Return);
    type("after the picture");
    // Bold, bullets on the two middle paragraphs, and a picture before the last words.
    const QTextCursor bold = edit()->document()->find("bold");
    // Four characters from where "bold" starts: just that word.
    edit()->setSelection(bold.selectionStart(), 4);
    MainForm->BoldToolButton->click();
    // Block 0 is 23 characters, so block 1 starts at 24 and block 2 at 37; the length 37 + 3 - 24
    // = 16 runs from the start of "first bullet" into the second bullet's paragraph, so both get
    // the marker.
    edit()->setSelection(edit()->document()->findBlockByNumber(1).position(),
                         edit()->document()->findBlockByNumber(2).position() + 3 -
                             edit()->document()->findBlockByNumber(1).position());
    MainForm->MarkerToolButton->click();
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(file("picture.bmp"), "BMP");
    // An empty selection at the start of block 3 puts the picture before "after the picture".
    edit()->setSelection(edit()->document()->findBlockByNumber(3).position(), 0);
    choose(file("picture.bmp"));
    MainForm->InsPicItem->trigger();
    choose(file("saved.rtf"), 1);
    MainForm->FileSaveAsItem->trigger();
    ASSERT_TRUE(testsupport::readFile(file("saved.rtf")).contains("\\pngblip"));

    const QString text = QString::fromUtf8(convert(file("saved.rtf"), "txt:Text (encoded):UTF8"))
                             .remove(QChar(0xfeff));
    const QStringList lines = text.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4) << text.toStdString();
    EXPECT_EQ(lines[0], QString::fromUtf8("Привет, мир! bold words"));
    EXPECT_TRUE(lines[1].endsWith("first bullet")) << lines[1].toStdString();
    EXPECT_NE(lines[1], "first bullet"); // a bullet stands before it
    EXPECT_TRUE(lines[2].endsWith("second bullet"));
    EXPECT_EQ(lines[3].trimmed(), "after the picture");
}

TEST_F(LibreOfficeTest, AnRtfWrittenThereOpensHereWithItsTextAndBold)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    testsupport::writeFile(file("page.html"),
                           QString::fromUtf8("<html><head><meta charset=\"utf-8\"></head><body>"
                                             "<p>Hello <b>bold</b> world</p><p>Привет мир</p>"
                                             "</body></html>")
                               .toUtf8());
    // The input filter makes LibreOffice read the page as a Writer document, so the RTF comes from
    // Writer's export.
    const QByteArray rtf =
        convert(file("page.html"), "rtf:Rich Text Format", {"--infilter=HTML (StarWriter)"});
    ASSERT_TRUE(rtf.startsWith("{\\rtf"));
    testsupport::writeFile(file("office.rtf"), rtf);
    start();
    MainForm->OpenDocument(file("office.rtf"));
    ASSERT_NE(active(), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
    // The editor's text() separates paragraphs with CRLF.
    const QStringList paragraphs = edit()->text().split("\r\n", Qt::SkipEmptyParts);
    EXPECT_TRUE(paragraphs.contains("Hello bold world")) << edit()->text().toStdString();
    EXPECT_TRUE(paragraphs.contains(QString::fromUtf8("Привет мир")));
    const QTextCursor found = edit()->document()->find("bold");
    edit()->setSelection(found.selectionStart(), 4);
    EXPECT_TRUE(edit()->selAttributes().bold());
    // "bold" starts at 6 in "Hello bold world", so 3 with length 2 selects "lo", which must not be
    // bold.
    edit()->setSelection(found.selectionStart() - 3, 2);
    EXPECT_FALSE(edit()->selAttributes().bold());
    // Opened as rich text, not as plain text.
    EXPECT_FALSE(active()->PlainText);
}

} // namespace
