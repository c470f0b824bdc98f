#pragma once

// Help in place of the help file: the help file's name and the last context asked for are
// recorded; a context opens the page help/<context>.html of the help folder (beside the program
// by default) when it exists, the contents open help/index.html.

#include <QString>

namespace platform::os::help {

void setHelpFileName(const QString &name); // "mirobel.hlp"
QString helpFileName();

// The folder of the pages; default applicationDirPath() + "/help".
void setHelpFolder(const QString &folder);
QString helpFolder();

// Records the context and opens its page; false when there is no page or it did not open.
bool showContext(int context);
// Opens the contents page (index.html); false when there is none.
bool showContents();

int lastContext(); // 0 before any context was asked for

// The page of a context, empty when it does not exist.
QString pageFor(int context);

} // namespace platform::os::help
