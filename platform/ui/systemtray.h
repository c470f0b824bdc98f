#pragma once

// Whether the desktop has a notification area. A program that would live only as an icon shows
// its window instead where there is none; tests answer the question both ways.

#include <functional>

namespace platform::ui {

bool systemTrayAvailable();

// Replaces the answer (an empty check asks the desktop again); returns the check before.
using SystemTrayCheck = std::function<bool()>;
SystemTrayCheck setSystemTrayCheck(SystemTrayCheck check);

} // namespace platform::ui
