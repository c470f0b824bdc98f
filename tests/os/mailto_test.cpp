// The hand-off to the mail program, against stand-in xdg-email programs on PATH.
#include "platform/os/mailto.h"
#include "tests/support/files.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Puts a script named xdg-email in a temporary folder first on PATH; TearDown restores the PATH
// read when the fixture was built.
class MailTo : public ::testing::Test
{
protected:
    void TearDown() override { qputenv("PATH", oldPath); }
    // A stand-in that logs its arguments one a line and ends with the code.
    void install(int exitCode)
    {
        // printf '[%s]\n' "$@" writes each argument bracketed on its own line, so a path split
        // into words would show as several lines.
        testsupport::writeScript(dir.filePath("xdg-email"),
                                 "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > \"" +
                                     dir.filePath("log").toUtf8() + "\"\nexit " +
                                     QByteArray::number(exitCode) + "\n");
        qputenv("PATH", dir.path().toUtf8() + ':' + oldPath);
    }
    // sendAttachment answers through a callback; qWaitFor runs the event loop for up to 10 s, and
    // an empty optional means no answer came.
    std::optional<bool> send(const QString &path)
    {
        std::optional<bool> result;
        QObject context;
        platform::os::mailto::sendAttachment(path, &context, [&](bool sent) { result = sent; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        return result;
    }

    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");
};

TEST_F(MailTo, AttachesThePathAsOneArgumentAndReportsTheExitCode)
{
    install(0);
    // Spaces, quotes, & and $ would be split or expanded if the path passed through a shell.
    const QString odd = "/tmp/a dir/it's \"x\" & $HOME.rtf";
    EXPECT_EQ(send(odd), true);
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(dir.filePath("log"))),
              "[--attach]\n[" + odd + "]\n");
    install(3);
    EXPECT_EQ(send("/tmp/x.rtf"), false);
}

TEST_F(MailTo, AMissingProgramFailsAndADestroyedContextHearsNothing)
{
    // PATH holds only the empty temporary folder, so xdg-email cannot be found and the answer is
    // false.
    qputenv("PATH", dir.path().toUtf8());
    EXPECT_EQ(send("/tmp/x.rtf"), false);

    install(0);
    bool called = false;
    {
        QObject context;
        platform::os::mailto::sendAttachment("/tmp/x.rtf", &context, [&](bool) { called = true; });
    }
    // The context is already destroyed; the wait lets the finished program be reported, and the
    // callback must not run.
    QTest::qWait(300);
    EXPECT_FALSE(called);
}

} // namespace
