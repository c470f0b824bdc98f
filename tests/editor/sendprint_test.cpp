// Sending a document to the mail program through a recording xdg-email, and printing it to a
// PDF read back with poppler.
#include "tests/editor/editorfixture.h"

#include "platform/ui/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

using namespace editortest;

namespace {

// Puts a stand-in xdg-email first on PATH: it logs its arguments and the mode of the folder
// above the attachment's, keeps a copy of the attachment, and ends with the code in its file.
class FakeXdgEmail
{
public:
    explicit FakeXdgEmail(bool installed = true)
    {
        QDir(m_dir.path()).mkdir("copies");
        if (installed)
            testsupport::writeScript(
                m_dir.filePath("xdg-email"),
                "#!/bin/sh\n"
                "d=\"" +
                    m_dir.path().toUtf8() +
                    "\"\n"
                    "printf '%s\\n' \"$@\" >> \"$d/log\"\n"
                    "stat -c %a \"$(dirname \"$(dirname \"$2\")\")\" >> \"$d/log\"\n"
                    "cp \"$2\" \"$d/copies/\"\n"
                    "exit $(cat \"$d/code\")\n");
        setExitCode(0);
        qputenv("PATH", m_dir.path().toUtf8() + (installed ? ':' + m_oldPath : QByteArray()));
    }
    ~FakeXdgEmail() { qputenv("PATH", m_oldPath); }

    void setExitCode(int code)
    {
        testsupport::writeFile(m_dir.filePath("code"), QByteArray::number(code));
    }
    QStringList log() const
    {
        return QString::fromUtf8(testsupport::readFile(m_dir.filePath("log")))
            .split('\n', Qt::SkipEmptyParts);
    }
    QByteArray copy(const QString &name) const
    {
        return testsupport::readFile(m_dir.filePath("copies/" + name));
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath = qgetenv("PATH");
};

// Waits until the hand-off started by Send has ended.
void waitForSend()
{
    EXPECT_TRUE(QTest::qWaitFor([] { return qApp->findChildren<QProcess *>().isEmpty(); }, 10000));
    QApplication::processEvents();
}

TEST_F(EditorTest, SendHandsAPrivateCopyToTheMailProgram)
{
    FakeXdgEmail mail;
    start();
    newDocument();
    type("Mail me");
    MainForm->SendItem->trigger();
    waitForSend();
    const QStringList log = mail.log();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], "--attach");
    EXPECT_EQ(QFileInfo(log[1]).fileName(), "Untitled1.rtf");
    EXPECT_EQ(log[2], "700");
    EXPECT_TRUE(mail.copy("Untitled1.rtf").startsWith("{\\rtf1"));
    EXPECT_TRUE(mail.copy("Untitled1.rtf").contains("Mail me"));
    EXPECT_TRUE(boxes.boxes().empty());
    // The document is as it was; the copy stays for the mail program until the editor ends.
    EXPECT_EQ(active()->caption(), "Untitled1");
    EXPECT_TRUE(active()->FileName.isEmpty());
    EXPECT_TRUE(edit()->modified());
    EXPECT_TRUE(QFileInfo::exists(log[1]));
    edit()->setModified(false);
    ASSERT_TRUE(closeMain());
    EXPECT_FALSE(QFileInfo::exists(log[1]));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(log[1]).absolutePath()));
}

TEST_F(EditorTest, SendNamesTheCopyByTheFileOrTheCaptionsLastPart)
{
    FakeXdgEmail mail;
    start();
    testsupport::writeFile(file("notes.txt"), "plain text\r\nline two");
    MainForm->OpenDocument(file("notes.txt"));
    MainForm->SendItem->trigger();
    waitForSend();
    EXPECT_EQ(mail.copy("notes.txt"), "plain text\r\nline two");
    // A window whose caption is a path but that has no file: its last part.
    newDocument();
    active()->setCaption(file("sub/Report & co"));
    MainForm->SendItem->trigger();
    waitForSend();
    EXPECT_TRUE(mail.copy("Report & co.rtf").startsWith("{\\rtf1"));
    EXPECT_EQ(mail.log().size(), 6);
}

TEST_F(EditorTest, SendFailures)
{
    struct Case
    {
        const char *name;
        bool installed;
        int exitCode;
        bool tmpdirUnderFile;
        const char *box;
    };
    const Case cases[] = {
        {"mail program fails", true, 1, false, "Unable to send document"},
        {"no xdg-email", false, 0, false, "Unable to send document"},
        {"no temporary folder", true, 0, true, "Unable to save document"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeXdgEmail mail(c.installed);
        mail.setExitCode(c.exitCode);
        const QByteArray oldTmp = qgetenv("TMPDIR");
        testsupport::writeFile(file("blocker"), "");
        // The copy is made in a temporary folder of this case's own.
        QTemporaryDir tmp;
        qputenv("TMPDIR", QFile::encodeName(c.tmpdirUnderFile ? file("blocker/tmp") : tmp.path()));
        start();
        newDocument();
        type("text");
        MainForm->SendItem->trigger();
        waitForSend();
        qputenv("TMPDIR", oldTmp);
        EXPECT_EQ(boxTexts(), QStringList({c.box}));
        EXPECT_EQ(boxes.boxes()[0].icon, platform::ui::MessageIcon::Stop);
        // The copy is gone whatever failed: the program's own folder stays until it ends,
        // empty.
        const QStringList log = mail.log();
        EXPECT_EQ(log.size(), c.installed && !c.tmpdirUnderFile ? 3 : 0);
        if (!log.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(log[1]));
        }
        const QStringList folders = QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(folders.size(), c.tmpdirUnderFile ? 0 : 1);
        if (!folders.isEmpty()) {
            EXPECT_TRUE(folders[0].startsWith("penvora-")) << folders[0].toStdString();
            EXPECT_TRUE(QDir(tmp.filePath(folders[0]))
                            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                     QDir::System));
        }
        EXPECT_TRUE(edit()->modified());
        edit()->setModified(false);
        boxes.clear();
        stop();
    }
}

TEST_F(EditorTest, PrintWritesEveryPageWithAnEmptyTitle)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    start();
    newDocument();
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line number %1 of the printed document").arg(i);
    edit()->setPlainText(lines.join('\n'));
    QPrinter &printer = platform::ui::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("out.pdf"));
    printer.setDocName("stale title");
    user.then([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), "PrintDialog");
        dialog->accept();
    });
    MainForm->PrintItem->trigger();
    ASSERT_TRUE(QFileInfo::exists(file("out.pdf")));
    QProcess text;
    text.start("pdftotext", {"-layout", file("out.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_GT(printed.count('\f'), 1); // more than one page
    for (int i : {1, 60, 120})
        EXPECT_TRUE(printed.contains(QStringLiteral("Line number %1 of").arg(i))) << i;
    QProcess info;
    info.start("pdfinfo", {file("out.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString details = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_FALSE(details.contains("stale title"));
    const auto title =
        QRegularExpression("^Title:(.*)$", QRegularExpression::MultilineOption).match(details);
    ASSERT_TRUE(title.hasMatch()) << details.toStdString();
    EXPECT_EQ(title.captured(1).trimmed(), "");

    // Cancelled: nothing printed.
    QFile::remove(file("out.pdf"));
    user.thenReject();
    MainForm->PrintToolButton->click();
    EXPECT_FALSE(QFileInfo::exists(file("out.pdf")));

    // Confirmed with no printer to print to (a file printer with no file, what the printer is
    // when no destination was found): the error is said, not swallowed.
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::PdfFormat);
    user.then([](QDialog *dialog) { dialog->done(QDialog::Accepted); });
    MainForm->PrintToolButton->click();
    EXPECT_EQ(boxTexts(), QStringList({"There is no default printer currently selected"}));
}

} // namespace
