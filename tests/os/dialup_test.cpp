// Dial-up links on a tree of the test's own: the ppp interfaces in number order, and the hang-up
// of the last link, which sends SIGTERM to its pppd only (real child processes named pppd).
#include "platform/os/dialup.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::os;
using testsupport::writeFile;

namespace {

// Points the dial-up code at a temporary tree: net holds one folder per interface, run holds
// per-interface pid files, and the real /proc is kept so the process behind a pid can be examined.
class DialupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath("net");
        QDir(dir.path()).mkpath("run");
        // setDialupRoots returns the roots in force before, which TearDown restores for later
        // tests.
        previous = setDialupRoots({dir.filePath("net"), dir.filePath("run"), "/proc"});
        // A shell under the name pppd that says how it ended.
        ASSERT_TRUE(QFile::copy("/bin/sh", dir.filePath("pppd")));
    }
    void TearDown() override
    {
        setDialupRoots(previous);
        // Every child started by startChild is killed and freed here, including ones the test
        // already saw end.
        for (QProcess *p : children) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    }

    void addInterface(const QString &name) { QDir(dir.filePath("net")).mkpath(name); }
    void writePidFile(const QString &interface, const QByteArray &text)
    {
        writeFile(dir.filePath("run/" + interface + ".pid"), text);
    }

    // A running child; `program` is the copied shell "pppd" or /bin/sh itself.
    QProcess *startChild(const QString &program)
    {
        auto *p = new QProcess;
        children << p;
        // The trap makes SIGTERM print "TERM" and exit with 7, which sets it apart from the kill
        // in TearDown.
        p->start(program, {"-c", "trap 'echo TERM; exit 7' TERM; echo up; while :; do sleep "
                                 "0.05; done"});
        // Waiting for "up" ensures the trap is installed before any signal can be sent.
        EXPECT_TRUE(p->waitForReadyRead(10000));
        EXPECT_EQ(p->readLine().trimmed(), "up");
        return p;
    }

    static QStringList names(const QList<DialupLink> &links)
    {
        QStringList out;
        for (const DialupLink &l : links)
            out << l.interface;
        return out;
    }

    QTemporaryDir dir;
    DialupRoots previous;
    QList<QProcess *> children;
};

} // namespace

TEST_F(DialupTest, LinksAreThePppInterfacesInNumberOrder)
{
    EXPECT_TRUE(activeDialupLinks().isEmpty());
    EXPECT_FALSE(hangUpLastDialupLink()) << "nothing to hang up";
    // Only "ppp" followed by digits counts, so eth0, lo, pppoe, ppp1x and wppp3 are skipped; order
    // is numeric, so ppp10 comes after ppp2.
    for (const char *name : {"ppp10", "eth0", "ppp2", "lo", "ppp0", "pppoe", "ppp1x", "wppp3"})
        addInterface(name);
    const QList<DialupLink> links = activeDialupLinks();
    EXPECT_EQ(names(links), QStringList({"ppp0", "ppp2", "ppp10"}));
    EXPECT_EQ(links.last().number, 10);
}

TEST_F(DialupTest, HangingUpTheLastLinkEndsItsPppdOnly)
{
    QProcess *first = startChild(dir.filePath("pppd"));
    QProcess *second = startChild(dir.filePath("pppd"));
    addInterface("ppp0");
    addInterface("ppp1");
    // Pid files hold the decimal pid followed by a newline.
    writePidFile("ppp0", QByteArray::number(first->processId()) + "\n");
    writePidFile("ppp1", QByteArray::number(second->processId()) + "\n");

    EXPECT_TRUE(hangUpLastDialupLink());
    // Only ppp1, the highest number, must end, and with code 7, proving it received SIGTERM.
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 7);
    EXPECT_EQ(second->readAllStandardOutput().trimmed(), "TERM");
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(DialupTest, NoSignalWithoutAPppdBehindThePidFile)
{
    // Started directly, the shell is alive but its process name is not pppd.
    QProcess *shell = startChild("/bin/sh"); // alive, but not a pppd
    addInterface("ppp0");
    // Every text must be refused, from a real pid of a non-pppd to empty, non-numeric, negative,
    // trailing junk and out of range values.
    const QByteArray texts[] = {
        QByteArray::number(shell->processId()),       "",           "pppd", "-1", "1",
        QByteArray::number(shell->processId()) + "x", "99999999999"};
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        writePidFile("ppp0", text);
        EXPECT_FALSE(hangUpLastDialupLink());
    }
    QFile::remove(dir.filePath("run/ppp0.pid"));
    EXPECT_FALSE(hangUpLastDialupLink()) << "no pid file";
    // After every refused attempt the shell is still running, so none of them sent it a signal.
    EXPECT_FALSE(shell->waitForFinished(300));
    EXPECT_EQ(shell->state(), QProcess::Running);
}
