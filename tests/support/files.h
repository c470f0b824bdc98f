#pragma once

// Whole files in and out for tests.

#include <QByteArray>
#include <QString>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Makes or replaces the file with the bytes; fails the test when it cannot be opened.
void writeFile(const QString &path, const QByteArray &bytes);

// Writes the text as a script that its owner may run.
void writeScript(const QString &path, const QByteArray &text);

} // namespace testsupport
