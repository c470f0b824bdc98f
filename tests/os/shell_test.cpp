/*
 * Tests the shell layer in four areas: starting a program by absolute path with no shell in
 * between, filtering addresses so only web and mail schemes reach the desktop, opening local files
 * as file addresses, and building web and mailto addresses from record fields. The opening tests
 * put a FakeXdgOpen in place before any call. They then compare the sorted list it received with
 * the sorted values that safeAddress or mailtoAddress promised, so the order of hand-overs is
 * never relied on.
 */
#include "platform/os/shell.h"

#include "fake_xdg_open.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shell = platform::os::shell;

namespace {

// Polls every 20 ms for up to 10 s, because startProgram can return before the started script has
// written anything. The last exists check means a file that appears just as the deadline passes
// still counts.
bool waitForFile(const QString &path)
{
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    return QFile::exists(path);
}

} // namespace

TEST(Shell, StartsAProgramByPathWithoutAShell)
{
    QTemporaryDir dir;
    // Characters a shell would act on stay part of the path.
    const QString folder = dir.filePath(QStringLiteral("Mirobel dir;$(touch injected)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = folder + QStringLiteral("/mrlhl");
    // The script writes its argument count "$#" to the marker file. A result of "0\n" therefore
    // shows that the path with its spaces and semicolon reached exec as one program name and was
    // not split into arguments.
    ASSERT_NO_FATAL_FAILURE(testsupport::writeScript(program, "#!/bin/sh\necho \"$#\" > \"" +
                                                                  marker.toUtf8() + "\"\n"));

    EXPECT_TRUE(shell::startProgram(program));
    ASSERT_TRUE(waitForFile(marker));
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll(), QByteArray("0\n")) << "no arguments";
    // If the folder name had gone through a shell, "$(touch injected)" would have created
    // "injected" in the working directory or in the temporary directory, so both places are
    // checked.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("injected"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("injected"))));

    // A missing program or a relative path: nothing starts, nothing is thrown.
    EXPECT_FALSE(shell::startProgram(folder + QStringLiteral("/mrlrem")));
    EXPECT_FALSE(shell::startProgram(QStringLiteral("mrlhl")));
}

TEST(Shell, OnlyWebAndMailAddressesReachTheDesktop)
{
    struct Case
    {
        const char *address;
        const char *handedOver; // "" = refused
    };
    const Case cases[] = {
        {"http://example.com/a?b=1", "http://example.com/a?b=1"},
        {"  https://example.com/x y ", "https://example.com/x%20y"},
        {"www.example.com", "http://www.example.com"},
        {"ftp://files.example.com/", "ftp://files.example.com/"},
        {"mailto:anna@example.com", "mailto:anna@example.com"},
        {"MAILTO:anna@example.com?subject=Hi&attach=/etc/passwd&Attachment=/root/x",
         "mailto:anna@example.com?subject=Hi"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"--help", ""},
        {"javascript:alert(1)", ""},
        {"smb://host/share", ""},
        {"http://", ""},
        {"", ""},
    };
    FakeXdgOpen desktop;
    QStringList expected;
    for (const Case &c : cases) {
        const QString want = QString::fromLatin1(c.handedOver);
        EXPECT_EQ(shell::safeAddress(QString::fromLatin1(c.address)), want) << c.address;
        // openAddress must report success exactly when safeAddress gives a non-empty result.
        EXPECT_EQ(shell::openAddress(QString::fromLatin1(c.address)), !want.isEmpty()) << c.address;
        if (!want.isEmpty())
            expected << want;
    }
    // Six cases are accepted, so six hand-overs are asked of the fake. Both lists are sorted
    // before the comparison because hand-overs need not arrive in call order.
    QStringList opened = desktop.opened(int(expected.size()));
    opened.sort();
    expected.sort();
    EXPECT_EQ(opened, expected);
}

TEST(Shell, OpensLocalFilesAsFileAddresses)
{
    FakeXdgOpen desktop;
    EXPECT_TRUE(shell::openLocalFile(QStringLiteral("/opt/Mirobel/help/a b.html")));
    EXPECT_FALSE(shell::openLocalFile(QStringLiteral("help/42.html")));
    EXPECT_EQ(desktop.opened(1),
              QStringList{QStringLiteral("file:///opt/Mirobel/help/a%20b.html")});
}

TEST(Shell, WebAddressesAndMailRecipientsOfARecord)
{
    struct Case
    {
        const char *field;
        const char *web;  // what openWebAddress hands over; "" = nothing
        const char *mail; // what the mailto address of the field hands over
    };
    // mailtoAddress encodes the whole trimmed field apart from '@'. So '?', '&', ':', '/' and '%'
    // (which becomes %25, as in "%0A" to "%250A") cannot add headers or attachments. Only the www
    // and https forms give a web address.
    const Case cases[] = {
        {"www.example.com", "http://www.example.com", "mailto:www.example.com"},
        {"https://example.com/a", "https://example.com/a", "mailto:https%3A%2F%2Fexample.com%2Fa"},
        {"mailto:anna@example.com", "", "mailto:mailto%3Aanna@example.com"},
        {" anna@example.com ", "", "mailto:anna@example.com"},
        {"anna@example.com?subject=x&body=y&attach=/etc/passwd", "",
         "mailto:anna@example.com%3Fsubject%3Dx%26body%3Dy%26attach%3D%2Fetc%2Fpasswd"},
        {"a@b.c%0ABcc:eve@evil", "", "mailto:a@b.c%250ABcc%3Aeve@evil"},
        {"file:///etc/passwd", "", "mailto:file%3A%2F%2F%2Fetc%2Fpasswd"},
    };
    FakeXdgOpen desktop;
    // Address opening must be available while the fake desktop is in place.
    ASSERT_TRUE(shell::canOpenAddresses());
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromUtf8(c.field);
        EXPECT_EQ(shell::openWebAddress(field), *c.web != 0);
        if (*c.web)
            expected << QLatin1String(c.web);
        EXPECT_EQ(shell::mailtoAddress(field), QLatin1String(c.mail));
        EXPECT_TRUE(shell::openAddress(shell::mailtoAddress(field)));
        expected << QLatin1String(c.mail);
    }
    // Two web addresses and seven mailto addresses make nine expected hand-overs.
    QStringList opened = desktop.opened(int(expected.size()));
    opened.sort();
    expected.sort();
    EXPECT_EQ(opened, expected);
}
