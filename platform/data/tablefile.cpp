#include "platform/data/tablefile.h"

#include "platform/data/field.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform::data {

namespace {

// Larger than any table of this system; refusing it keeps a hostile file from costing memory.
constexpr qint64 MaxTableFileSize = qint64(1) << 30;

} // namespace

QByteArray readTableFile(const QString &path)
{
    const QString message = QStringLiteral("Cannot open file %1").arg(path);
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir())
        throw DatabaseError(message);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxTableFileSize)
        throw DatabaseError(message);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DatabaseError(message);
    return bytes;
}

void writeTableFile(const QString &path, const QByteArray &bytes)
{
    const QString message = QStringLiteral("Cannot create file %1").arg(path);
    const QFileInfo info(path);
    // A read-only target is refused as the class library does, also for the superuser: the
    // mode bits decide, not access().
    constexpr auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (path.isEmpty() || info.isDir() || (info.exists() && !(info.permissions() & writeBits)))
        throw DatabaseError(message);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw DatabaseError(message);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw DatabaseError(message);
    }
    if (!file.commit())
        throw DatabaseError(message);
}

} // namespace platform::data
