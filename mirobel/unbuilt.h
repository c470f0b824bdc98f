#pragma once

// Commands whose windows or dialogs are not built yet: each records its handler's name when it
// runs and does nothing else, so the menus reach them already and a test can tell which ran.

#include <QStringList>

namespace mirobel {

void unbuiltCommand(const char *handler);
// The names recorded since the last call, oldest first; clears the record.
QStringList takeUnbuiltCommands();

} // namespace mirobel
