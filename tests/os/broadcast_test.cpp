/*
 * Exercises the window-message broadcast across processes: each test starts broadcast_helper
 * children in "listen" or "post" mode and reads their stdout line by line to learn the registered
 * numbers and what arrived. A global gtest environment makes sure a session bus address is set
 * before any test runs. Every message name gets a fresh UUID suffix, so posts from other runs
 * cannot match it. The in-process Broadcast singleton is checked alongside the children, through a
 * QSignalSpy on its received signal.
 */
#include "platform/os/broadcast.h"

#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using platform::os::Broadcast;

namespace {

// MIROBEL_TEST_BIN_DIR is a string macro pasted next to the literal, so the path is fixed when the
// test is built.
const QString helperPath = QStringLiteral(MIROBEL_TEST_BIN_DIR "/broadcast_helper");

// Tests run under a session bus; when started without one, a private daemon stands in.
class PrivateBus : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // An address that is already set is kept as is and no daemon is started; TearDown then
        // finds daemon_ NotRunning and does nothing.
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return;
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon_.waitForStarted(10000));
        // With --print-address the daemon writes its address as a line; the loop waits until a
        // whole line is buffered, and a failing ASSERT returns from SetUp with the variable still
        // unset.
        while (!daemon_.canReadLine())
            ASSERT_TRUE(daemon_.waitForReadyRead(10000));
        // Set in this process's environment, so Broadcast here and every helper started later with
        // the system environment use the same bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon_.readLine().trimmed());
    }
    void TearDown() override
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            daemon_.waitForFinished(5000);
        }
    }

private:
    QProcess daemon_;
};

// Registered during static initialization, so gtest runs SetUp before the first test and TearDown
// after the last.
[[maybe_unused]] const auto *bus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

QString uniqueName(const char *base)
{
    // Id128 gives 32 hex digits without braces or dashes, appended directly to base.
    return QString::fromLatin1(base) + QUuid::createUuid().toString(QUuid::Id128);
}

// Returns the line without its newline, or "(no line)" when a single wait of ms passes with
// nothing new; that marker never starts with "ready ", so the ASSERTs print it.
QString readLine(QProcess &p, int ms = 10000)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(ms))
            return QStringLiteral("(no line)");
    return QString::fromLatin1(p.readLine()).trimmed();
}

// Does not wait for the start; the caller's read of the "ready" line shows the helper has
// registered its names.
std::unique_ptr<QProcess> startListener(const QString &name, int ms, const QStringList &extra = {})
{
    auto p = std::make_unique<QProcess>();
    p->start(helperPath, QStringList{QStringLiteral("listen"), name, QString::number(ms)} + extra);
    return p;
}

// Waits for the poster to end; any nonzero exit code yields "(failed)" instead of its output.
QString post(const QString &name,
             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(helperPath, {QStringLiteral("post"), name});
    p.waitForFinished(10000);
    return p.exitCode() == 0 ? QString::fromLatin1(p.readAll()).trimmed()
                             : QStringLiteral("(failed)");
}

} // namespace

TEST(Broadcast, SameNameGivesSameNumberWithinAProgram)
{
    const QString name = uniqueName("MRL_UPNOTIFY_");
    const unsigned first = platform::os::registerWindowMessage(name);
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(platform::os::registerWindowMessage(name), first);
    EXPECT_EQ(platform::os::registerWindowMessage(name.toLower()), first) << "names ignore case";
    EXPECT_NE(platform::os::registerWindowMessage(name + QStringLiteral("X")), first);
    EXPECT_EQ(Broadcast::instance().messageName(first), name);
    // Registered numbers are at least 0xC000, and 0xBFFF lies just below that bound, so it was
    // never registered.
    EXPECT_FALSE(platform::os::postBroadcastMessage(0xBFFF))
        << "an unregistered number goes nowhere";
}

TEST(Broadcast, ReachesEveryProgramThatRegisteredTheName)
{
    const QString name = uniqueName("MRL_UPNOTIFY_");
    const QString other = uniqueName("OTHER_");
    // The first listener registers two other names first, so its number differs.
    auto a = startListener(name, 20000, {uniqueName("X_"), uniqueName("Y_")});
    auto b = startListener(name, 20000);
    auto c = startListener(other, 3000);
    const QString readyA = readLine(*a), readyB = readLine(*b), readyC = readLine(*c);
    ASSERT_TRUE(readyA.startsWith(QLatin1String("ready "))) << readyA.toStdString();
    ASSERT_TRUE(readyB.startsWith(QLatin1String("ready "))) << readyB.toStdString();
    ASSERT_TRUE(readyC.startsWith(QLatin1String("ready "))) << readyC.toStdString();
    // Listener a registered two extra names first, so the numbers differ and delivery below cannot
    // rest on equal numbers across programs.
    ASSERT_NE(readyA, readyB);

    // This program registered the name too and gets the post of the other program.
    const unsigned mine = platform::os::registerWindowMessage(name);
    QSignalSpy spy(&Broadcast::instance(), &Broadcast::received);

    // The poster ends right after posting: the message must still arrive.
    EXPECT_EQ(post(name), QStringLiteral("posted"));
    // mid(6) drops "ready " and keeps the number, so "ready N" must become "received N": each
    // listener hears the post under its own number.
    EXPECT_EQ(readLine(*a), readyA.mid(6).prepend(QStringLiteral("received ")));
    EXPECT_EQ(readLine(*b), readyB.mid(6).prepend(QStringLiteral("received ")));
    // Listener c gives up after 3000 ms, well before the 20000 ms of a and b.
    EXPECT_EQ(readLine(*c), QStringLiteral("timeout")) << "a program that did not register it";
    // count() is checked first because the signal may already be recorded before wait() is called;
    // wait() only catches later emissions.
    ASSERT_TRUE(spy.count() > 0 || spy.wait(5000));
    EXPECT_EQ(spy.first().first().toUInt(), mine);
    for (auto *p : {a.get(), b.get(), c.get()})
        p->waitForFinished(5000);
}

// The poster gets a bus address at a path that cannot exist and no DISPLAY; it must still exit 0
// and report "not posted".
TEST(Broadcast, WithoutASessionBusPostingDoesNothing)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/mirobel-test-bus"));
    env.remove(QStringLiteral("DISPLAY"));
    EXPECT_EQ(post(uniqueName("MRL_UPNOTIFY_"), env), QStringLiteral("not posted"));
}
