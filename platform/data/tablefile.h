#pragma once

// Whole-file reads and atomic writes of table files, with the class library's error texts.

#include "platform/os/wholefile.h"

#include <QByteArray>
#include <QString>

#include <span>

namespace platform::data {

// The file's bytes; throws "Cannot open file %s" (the full path) when it is missing,
// unreadable, not a regular file or larger than a table file can be.
QByteArray readTableFile(const QString &path);
// The same, for bytes that are parsed and dropped: a large file is mapped instead of read.
os::FileView viewTableFile(const QString &path);

// Writes a temporary file beside the target and renames it over the target, so a reader never
// sees half a file. Throws "Cannot create file %s" when the target exists read-only or its
// folder cannot be written; the old file then stays whole.
void writeTableFile(const QString &path, const QByteArray &bytes);
// The same, for a file made of pieces held one after the other.
void writeTableFile(const QString &path, std::span<const QByteArray> pieces);

} // namespace platform::data
