// Received messages into row values and attachment files: the names a sender cannot abuse,
// files that are only ever created new inside the folder, and no half-stored message.
#include "platform/net/attachmentfiles.h"
#include "platform/net/receivedmail.h"
#include "platform/os/codepage.h"

#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace platform::net;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QString FixtureDir = QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/mail/");

QByteArray fixture(const QString &name)
{
    return readFile(FixtureDir + name);
}

QStringList folderContents(const QString &path)
{
    // Hidden and system entries are listed too, so a dotfile or a link left behind in the folder
    // is counted.
    return QDir(path).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// lstat reports the link itself rather than its target; the mask keeps the permission and special
// bits.
int modeOf(const QString &path)
{
    struct stat st
    {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}

} // namespace

TEST(AttachmentNames, AreMadePlainAndShortEnough)
{
    const QString cyr = QString(200, QChar(0x0436));                     // 2 bytes each in UTF-8
    const QString emoji = QString::fromUcs4(U"\U0001F600").repeated(70); // 4 bytes each
    struct Case
    {
        QString suggested;
        QString safe;
    };
    // Only the last path part is kept, names that leave nothing usable take the fallback, a
    // leading dot becomes "_", controls and reordering characters become "_", and long names are
    // cut at whole characters to 255 bytes or just under: 251 + 4, 250 + 4, 248 + 4 and 2 + 253.
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Temp\\a.doc", "a.doc"},
        {"dir/", "fallback.bin"},
        {".", "fallback.bin"},
        {"..", "fallback.bin"},
        {"", "fallback.bin"},
        {"  ", "fallback.bin"},
        {".profile", "_profile"},
        {" .hidden ", "_hidden"},
        {"a\tb\x01"
         "c\x7f.txt",
         "a_b_c_.txt"},
        {QString("line") + QChar(0x85) + "break", "line_break"}, // C1 control
        // Text that would show reordered or on two lines.
        {QString("invoice") + QChar(0x202e) + "fdp.exe", "invoice_fdp.exe"},
        {QString("a") + QChar(0x2028) + "b" + QChar(0x2069), "a_b_"},
        {"Отчёт.pdf", "Отчёт.pdf"},
        {QString(300, 'x') + ".pdf", QString(251, 'x') + ".pdf"},
        {cyr + ".txt", QString(125, QChar(0x0436)) + ".txt"}, // 250 + 4 bytes, no split char
        {emoji + ".png", QString::fromUcs4(U"\U0001F600").repeated(62) + ".png"},
        // An extension too long to be one is cut with the rest.
        {"a." + QString(300, 'e'), "a." + QString(253, 'e')},
    };
    for (const Case &c : cases) {
        const QString safe = safeAttachmentName(c.suggested, "fallback.bin");
        EXPECT_EQ(safe, c.safe) << c.suggested.toStdString();
        // Whatever a case expects, no result may go over MaxFileNameBytes.
        EXPECT_LE(safe.toUtf8().size(), MaxFileNameBytes);
    }
    // The number goes before the extension, or at the end when there is none; "_bashrc" has no dot
    // and so no extension.
    EXPECT_EQ(numberedAttachmentName("report.pdf", 1), "report(1).pdf");
    EXPECT_EQ(numberedAttachmentName("README", 12), "README(12)");
    EXPECT_EQ(numberedAttachmentName("_bashrc", 2), "_bashrc(2)");
    const QString longName = QString(251, 'x') + ".pdf";
    // "(3)" would make 251 + 3 + 4 = 258 bytes, so the base is cut by 3 to 248 and the name stays
    // at 255.
    EXPECT_EQ(numberedAttachmentName(longName, 3), QString(248, 'x') + "(3).pdf");
}

TEST(ReceiveMail, StoresAttachmentsAsNewPrivateFilesBesideExistingOnes)
{
    QTemporaryDir base;
    const QString attach = base.filePath("Attach");
    const QString outside = base.filePath("outside");
    QDir(base.path()).mkpath("Attach");
    QDir(base.path()).mkpath("outside");
    writeFile(attach + "/report.pdf", "older mail's report");
    writeFile(outside + "/target", "not to be touched");
    // A link planted where the next name would go: it is not followed.
    ASSERT_TRUE(QFile::link(outside + "/target", attach + "/report(1).pdf"));

    QString error;
    const auto row = receiveMail(fixture("same_name_attachments.eml"), attach, &error);
    ASSERT_TRUE(row) << error.toStdString();
    EXPECT_EQ(row->attachments, (QStringList{"report(2).pdf", "report(3).pdf"}));
    EXPECT_EQ(readFile(attach + "/report.pdf"), "older mail's report");
    EXPECT_EQ(readFile(outside + "/target"), "not to be touched");
    EXPECT_EQ(readFile(attach + "/report(2).pdf"), "first report\n");
    EXPECT_EQ(readFile(attach + "/report(3).pdf"), "second report, longer\n");
    // A new attachment file is readable and writable by its owner only.
    EXPECT_EQ(modeOf(attach + "/report(2).pdf"), 0600);
    EXPECT_EQ(row->from, "a@example.org");
    EXPECT_EQ(row->subject, "Two reports");
    EXPECT_EQ(row->body, "Two files, one name.\r\n");
    EXPECT_TRUE(row->head.startsWith("Content-Type: multipart/mixed"));

    // Hostile names all land inside the folder.
    QTemporaryDir other;
    const QString folder = other.filePath("Attach");
    QDir(other.path()).mkpath("Attach");
    const auto hostile = receiveMail(fixture("hostile_names.eml"), folder, &error);
    ASSERT_TRUE(hostile) << error.toStdString();
    // The parent folder holds nothing but Attach, so no hostile name got out of it.
    EXPECT_EQ(folderContents(other.path()), QStringList{"Attach"});
    QStringList stored = hostile->attachments;
    stored.sort();
    // The folder holds exactly the listed attachments, and nothing else.
    EXPECT_EQ(folderContents(folder), stored);
    EXPECT_EQ(hostile->attachments.size(), 9);
    EXPECT_EQ(hostile->attachments.first(), "passwd");
}

TEST(ReceiveMail, AFolderThatCannotTakeTheFilesStoresNothing)
{
    QTemporaryDir base;
    writeFile(base.filePath("file"), "x");
    struct Case
    {
        QString folder;
        const char *error;
    };
    // A missing folder, a regular file in its place and a path below that file are each refused
    // before any attachment is stored.
    const Case cases[] = {
        {base.filePath("missing"), "does not exist"},
        {base.filePath("file"), "Cannot open the attachment folder"},
        {base.filePath("file/below"), "Cannot open the attachment folder"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(receiveMail(fixture("same_name_attachments.eml"), c.folder, &error));
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }
    // A message without attachments needs no folder.
    QString error;
    // With no attachments the folder is never opened, so a missing one is no error.
    const auto row = receiveMail(fixture("dot_lines.eml"), base.filePath("missing"), &error);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->attachments.isEmpty());

    // A write that fails half-way (the second file is over the file size limit) takes the
    // files already made with it.
    QDir(base.path()).mkpath("Attach");
    // Past RLIMIT_FSIZE a write raises SIGXFSZ, which by default ends the process; ignored, the
    // write fails with an error the code can report.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 16 bytes fits "first report\n" (13 bytes) but not "second report, longer\n" (22), so the
    // second file, report(1).pdf, is the one that fails.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto cut =
        receiveMail(fixture("same_name_attachments.eml"), base.filePath("Attach"), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(cut);
    EXPECT_TRUE(error.contains("Cannot write the attachment file report(1).pdf"))
        << error.toStdString();
    // The first file, already written, must be gone as well.
    EXPECT_TRUE(folderContents(base.filePath("Attach")).isEmpty());
}

TEST(ReceiveMail, AFiveMegabyteAttachmentComesOutWhole)
{
    QTemporaryDir dir;
    const QString big = dir.filePath("big.eml");
    // The fixture script writes the large message to big.eml when given --big.
    const testsupport::RunResult made =
        testsupport::runProgram("/usr/bin/python3", {FixtureDir + "make_fixtures.py", "--big", big},
                                QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    QDir(dir.path()).mkpath("Attach");
    QString error;
    const auto row = receiveMail(readFile(big), dir.filePath("Attach"), &error);
    ASSERT_TRUE(row) << error.toStdString();
    EXPECT_EQ(row->attachments, QStringList{"large.bin"});
    EXPECT_EQ(row->body, "A large attachment follows.\r\n");
    const QByteArray data = readFile(dir.filePath("Attach/large.bin"));
    ASSERT_EQ(data.size(), 5 * 1024 * 1024);
    // Every 4099th byte is checked against the generator's pattern, 1280 samples over the 5 MiB.
    for (qsizetype n = 0; n < data.size(); n += 4099)
        ASSERT_EQ(uchar(data[n]), (n * 7 + n / 251) % 256) << n;
}

TEST(ReceivedMail, WhatCannotBeParsedStillGivesWhatCanBeRead)
{
    struct Case
    {
        const char *name;
        QByteArray message;
        QString from, subject, body;
        qsizetype head;
    };
    // head is the header lines with their line ends but not the blank line: "Subject: lf\n" is 12
    // bytes and two 14-byte Subject lines make 28; with no blank line the whole text, 21 bytes, is
    // header.
    const Case cases[] = {
        {"empty", "", "", "", "", 0},
        {"header only", "From: x@y\r\nSubject: s", "x@y", "s", "", 21},
        {"no header", "\r\nbody only\r\n", "", "", "body only\r\n", 0},
        {"bare LF lines", "Subject: lf\n\nline one\nline two\n", "", "lf",
         "line one\r\nline two\r\n", 12},
        // Raw 8-bit text that is not UTF-8 is read in the user's code page.
        {"windows-1251 raw header and body",
         "Subject: \xcf\xf0\xe8\xe2\xe5\xf2\r\n\r\n\xd2\xe5\xea\xf1\xf2\r\n", "",
         QString::fromUtf8("Привет"), QString::fromUtf8("Текст\r\n"), 17},
        {"first field of a name wins", "Subject: one\r\nSubject: two\r\n\r\nx", "", "one", "x", 28},
        {"folded with tabs", "Subject: a\r\n\tb\r\n  c\r\n\r\n", "", "a\tb  c", "", 21},
    };
    // The code page is set to 1251 for the raw 8-bit case and restored afterwards; the loop only
    // uses EXPECT, so the restore always runs.
    const int codePage = platform::os::codepage::ansiCodePage();
    platform::os::codepage::setAnsiCodePage(1251);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReceivedMail mail(c.message);
        EXPECT_EQ(mail.from(), c.from);
        EXPECT_EQ(mail.subject(), c.subject);
        EXPECT_EQ(mail.body(), c.body);
        EXPECT_EQ(mail.head().size(), c.head);
        EXPECT_EQ(mail.attachmentCount(), 0);
    }
    platform::os::codepage::setAnsiCodePage(codePage);
}

// The sender and the subject are shown on one line as written: no character in them may break
// the line, reorder the text around it or act as a control.
TEST(ReceivedMail, HeaderTextShowsNoControlOrReorderingCharacters)
{
    struct Case
    {
        const char *what;
        QByteArray raw; // as it stands in the header
        QString shown;
    };
    // The UTF-8 bytes of one UTF-16 character, to write raw header text that holds it.
    const auto u8 = [](char16_t c) { return QString(QChar(c)).toUtf8(); };
    std::vector<Case> cases = {
        {"C0 controls and DEL",
         "a\x01"
         "b\x1b"
         "c\x7f"
         "d",
         "a b c d"},
        {"TAB is kept", "a\tb", "a\tb"},
        {"plain text is untouched", "Re: <b>Счёт</b> & co",
         QString::fromUtf8("Re: <b>Счёт</b> & co")},
        {"encoded word", "=?UTF-8?Q?x=E2=80=AEy=C2=85z?=", "x y z"},
        // Not UTF-8: 0x85 is a character of the code page, not a control.
        {"code page byte",
         "a\x85"
         "b",
         QString::fromUtf8("a…b")},
        {"control at the ends is trimmed", u8(0x2066) + "mid" + u8(0x2069), "mid"},
    };
    // A few C1 controls, the line and paragraph separators, and the bidirectional embedding,
    // override and isolate characters; each must show as a space.
    for (char16_t c : {0x80, 0x85, 0x9b, 0x9f, 0x2028, 0x2029, 0x202a, 0x202b, 0x202c, 0x202d,
                       0x202e, 0x2066, 0x2067, 0x2068, 0x2069})
        cases.push_back({"one character", "x" + u8(c) + "y", "x y"});
    const int codePage = platform::os::codepage::ansiCodePage();
    platform::os::codepage::setAnsiCodePage(1251);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.raw.toHex().toStdString());
        // The same raw text goes into both From and Subject, and the full reader and
        // summarizeHeader must show it alike.
        const QByteArray header = "From: " + c.raw + "\r\nSubject: " + c.raw + "\r\n\r\n";
        const ReceivedMail mail(header + "body");
        EXPECT_EQ(mail.from(), c.shown);
        EXPECT_EQ(mail.subject(), c.shown);
        const HeaderSummary summary = summarizeHeader(header);
        EXPECT_EQ(summary.from, c.shown);
        EXPECT_EQ(summary.subject, c.shown);
    }
    platform::os::codepage::setAnsiCodePage(codePage);
}

TEST(ReceivedMail, SummaryReadsTheHeaderAsTheRowDoes)
{
    const QByteArray message = fixture("cp1251_subject.eml");
    // The header up to and including its blank line, the part a TOP reply brings.
    const QByteArray header = message.left(message.indexOf("\r\n\r\n") + 4);
    const HeaderSummary summary = summarizeHeader(header);
    const ReceivedMail mail(message);
    EXPECT_EQ(summary.from, mail.from());
    EXPECT_EQ(summary.subject, mail.subject());
    // Both readings must also decode the code-page subject to the expected text.
    EXPECT_EQ(summary.subject, QString::fromUtf8("Счёт № 42 оплачен"));
}
