// Runs the secret store in a process of its own, on whatever session bus it was given:
//   secretstore_helper write KEY VALUE      prints "persisted" or "session"
//   secretstore_helper read KEY             prints "[VALUE]"
//   secretstore_helper writeread KEY VALUE  writes, then reads back in the same process
// The service is MIROBEL_SECRET_SERVICE, else "MirobelTest".
#include "platform/os/secretstore.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    // The service the secrets are filed under: MIROBEL_SECRET_SERVICE, else "MirobelTest".
    const QString service = qEnvironmentVariable("MIROBEL_SECRET_SERVICE", "MirobelTest");
    platform::os::SecretStore store(service);
    const QString mode = args[0], key = args[1], value = args.value(2);
    auto readAndQuit = [&] {
        store.read(key, &app, [](const QString &secret) {
            std::printf("[%s]\n", qPrintable(secret));
            QCoreApplication::exit(0);
        });
    };
    QTimer::singleShot(0, [&] {
        if (mode == "read") {
            readAndQuit();
            return;
        }
        store.write(key, value, &app, [&](bool persisted) {
            std::printf("%s\n", persisted ? "persisted" : "session");
            if (mode == "writeread")
                readAndQuit();
            else
                QCoreApplication::exit(0);
        });
    });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
    return app.exec();
}
