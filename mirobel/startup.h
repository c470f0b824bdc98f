#pragma once

// The steps of the main program's start-up and end that do not need the entry point itself.

class QApplication;

namespace mirobel {

// "Splash" as stored in the main key; any failure (no key, no value, another type) leaves it on.
bool readSplash();

// Shows the splash window when asked, then creates every window that lives as long as the
// program, in order, each with its global set first; shows the main window. The notes and
// contacts tables are read while the windows before theirs are built, each in (with its index)
// before its window is made. Throws what a constructor or loading one of those tables throws
// (the windows made before stay until freeWindows).
void createWindows(bool splash);

// Frees every window of the run and nulls the globals.
void freeWindows();

// The desktop's session save (before a logout, which the user may still cancel, or a save of
// the session alone): the main window's whole close sequence, with the program going on.
// A later save or close runs the whole sequence again and writes what changed since.
void saveForSession();

// The desktop's session save runs saveForSession(); the application quitting by any road runs
// the main window's close sequence before the windows go.
void closeOnSessionEnd(QApplication &app);

} // namespace mirobel
