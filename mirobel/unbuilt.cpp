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
    reached().append(QLatin1String(handler));
}

QStringList takeUnbuiltCommands()
{
    return std::exchange(reached(), QStringList());
}

} // namespace mirobel
