#pragma once

// The system beep of a failed command (a search that finds nothing). Tests replace the sound
// with a handler that counts.

#include <functional>

namespace platform::ui {

void beep();

// Replaces the sound; returns the handler installed before. An empty handler restores it.
using BeepHandler = std::function<void()>;
BeepHandler setBeepHandler(BeepHandler handler);

} // namespace platform::ui
