#pragma once

// Handing a file to the user's mail program, in place of Simple MAPI: xdg-email opens the mail
// program's compose window with the file attached, where the user adds the recipients and
// sends. The result only says whether the hand-off worked: xdg-email ended with 0. What the user
// does in the compose window afterwards cannot be known.

#include <QObject>
#include <QString>

#include <functional>

namespace platform::os::mailto {

// Starts `xdg-email --attach <path>` with an argument vector (no shell) and returns at once.
// `done(true)` runs on the event loop when it ended with 0, `done(false)` when it could not be
// started, crashed or ended with another code. Once `context` is destroyed nothing is reported; the
// program still runs to its end.
void sendAttachment(const QString &path, QObject *context, std::function<void(bool sent)> done);

} // namespace platform::os::mailto
