// Sets the clock through the real system clock layer and prints "set" or "refused". Run by the
// tests without CAP_SYS_TIME only: holding it, the helper prints "has CAP_SYS_TIME" and exits
// 3 without setting anything, so that no test can set the machine's clock.
//   systemclock_helper <ISO instant>
#include "platform/os/systemclock.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    if (platform::os::canSetClockDirectly()) {
        std::puts("has CAP_SYS_TIME");
        return 3;
    }
    const QDateTime instant =
        QDateTime::fromString(QString::fromLatin1(argv[1]), Qt::ISODateWithMs);
    if (!instant.isValid())
        return 2;
    platform::os::systemClock().set(instant, &app, [](bool set) {
        std::puts(set ? "set" : "refused");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QCoreApplication::exec();
}
