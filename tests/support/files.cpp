/*
 * Reads and writes whole files for tests; only writing reports failure, and it does so through a
 * GoogleTest assertion.
 */
#include "tests/support/files.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE returns from this function alone on failure, so nothing is written and the
    // caller carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

void writeScript(const QString &path, const QByteArray &text)
{
    writeFile(path, text);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace testsupport
