// Entry point of every test program: the harness's application object for the whole run, then
// GoogleTest. Outside a FakeSystemClock, setting the clock fails the test and sets nothing; host
// names are never looked up on the network.
#include "platform/net/hostlookup.h"
#include "platform/os/systemclock.h"
#include "tests/support/testmain.h"

#include <gtest/gtest.h>

namespace {

// The clock in force until a test installs its own: it reads the real time and never sets it.
class GuardedClock : public platform::os::SystemClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }
    void set(const QDateTime &instant, QObject *context, SetDone done) override
    {
        ADD_FAILURE() << "the real clock would have been set to "
                      << instant.toString(Qt::ISODate).toStdString();
        QMetaObject::invokeMethod(
            context, [done] { done(false); }, Qt::QueuedConnection);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = testsupport::makeTestApplication(argc, argv);
    GuardedClock guardedClock;
    platform::os::setSystemClock(&guardedClock);
    platform::net::setHostLookup(
        [](const QString &, QObject *context, platform::net::LookupDone done) {
            QMetaObject::invokeMethod(
                context, [done] { done({}); }, Qt::QueuedConnection);
        });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
