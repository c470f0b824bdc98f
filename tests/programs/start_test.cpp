// Each of the four programs starts from the program folder, keeps running with its window up
// and ends cleanly when the session asks it to.
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace testsupport;

class ProgramStart : public ::testing::TestWithParam<const char *>
{};

TEST_P(ProgramStart, RunsUntilTerminatedThenEndsCleanly)
{
    ProcessSandbox sandbox;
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
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart,
                         ::testing::Values("mirobel", "mrlhl", "penvora", "mrlsynch"));
