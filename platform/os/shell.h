#pragma once

// Starting programs and handing addresses to the desktop, in place of the shell's "open" verb.
// Nothing goes through a command shell; results are returned but the callers may ignore them.

#include <QString>

namespace platform::os::shell {

// Starts the program at an absolute path, detached, with no arguments, in the current folder.
// Returns false for a relative path or when it could not be started.
bool startProgram(const QString &absolutePath);

// The address as handed to the desktop: http, https and ftp addresses, "www." without a
// scheme (as http), and mailto addresses without attachment parameters. Empty when refused
// (local files, programs, other schemes).
QString safeAddress(const QString &address);

// Hands a web or mail address to xdg-open; false when refused or not started.
bool openAddress(const QString &address);

// Whether addresses can be handed to the desktop at all: xdg-open is on the path. Where it is
// not, no browser is registered and a web address is not opened.
bool canOpenAddresses();

// Hands a web address to xdg-open: only what safeAddress passes as http, https or ftp (a mail
// address is not a web address). False when refused or not started.
bool openWebAddress(const QString &address);

// The "mailto:" address of one recipient, the recipient percent-encoded whole: a "?", "&" or
// "%" in it cannot add a subject, a body, further recipients or attachments.
QString mailtoAddress(const QString &recipient);

// Opens a local file of the program's own (a help page) with the desktop's handler.
bool openLocalFile(const QString &absolutePath);

} // namespace platform::os::shell
