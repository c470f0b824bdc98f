// A stand-in for timedated on the bus of DBUS_SYSTEM_BUS_ADDRESS: owns
// org.freedesktop.timedate1, prints "ready" once it does, and prints each SetTime call as
// "SetTime <usec> <relative> <interactive> <authorisation allowed>", answering as the mode says.
//   timedate_helper record|deny|ntp
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>

#include <cstdio>

namespace {

class TimeDate : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.timedate1")
public:
    explicit TimeDate(QString mode) : m_mode(std::move(mode)) {}

public slots:
    void SetTime(qlonglong usec, bool relative, bool interactive)
    {
        std::printf("SetTime %lld %d %d %d\n", usec, int(relative), int(interactive),
                    int(message().isInteractiveAuthorizationAllowed()));
        std::fflush(stdout);
        if (m_mode == "deny")
            sendErrorReply(QDBusError::AccessDenied, "Access denied");
        else if (m_mode == "ntp")
            sendErrorReply("org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                           "Automatic time synchronization is enabled");
    }

private:
    QString m_mode;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QDBusConnection bus = QDBusConnection::systemBus();
    TimeDate service(QString::fromLatin1(argv[1]));
    if (!bus.registerObject("/org/freedesktop/timedate1", &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.timedate1"))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "timedate_helper.moc"
