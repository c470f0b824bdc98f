// "listen NAME MS [EXTRA...]": registers EXTRA names first (so its numbers differ from another
// program's), then NAME; prints "ready N", then "received N" for the first message that arrives
// or "timeout" after MS milliseconds. "post NAME": registers NAME, posts it, prints "posted" or
// "not posted" and ends at once.
#include "platform/os/broadcast.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("listen")) {
        for (int i = 4; i < args.size(); ++i)
            platform::os::registerWindowMessage(args[i]);
        const unsigned number = platform::os::registerWindowMessage(args[2]);
        QObject::connect(&platform::os::Broadcast::instance(), &platform::os::Broadcast::received,
                         &app, [](unsigned message) {
                             std::printf("received %u\n", message);
                             std::fflush(stdout);
                             QCoreApplication::exit(0);
                         });
        QTimer::singleShot(args[3].toInt(), &app, [] {
            std::puts("timeout");
            std::fflush(stdout);
            QCoreApplication::exit(1);
        });
        std::printf("ready %u\n", number);
        std::fflush(stdout);
        return app.exec();
    }
    if (args.size() == 3 && args[1] == QLatin1String("post")) {
        const bool sent =
            platform::os::postBroadcastMessage(platform::os::registerWindowMessage(args[2]));
        std::puts(sent ? "posted" : "not posted");
        return 0;
    }
    return 2;
}
