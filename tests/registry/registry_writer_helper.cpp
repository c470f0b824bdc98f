// Writes <count> values "<prefix>N" = N into one key of the store named by MIROBEL_REGISTRY,
// each write its own read-modify-write, so that several writers run at once.
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    platform::registry::Registry reg;
    if (!reg.openKey(QStringLiteral("Software\\Shared"), true))
        return 3;
    try {
        for (int i = 0; i < count; ++i)
            reg.writeInteger(prefix + QString::number(i), i);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
    return 0;
}
