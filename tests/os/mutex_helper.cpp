// Creates the named mutex argv[1], prints "created", "exists" or "failed", and while it owns the
// mutex holds it until its standard input closes (or it is killed).
#include "platform/os/mutex.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    platform::os::NamedMutex mutex(QString::fromLocal8Bit(argv[1]));
    switch (mutex.result()) {
    case platform::os::NamedMutex::Result::Created:
        std::puts("created");
        break;
    case platform::os::NamedMutex::Result::AlreadyExists:
        std::puts("exists");
        break;
    case platform::os::NamedMutex::Result::Failed:
        std::puts("failed");
        break;
    }
    std::fflush(stdout);
    if (mutex.owned()) {
        char c;
        while (read(0, &c, 1) > 0) {
        }
    }
    return 0;
}
