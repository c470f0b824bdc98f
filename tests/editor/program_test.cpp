// The real penvora, offscreen, each run in a sandbox of its own: the key made at the first
// start, the documents of the command line in the recent list after SIGTERM, and two instances
// sharing the key.
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

namespace {

// Each test gets a fresh ProcessSandbox, whose registry file values() reads; the editor runs from
// the sandbox's work folder, so relative command-line paths resolve there.
class ProgramTest : public ::testing::Test
{
protected:
    QString work() const { return sandbox.path() + "/work"; }

    void startEditor(QProcess &process, const QStringList &arguments)
    {
        QDir().mkpath(work());
        process.setWorkingDirectory(work());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sandbox.start(process, programPath("penvora"), arguments);
        // The handler must be in place before any SIGTERM is sent, or the signal would end the
        // editor without the exit that stores its settings.
        ASSERT_TRUE(waitForSignalHandler(process, SIGTERM));
        // The command line opens once the event loop runs.
        QTest::qWait(500);
    }
    void endEditor(QProcess &process)
    {
        // SIGTERM must end the editor normally with code 0, the way its settings get written.
        sendSignal(process, SIGTERM);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
    // The registry file's value lines.
    QStringList values() const
    {
        QStringList lines;
        // In the registry file, lines that start with a quote are values; key headers and blank
        // lines are left out.
        for (const QString &line : QString::fromUtf8(readFile(sandbox.registryFile())).split('\n'))
            if (line.startsWith('"'))
                lines << line.trimmed();
        return lines;
    }

    ProcessSandbox sandbox;
};

TEST_F(ProgramTest, FirstStartWritesTheFiveValuesAndTheEndWritesTheEmptyList)
{
    QProcess editor;
    startEditor(editor, {});
    // The dwords are hex: 14 is 20, 258 is 600, 190 is 400, the same defaults the in-process tests
    // see.
    EXPECT_EQ(values(), QStringList({"\"WinState\"=dword:00000000", "\"WinL\"=dword:00000014",
                                     "\"WinT\"=dword:00000014", "\"WinW\"=dword:00000258",
                                     "\"WinH\"=dword:00000190"}));
    endEditor(editor);
    // The recent subkey is written at the end even with no items.
    EXPECT_TRUE(QString::fromUtf8(readFile(sandbox.registryFile()))
                    .contains("[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel\\Penvora"
                              "\\RecentFiles]"));
}

TEST_F(ProgramTest, CommandLineDocumentsReachTheRecentListAsAbsolutePaths)
{
    QDir().mkpath(work());
    writeFile(work() + "/a.rtf", "{\\rtf1 A\\par}");
    writeFile(work() + "/b.txt", "B");
    QProcess editor;
    // Relative names; b.txt, opened last, becomes Item_0, and both are stored as absolute paths
    // under the work folder.
    startEditor(editor, {"a.rtf", "b.txt"});
    endEditor(editor);
    const QStringList lines = values();
    EXPECT_TRUE(lines.contains("\"Item_0\"=\"" + work() + "/b.txt\""))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("\"Item_1\"=\"" + work() + "/a.rtf\""));
}

TEST_F(ProgramTest, OfTwoInstancesTheOneThatEndsLastWins)
{
    QDir().mkpath(work());
    writeFile(work() + "/first.rtf", "");
    writeFile(work() + "/second.rtf", "");
    QProcess first, second;
    startEditor(first, {"first.rtf"});
    startEditor(second, {"second.rtf"});
    // The first instance ends last and its list replaces the second's entirely.
    endEditor(second);
    endEditor(first);
    const QStringList lines = values();
    EXPECT_TRUE(lines.contains("\"Item_0\"=\"" + work() + "/first.rtf\""));
    EXPECT_FALSE(lines.join('\n').contains("second.rtf"));
}

} // namespace
