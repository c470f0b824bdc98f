// Listens for the update broadcast "MRL_UPNOTIFY" on the session bus, as the schedule viewer
// does: prints "ready" once registered, "MRL_UPNOTIFY" when it arrives, then ends (exit 1 after
// 30 s without it).
#include "platform/os/broadcast.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto &broadcast = platform::os::Broadcast::instance();
    const unsigned message = broadcast.registerMessage(QStringLiteral("MRL_UPNOTIFY"));
    QObject::connect(&broadcast, &platform::os::Broadcast::received, &app, [message](unsigned got) {
        if (got == message) {
            std::printf("MRL_UPNOTIFY\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
    return app.exec();
}
