/*
 * Checks NamedMutex against copies of itself in mutex_helper processes, which print their result
 * and hold an owned mutex while their stdin stays open. Each test points XDG_RUNTIME_DIR at a
 * fresh temporary folder and uses a UUID-suffixed name, and TearDown puts the old value back.
 * startHelper leaves a holder running; helperResult closes stdin so the helper releases the mutex
 * and ends before its answer is used.
 */
#include "platform/os/mutex.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <gtest/gtest.h>

using platform::os::NamedMutex;
using Result = NamedMutex::Result;

namespace {

class MutexTest : public ::testing::Test
{
protected:
    QTemporaryDir runtime;
    // Read when the fixture is built, before SetUp overwrites the variable.
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QString name = QStringLiteral("MRL_MUTEX_") + QUuid::createUuid().toString(QUuid::Id128);

    void SetUp() override { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    // Starts the helper for the mutex; returns its first line of output.
    static QString
    startHelper(QProcess &p, const QString &mutexName,
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIROBEL_TEST_BIN_DIR "/mutex_helper"), {mutexName});
        // Returns a marker instead of asserting, so callers comparing against an expected line
        // print what went wrong.
        if (!p.waitForStarted(10000))
            return QStringLiteral("(not started)");
        while (!p.canReadLine())
            if (!p.waitForReadyRead(10000))
                return QStringLiteral("(no answer)");
        return QString::fromLatin1(p.readLine()).trimmed();
    }
    static QString
    helperResult(const QString &mutexName,
                 const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        const QString line = startHelper(p, mutexName, env);
        // Closing stdin ends the helper's read loop, so a helper that got the mutex lets it go
        // before the next check.
        p.closeWriteChannel();
        p.waitForFinished(10000);
        return line;
    }
};

} // namespace

TEST_F(MutexTest, SecondInstanceIsShutOutUntilTheHolderEnds)
{
    QProcess holder;
    ASSERT_EQ(startHelper(holder, name), QStringLiteral("created"));
    {
        NamedMutex mine(name);
        EXPECT_EQ(mine.result(), Result::AlreadyExists);
        EXPECT_FALSE(mine.owned());
    }
    EXPECT_EQ(helperResult(name), QStringLiteral("exists"));
    EXPECT_EQ(helperResult(name + QStringLiteral("_OTHER")), QStringLiteral("created"))
        << "another name is another mutex";

    // A holder killed outright leaves nothing behind that blocks the next start.
    ::kill(pid_t(holder.processId()), SIGKILL);
    // After SIGKILL the holder runs no cleanup, so the Created below shows the lock goes away with
    // the process itself.
    ASSERT_TRUE(holder.waitForFinished(10000));
    NamedMutex mine(name);
    ASSERT_EQ(mine.result(), Result::Created);
    EXPECT_EQ(helperResult(name), QStringLiteral("exists"));
}

TEST_F(MutexTest, ReleasedOnDestructionAndNotInheritedByChildren)
{
    QProcess child;
    {
        NamedMutex mine(name);
        ASSERT_EQ(mine.result(), Result::Created);
        // A program started while the mutex is held must not keep it alive.
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        // If the child had inherited the lock, it would outlive the destructor and the check below
        // would print "exists".
        ASSERT_TRUE(child.waitForStarted());
    }
    EXPECT_EQ(helperResult(name), QStringLiteral("created"));
    child.kill();
    child.waitForFinished();
}

TEST_F(MutexTest, FallsBackWithoutRuntimeDirAndReportsFailure)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // With no XDG_RUNTIME_DIR the lock goes under TMPDIR; both helpers get the same env, so they
    // meet at the same lock.
    env.insert(QStringLiteral("TMPDIR"), runtime.path());
    QProcess holder;
    ASSERT_EQ(startHelper(holder, name, env), QStringLiteral("created"));
    EXPECT_EQ(helperResult(name, env), QStringLiteral("exists"));
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(helperResult(name, env), QStringLiteral("created"));

    // No folder can be made for the lock (its parent is a file): a distinct result.
    QFile blocker(runtime.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A TMPDIR below a regular file cannot be created, so the helper reports "failed".
    env.insert(QStringLiteral("TMPDIR"), blocker.fileName() + QStringLiteral("/tmp"));
    EXPECT_EQ(helperResult(name, env), QStringLiteral("failed"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), blocker.fileName());
    // Now neither XDG_RUNTIME_DIR nor TMPDIR can hold the lock.
    EXPECT_EQ(helperResult(name, env), QStringLiteral("failed"));
}

TEST_F(MutexTest, AMutexThatCannotBeMadeSaysWhy)
{
    QFile blocker(runtime.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray oldTemp = qgetenv("TMPDIR");
    struct Case
    {
        const char *what;
        QString runtimeDir;
        const char *says;
    };
    // lockFilePath is taken while XDG_RUNTIME_DIR is still the fixture folder, so the second case
    // finds the link at its own lock path.
    const Case cases[] = {
        {"no runtime folder", blocker.fileName(), "no folder for the lock"},
        {"the lock path is a symbolic link", runtime.path(), "is a symbolic link"},
    };
    // The link points at a file another user could own: it must not be followed.
    ASSERT_TRUE(QFile::link(blocker.fileName(), NamedMutex::lockFilePath(name)));
    // TMPDIR is made unusable so neither case can succeed through it.
    qputenv("TMPDIR", (blocker.fileName() + QStringLiteral("/tmp")).toUtf8());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("XDG_RUNTIME_DIR", c.runtimeDir.toUtf8());
        NamedMutex mine(name);
        EXPECT_EQ(mine.result(), Result::Failed);
        EXPECT_TRUE(mine.errorString().contains(QLatin1String(c.says)))
            << mine.errorString().toStdString();
    }
    // A null value means TMPDIR was unset, so it is unset again rather than set empty.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    // The loop leaves XDG_RUNTIME_DIR on the fixture folder, so another name succeeds there and
    // errorString stays empty on success.
    NamedMutex other(name + QStringLiteral("_OTHER"));
    EXPECT_EQ(other.result(), Result::Created);
    EXPECT_TRUE(other.errorString().isEmpty());
}
