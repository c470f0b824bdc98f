/*
 * Checks that termination signals become terminationRequested emissions on the event loop, in the
 * order they were raised. It also checks, in the signals_helper process, that a first signal whose
 * close is refused leaves the program running, while a second one ends it normally with exit code
 * 0.
 */
#include "platform/os/signals.h"

#include "tests/support/process.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using platform::os::TerminationSignals;
using namespace testsupport;

TEST(TerminationSignals, EachSignalArrivesOnTheEventLoop)
{
    QSignalSpy spy(&TerminationSignals::instance(), &TerminationSignals::terminationRequested);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ASSERT_EQ(::raise(number), 0);
    // Nothing is emitted inside the handler: only once the loop reads the pipe.
    EXPECT_EQ(spy.count(), 0);
    // A single wait can return after only one or two emissions, so waiting repeats until all three
    // have arrived.
    while (spy.count() < 3)
        ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy[0][0].toInt(), SIGTERM);
    EXPECT_EQ(spy[1][0].toInt(), SIGINT);
    EXPECT_EQ(spy[2][0].toInt(), SIGHUP);
}

TEST(TerminationSignals, RefusedCloseKeepsTheProgramThenItEndsCleanly)
{
    ProcessSandbox sandbox;
    QProcess process;
    sandbox.start(process, helperPath("signals_helper"));
    // The signal is sent only once the helper has its handler for SIGTERM; before that, the
    // default action would end it at once.
    ASSERT_TRUE(waitForSignalHandler(process, SIGTERM));

    sendSignal(process, SIGTERM);
    ASSERT_TRUE(process.waitForReadyRead(30000));
    EXPECT_EQ(process.readLine(), "close 1\n");
    // 300 ms without finishing is taken as proof that the refused close kept the program alive.
    EXPECT_FALSE(process.waitForFinished(300)) << "ended although its window refused to close";

    sendSignal(process, SIGHUP);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.readAll(), "close 2\n");
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}
