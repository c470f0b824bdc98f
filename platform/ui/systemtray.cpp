/*
 * Answers from a replaceable check kept in one static slot, and asks Qt only while that slot is
 * empty.
 */
#include "platform/ui/systemtray.h"

#include <QSystemTrayIcon>

#include <utility>

namespace platform::ui {

namespace {

SystemTrayCheck &currentCheck()
{
    static SystemTrayCheck check;
    return check;
}

} // namespace

bool systemTrayAvailable()
{
    if (const SystemTrayCheck &check = currentCheck())
        return check();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

SystemTrayCheck setSystemTrayCheck(SystemTrayCheck check)
{
    // The new check is stored and the old one is returned, so a caller can put it back.
    return std::exchange(currentCheck(), std::move(check));
}

} // namespace platform::ui
