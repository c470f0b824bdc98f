#include "platform/data/tablefile.h"

#include "platform/data/field.h"
#include "platform/os/wholefile.h"

#include <vector>

namespace platform::data {

namespace {

// Larger than any table of this system; refusing it keeps a hostile file from costing memory.
constexpr qint64 MaxTableFileSize = qint64(1) << 30;

} // namespace

QByteArray readTableFile(const QString &path)
{
    os::FileContents file = os::readWholeFile(path, MaxTableFileSize);
    if (!file.ok())
        throw DatabaseError(QStringLiteral("Cannot open file %1").arg(path));
    return std::move(file.bytes);
}

os::FileView viewTableFile(const QString &path)
{
    os::FileView file = os::viewWholeFile(path, MaxTableFileSize);
    if (!file.ok())
        throw DatabaseError(QStringLiteral("Cannot open file %1").arg(path));
    return file;
}

void writeTableFile(const QString &path, const QByteArray &bytes)
{
    writeTableFile(path, std::span<const QByteArray>(&bytes, 1));
}

void writeTableFile(const QString &path, std::span<const QByteArray> pieces)
{
    // A read-only target is refused as the class library does, also for the superuser.
    const std::vector<QByteArrayView> views(pieces.begin(), pieces.end());
    if (!os::saveWholeFile(path, views).ok)
        throw DatabaseError(QStringLiteral("Cannot create file %1").arg(path));
}

} // namespace platform::data
