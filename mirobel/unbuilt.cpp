#include "mirobel/unbuilt.h"

#include <utility>

namespace mirobel {

namespace {
QStringList &reached()
{
    static QStringList names;
    return names;
}
} // namespace

void unbuiltCommand(const char *handler)
{
    // Only the latest ones: a program that runs for long does not grow with every click.
    constexpr qsizetype Kept = 64;
    if (reached().size() >= Kept)
        reached().removeFirst();
    reached().append(QLatin1String(handler));
}

QStringList takeUnbuiltCommands()
{
    return std::exchange(reached(), QStringList());
}

} // namespace mirobel
