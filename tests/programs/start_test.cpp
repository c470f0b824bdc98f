// Each of the four programs starts from the program folder, keeps running with its window up
// and ends cleanly when the session asks it to.
#include "platform/registry/registry.h"
#include "tests/support/process.h"
#include "tests/support/tempfolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

class ProgramStart : public ::testing::TestWithParam<const char *>
{};

TEST_P(ProgramStart, RunsUntilTerminatedThenEndsCleanly)
{
    ProcessSandbox sandbox;
    // The main program writes its tables at close: give it a base folder of its own, so the
    // staged program folder is never touched by a test.
    TempBaseFolder base;
    const QDir tables(MIROBEL_SOURCE_DIR "/resources/data");
    for (const QString &name : tables.entryList({"*.dat"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(tables.filePath(name), base.dataPath(name)));
    platform::registry::Registry registry(sandbox.registryFile());
    ASSERT_TRUE(registry.openKey("\\Software\\Corvane Software\\Mirobel", true));
    registry.writeString("Path", base.path());

    QProcess process;
    sandbox.start(process, programPath(GetParam()));
    // The handler is installed once the main window is shown.
    ASSERT_TRUE(waitForSignalHandler(process, SIGTERM)) << process.readAllStandardError().data();
    EXPECT_FALSE(process.waitForFinished(500)) << "ended on its own";

    sendSignal(process, SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    if (QByteArray(GetParam()) == "mirobel") {
        EXPECT_TRUE(QFile::exists(base.dataPath("contacts.fld"))) << "closed without saving";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart,
                         ::testing::Values("mirobel", "mrlhl", "penvora", "mrlsynch"));
