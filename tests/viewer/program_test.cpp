// The real mrlhl, offscreen (so with its window shown: there is no notification area), copied
// into a base folder of its own with a registry file, runtime folder and session bus of its
// own: rereading after the real main program ends, one instance, the base folder it reads, and
// a reload that fails. Reads of Data/ are watched with inotify.
#include "tests/mirobel/mirobelfixture.h"
#include "tests/support/process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace testsupport;
using namespace mirobeltest;

namespace {

// Opens and closes of the files in one folder, as inotify reports them.
class FolderWatch
{
public:
    FolderWatch(const QString &folder, uint32_t mask)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask), 0);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // Each event as "<event> <file name>", in order, gathered until `done` holds for them or
    // the time runs out.
    QStringList collect(int timeoutMs, const std::function<bool(const QStringList &)> &done = {})
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!(done && done(m_events)) && !deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 100))) <= 0)
                continue;
            alignas(inotify_event) char buffer[4096];
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->mask & IN_OPEN)
                    m_events << "open " + name;
                if (event->mask & IN_CLOSE_NOWRITE)
                    m_events << "read " + name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_events;
    }

private:
    int m_fd;
    QStringList m_events;
};

class ViewerProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(base()));
        ASSERT_TRUE(QFile::copy(programPath("mrlhl"), base() + "/mrlhl"));
        stageTables(base());
    }

    QString base() const { return sandbox.path() + "/base"; }
    QString data(const char *name) const { return mirobel::tables::dataFilePath(base(), name); }

    QProcessEnvironment environment() const { return sessionEnvironment(sandbox, bus.address()); }

    // Started from its copy in the base folder; returns once the event loop is up.
    void start(QProcess &process, const QString &program)
    {
        process.setProcessEnvironment(environment());
        process.start(base() + "/" + program);
        ASSERT_TRUE(process.waitForStarted(30000));
        ASSERT_TRUE(waitForSignalHandler(process, SIGTERM))
            << program.toStdString() << ": " << process.readAllStandardError().data();
    }

    static void stop(QProcess &process)
    {
        sendSignal(process, SIGTERM);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    // Standard error gathered until it holds the text or the time runs out.
    static QByteArray errorsUntil(QProcess &process, const QByteArray &text, int timeoutMs)
    {
        QByteArray err;
        QDeadlineTimer deadline(timeoutMs);
        while (!err.contains(text) && !deadline.hasExpired() &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
        return err + process.readAllStandardError();
    }

    // Every file of a Data/ folder with its contents.
    static QMap<QString, QByteArray> files(const QString &folder)
    {
        QMap<QString, QByteArray> contents;
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
            contents.insert(info.fileName(), readFile(info.filePath()));
        return contents;
    }

    ProcessSandbox sandbox;
    PrivateBus bus;
};

} // namespace

// The main program ends, writing both calendar files and broadcasting: the viewer reads the
// to-do list, then the schedule, once each, and runs on.
TEST_F(ViewerProgramTest, RereadsBothFilesOnceWhenTheMainProgramEnds)
{
    ASSERT_TRUE(QFile::copy(programPath("mirobel"), base() + "/mirobel"));
    QProcess mirobel, viewer;
    start(mirobel, "mirobel");
    start(viewer, "mrlhl");

    FolderWatch watch(base() + "/Data", IN_CLOSE_NOWRITE);
    stop(mirobel);
    auto calendarReads = [](const QStringList &events) {
        return events.filter(QRegularExpression("^read c(todo|sched)\\.dat$"));
    };
    watch.collect(10000,
                  [&](const QStringList &events) { return calendarReads(events).size() >= 2; });
    const QStringList reads = calendarReads(watch.collect(500));
    EXPECT_EQ(reads, QStringList({"read ctodo.dat", "read csched.dat"}));
    EXPECT_EQ(viewer.state(), QProcess::Running);
    stop(viewer);
}

TEST_F(ViewerProgramTest, SecondInstanceEndsAtOnceAndNothingIsWritten)
{
    const QMap<QString, QByteArray> before = files(base() + "/Data");
    QProcess first;
    start(first, "mrlhl");

    const RunResult second = runProgram(base() + "/mrlhl", {}, environment(), 10000);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.err, QByteArray());
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);

    EXPECT_EQ(files(base() + "/Data"), before);
    EXPECT_FALSE(QFile::exists(sandbox.registryFile())) << "the settings file was made";
}

// A lock that cannot be made is no second instance: the viewer says why and fails.
TEST_F(ViewerProgramTest, ALockThatCannotBeMadeEndsTheStartWithTheReason)
{
    writeFile(base() + "/file", "");
    QProcessEnvironment env = environment();
    env.insert("XDG_RUNTIME_DIR", base() + "/file");
    env.insert("TMPDIR", base() + "/file/tmp"); // no fallback folder either
    const RunResult run = runProgram(base() + "/mrlhl", {}, env, 10000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("single-instance lock")) << run.err.constData();
    EXPECT_FALSE(QFile::exists(sandbox.registryFile())) << "the settings file was made";
}

// Where the tables are read from, told by the error for the missing to-do file.
struct BaseFolderCase
{
    const char *name;
    enum
    {
        NoKey,
        EmptyPath,
        OtherFolder,
        DamagedRegistry
    } setting;

    friend void PrintTo(const BaseFolderCase &c, std::ostream *os) { *os << c.name; }
};

class ViewerBaseFolderTest : public ViewerProgramTest,
                             public ::testing::WithParamInterface<BaseFolderCase>
{};

TEST_P(ViewerBaseFolderTest, ReadsTheBaseFolderOfPathElseItsOwn)
{
    QString expected = base();
    switch (GetParam().setting) {
    case BaseFolderCase::NoKey:
        break;
    case BaseFolderCase::EmptyPath:
        writeSettings([](platform::registry::Registry &r) { r.writeString("Path", ""); },
                      sandbox.registryFile());
        break;
    case BaseFolderCase::OtherFolder:
        expected = sandbox.path() + "/other";
        ASSERT_TRUE(QDir().mkpath(expected + "/Data"));
        ASSERT_TRUE(QFile::copy(data("csched.dat"), expected + "/Data/csched.dat"));
        writeSettings([&](platform::registry::Registry &r) { r.writeString("Path", expected); },
                      sandbox.registryFile());
        break;
    case BaseFolderCase::DamagedRegistry: {
        static const char damaged[] = "\xff\xfe[HKEY_LOCAL\0\"Path\"=\"/nowhere";
        writeFile(sandbox.registryFile(), QByteArray(damaged, sizeof damaged - 1));
        break;
    }
    }
    if (GetParam().setting != BaseFolderCase::OtherFolder) {
        ASSERT_TRUE(QFile::remove(data("ctodo.dat")));
    }
    const QByteArray settingsBefore = readFile(sandbox.registryFile());
    const QMap<QString, QByteArray> before = files(expected + "/Data");

    QProcess viewer;
    viewer.setProcessEnvironment(environment());
    viewer.start(base() + "/mrlhl");
    ASSERT_TRUE(viewer.waitForStarted(30000));
    // The error box stays up until answered; its text also goes to standard error.
    const QByteArray text = "Cannot open file " + QFile::encodeName(expected) + "/Data/ctodo.dat";
    const QByteArray err = errorsUntil(viewer, text, 30000);
    EXPECT_TRUE(err.contains(text)) << err.constData();
    EXPECT_FALSE(waitForSignalHandler(viewer, SIGTERM, 300)) << "started regardless";
    viewer.kill();
    viewer.waitForFinished(10000);

    EXPECT_EQ(files(expected + "/Data"), before);
    EXPECT_EQ(readFile(sandbox.registryFile()), settingsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ViewerBaseFolderTest,
    ::testing::Values(BaseFolderCase{"NoKey", BaseFolderCase::NoKey},
                      BaseFolderCase{"EmptyPath", BaseFolderCase::EmptyPath},
                      BaseFolderCase{"OtherFolder", BaseFolderCase::OtherFolder},
                      BaseFolderCase{"DamagedRegistry", BaseFolderCase::DamagedRegistry}),
    [](const ::testing::TestParamInfo<BaseFolderCase> &info) { return info.param.name; });

// Three updates while the to-do file is gone: one error, shown until answered, and the
// schedule never opened; the program lives on and still ends cleanly.
TEST_F(ViewerProgramTest, FailedReloadShowsOneErrorAndGoesOn)
{
    QProcess viewer;
    start(viewer, "mrlhl");
    FolderWatch watch(base() + "/Data", IN_OPEN);
    ASSERT_TRUE(QFile::remove(data("ctodo.dat")));
    for (int i = 0; i < 3; ++i) {
        const RunResult post = runProgram(helperPath("broadcast_helper"), {"post", "MRL_UPNOTIFY"},
                                          environment(), 10000);
        ASSERT_EQ(post.out.trimmed(), "posted");
    }
    const QByteArray text = "Cannot open file " + data("ctodo.dat").toUtf8();
    QByteArray err = errorsUntil(viewer, text, 10000);
    QThread::msleep(500);
    err += viewer.readAllStandardError();
    EXPECT_EQ(err.count(text), 1) << err.constData();
    EXPECT_FALSE(watch.collect(100).contains("open csched.dat"));
    EXPECT_EQ(viewer.state(), QProcess::Running);
    stop(viewer);
}
