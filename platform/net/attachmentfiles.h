#pragma once

// Where a received attachment may be stored: its name comes from the sender, so it is made
// into a plain file name first, and the file is only ever created new, inside the attachment
// folder, for its owner alone.

#include <QString>

namespace platform::net {

// The longest file name, in UTF-8 bytes, that Linux file systems take.
inline constexpr int MaxFileNameBytes = 255;

// Whether a character of a sender's text (a header, an attachment's name) is shown in place of
// what it is: C0 and C1 controls and DEL, the line and paragraph separators, and the bidi
// embedding, override and isolate characters that would reorder the text around them.
bool isControlCharacter(char32_t c);

// A plain file name from what a message suggests: the part after the last '/' or '\', control
// characters (isControlCharacter) made '_', surrounding blanks trimmed, a leading '.' made '_', at
// most MaxFileNameBytes bytes with the extension kept. Empty, "." or ".." give `fallback`.
QString safeAttachmentName(const QString &suggested, const QString &fallback);

// The numbered variant "report(1).pdf" of "report.pdf", within MaxFileNameBytes.
QString numberedAttachmentName(const QString &name, int number);

// Creates a new file in the folder open as `folderFd`: `name`, or its first numbered variant
// that does not exist yet, trying from variant *number on (0 is the name itself; a caller
// storing several files of one name passes the number after the last one used). O_EXCL and
// O_NOFOLLOW, mode 0600. Returns the open descriptor, with the name and number used, or -1
// with *error set.
int createAttachmentFile(int folderFd, const QString &name, int *number, QString *usedName,
                         QString *error);

} // namespace platform::net
