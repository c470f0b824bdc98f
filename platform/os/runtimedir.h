#pragma once

#include <QString>

namespace platform::os {

// The folder for per-session runtime files (lock files): $XDG_RUNTIME_DIR, or, when that is
// unset or not a folder, a private folder of this user under the temporary folder. Empty when
// no such folder can be had.
QString runtimeDir();

} // namespace platform::os
