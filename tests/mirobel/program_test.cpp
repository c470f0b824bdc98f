// The real mirobel, offscreen, each run with a base folder, registry file, runtime folder and
// session bus of its own: one instance, the key made at the first start, the close sequence on
// SIGTERM with its broadcast, and a start-up that fails on a missing table.
#include "mirobel/encryptit.h"
#include "tests/mirobel/mirobelfixture.h"
#include "tests/support/process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

using namespace testsupport;
using namespace mirobeltest;

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program runs from a copy in the base folder: an empty "Path" means its own folder.
        program = sandbox.path() + "/base/mirobel";
        ASSERT_TRUE(QDir().mkpath(sandbox.path() + "/base"));
        ASSERT_TRUE(QFile::copy(programPath("mirobel"), program));
        stageTables(base());
    }

    QString base() const { return sandbox.path() + "/base"; }
    QString data(const char *name) const { return mirobel::tables::dataFilePath(base(), name); }

    QProcessEnvironment environment() const { return sessionEnvironment(sandbox, bus.address()); }

    void startProgram(QProcess &process)
    {
        process.setProcessEnvironment(environment());
        process.start(program);
        ASSERT_TRUE(process.waitForStarted(30000));
    }

    // The registry file's value lines.
    QStringList values() const
    {
        QStringList lines;
        for (const QString &line : QString::fromUtf8(readFile(sandbox.registryFile())).split('\n'))
            if (line.startsWith('"'))
                lines << line.trimmed();
        return lines;
    }

    // Every file of Data/ with its contents.
    QMap<QString, QByteArray> dataFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QFileInfo &info : QDir(base() + "/Data").entryInfoList(QDir::Files))
            files.insert(info.fileName(), readFile(info.filePath()));
        return files;
    }

    ProcessSandbox sandbox;
    PrivateBus bus;
    QString program;
};

TEST_F(ProgramTest, FirstStartCreatesTheKeyAndSigtermWritesEverythingAndBroadcasts)
{
    QProcess listener;
    listener.setProcessEnvironment(environment());
    listener.start(helperPath("upnotify_helper"));
    ASSERT_TRUE(listener.waitForReadyRead(30000));
    ASSERT_EQ(listener.readLine().trimmed(), "ready");

    QProcess mirobel;
    startProgram(mirobel);
    ASSERT_TRUE(waitForSignalHandler(mirobel, SIGTERM)) << mirobel.readAllStandardError().data();
    const QStringList created = values();
    EXPECT_EQ(created.size(), 70);
    EXPECT_TRUE(created.contains("\"Path\"=\"\""));
    EXPECT_TRUE(created.contains("\"MinimizeToTray\"=dword:00000000"));
    EXPECT_FALSE(QFile::exists(data("contacts.fld")));

    sendSignal(mirobel, SIGTERM);
    ASSERT_TRUE(mirobel.waitForFinished(30000));
    EXPECT_EQ(mirobel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(mirobel.exitCode(), 0);

    for (const auto &table : mirobel::tables::all())
        EXPECT_TRUE(readFile(data(table.fileName)).startsWith("\x96\x19\xE0\xBD"))
            << table.fileName;
    EXPECT_EQ(readFile(data("contacts.fld")), "All\r\n");
    EXPECT_EQ(readFile(data("notes.fld")), "All\r\n");
    const QStringList saved = values();
    EXPECT_EQ(saved.size(), 70); // no password among them
    EXPECT_TRUE(saved.contains("\"CWinState\"=dword:00000000"));

    ASSERT_TRUE(listener.waitForFinished(30000));
    EXPECT_EQ(listener.readAll().trimmed(), "MRL_UPNOTIFY");
}

// Interrupt and hang-up end the program as the session's end request does: through the close.
class ProgramSignalTest : public ProgramTest, public ::testing::WithParamInterface<int>
{};

TEST_P(ProgramSignalTest, EndsThroughTheCloseSequence)
{
    QProcess mirobel;
    startProgram(mirobel);
    ASSERT_TRUE(waitForSignalHandler(mirobel, GetParam()));
    sendSignal(mirobel, GetParam());
    ASSERT_TRUE(mirobel.waitForFinished(30000));
    EXPECT_EQ(mirobel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(mirobel.exitCode(), 0);
    EXPECT_EQ(readFile(data("notes.fld")), "All\r\n");
    EXPECT_TRUE(values().contains("\"MWinState\"=dword:00000000"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest, ::testing::Values(SIGINT, SIGHUP));

TEST_F(ProgramTest, SecondStartEndsAtOnceAndChangesNothing)
{
    QProcess first;
    startProgram(first);
    ASSERT_TRUE(waitForSignalHandler(first, SIGTERM));
    const QMap<QString, QByteArray> filesBefore = dataFiles();
    const QByteArray settingsBefore = readFile(sandbox.registryFile());

    const RunResult second = runProgram(program, {}, environment(), 30000);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.err, QByteArray()) << "silently";
    EXPECT_EQ(dataFiles(), filesBefore);
    EXPECT_EQ(readFile(sandbox.registryFile()), settingsBefore);
    EXPECT_EQ(first.state(), QProcess::Running);

    sendSignal(first, SIGTERM);
    EXPECT_TRUE(first.waitForFinished(30000));
}

// Copies that saves killed before their rename left: ours older than the program go at its
// start; a user's copies and what is not ours stay.
TEST_F(ProgramTest, StartRemovesStaleTemporariesOfTablesFolderFilesAndSettings)
{
    const QString settings = sandbox.registryFile();
    struct Case
    {
        QString file;
        int age; // seconds from now
        bool removed;
    };
    const Case cases[] = {
        {data("contacts.dat") + ".mrltmp-LqVEKT", -3600, true},
        {data("mail.dat") + ".mrltmp-0aZ9xy", -3600, true},
        {data("notes.fld") + ".mrltmp-AbCdEf", -3600, true},
        {settings + ".mrltmp-Qw3rty", -3600, true},
        {data("contacts.dat") + ".backup", -3600, false},
        {data("contacts.dat") + ".mrltmp-Newer1", 3600, false},
        {data("other.dat") + ".mrltmp-LqVEKT", -3600, false},
    };
    for (const auto &c : cases) {
        writeFile(c.file, "copy");
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) + c.age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(c.file).constData(), times, 0), 0);
    }
    QProcess mirobel;
    startProgram(mirobel);
    ASSERT_TRUE(waitForSignalHandler(mirobel, SIGTERM)) << mirobel.readAllStandardError().data();
    for (const auto &c : cases)
        EXPECT_EQ(QFile::exists(c.file), !c.removed) << c.file.toStdString();
    sendSignal(mirobel, SIGTERM);
    EXPECT_TRUE(mirobel.waitForFinished(30000));
}

// A lock that cannot be made is no second instance: the program says why and fails, and
// touches nothing.
TEST_F(ProgramTest, ALockThatCannotBeMadeEndsTheStartWithTheReason)
{
    writeFile(sandbox.path() + "/file", "");
    const QString lock = sandbox.runtimeDir() + "/mirobel-mutex-MRL_MUTEX.lock";
    ASSERT_TRUE(QFile::link(sandbox.path() + "/file", lock));
    struct Case
    {
        const char *what;
        QString runtimeDir;
        const char *says;
    };
    const Case cases[] = {
        {"no runtime folder", sandbox.path() + "/file", "no folder for the lock"},
        {"the lock path is a symbolic link", sandbox.runtimeDir(), "is a symbolic link"},
    };
    const QMap<QString, QByteArray> filesBefore = dataFiles();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = environment();
        env.insert("XDG_RUNTIME_DIR", c.runtimeDir);
        env.insert("TMPDIR", sandbox.path() + "/file/tmp");
        const RunResult run = runProgram(program, {}, env, 30000);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("single-instance lock")) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.constData();
    }
    EXPECT_EQ(dataFiles(), filesBefore);
    EXPECT_FALSE(QFile::exists(sandbox.registryFile()));
}

TEST_F(ProgramTest, MissingMailTableEndsStartUpWithItsPathAndWritesNothing)
{
    ASSERT_TRUE(QFile::remove(data("mail.dat")));
    const QMap<QString, QByteArray> filesBefore = dataFiles();

    QProcess mirobel;
    startProgram(mirobel);
    // The error box stays up until answered; its text also goes to standard error.
    const QByteArray expected = "Cannot open file " + data("mail.dat").toUtf8();
    QByteArray err;
    QDeadlineTimer deadline(30000);
    while (!err.contains(expected) && !deadline.hasExpired() &&
           mirobel.state() == QProcess::Running) {
        mirobel.waitForReadyRead(100);
        err += mirobel.readAllStandardError();
    }
    EXPECT_TRUE(err.contains(expected)) << err.constData();
    EXPECT_FALSE(waitForSignalHandler(mirobel, SIGTERM, 300)) << "the windows were set up";
    mirobel.kill();
    mirobel.waitForFinished(10000);

    EXPECT_EQ(dataFiles(), filesBefore);
    // The key was created with its defaults before the tables were read; nothing else.
    EXPECT_EQ(values().size(), 70);
}

TEST_F(ProgramTest, CarriedOverPasswordMovesIntoTheSecretServiceAndOutOfTheFile)
{
    // A settings file of an older build: every value, the scrambled password among them.
    writeSettings(
        [&](platform::registry::Registry &r) {
            const mirobel::TSettings defaults;
            for (const auto &def : mirobel::settingsReadOrder())
                mirobel::writeSetting(r, def, defaults);
            r.writeString("MailPass", mirobel::encryptit::Encrypt(QStringLiteral("old pass"),
                                                                  defaults.ScrambleKey));
        },
        sandbox.registryFile());
    ASSERT_TRUE(values().join('\n').contains("\"MailPass\"="));

    // mirobel, then a reader of the secret, on a session bus with an unlocked keyring.
    const QString script = QStringLiteral(
        "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 5\n"
        "\"$0\" & pid=$!\n"
        "for i in $(seq 600); do\n"
        "  caught=$(awk '/SigCgt/{print $2}' /proc/$pid/status 2>/dev/null)\n"
        "  [ -n \"$caught\" ] && (( 0x$caught & 0x4000 )) && break\n"
        "  sleep 0.05\n"
        "done\n"
        "kill -TERM $pid; wait $pid || exit 6\n"
        "MIROBEL_SECRET_SERVICE=Mirobel \"$1\" read MailPass\n");
    QProcessEnvironment env = environment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    const RunResult run = runProgram(
        "dbus-run-session", {"--", "bash", "-c", script, program, helperPath("secretstore_helper")},
        env, 120000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "[old pass]\n");
    const QStringList after = values();
    EXPECT_FALSE(after.join('\n').contains("MailPass"));
    EXPECT_EQ(after.size(), 70);
}

} // namespace
