#include "platform/net/attachmentfiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::net {

namespace {

// Past this many variants of one name the folder is taken to be under attack or broken.
constexpr int MaxVariants = 10000;
// An "extension" longer than this is just part of a long name.
constexpr int MaxExtensionBytes = 32;

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// The longest start of `text` that fits in `bytes` UTF-8 bytes, never splitting a character.
QString fitBytes(const QString &text, qsizetype bytes)
{
    QString kept;
    qsizetype used = 0;
    for (char32_t c : QStringView(text).toUcs4()) {
        const qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (used + size > bytes)
            break;
        used += size;
        kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

// Splits "name.ext" into "name" and ".ext" when the extension is a short one.
void splitExtension(const QString &name, QString *stem, QString *extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && utf8Size(QStringView(name).sliced(dot)) <= MaxExtensionBytes) {
        *stem = name.left(dot);
        *extension = name.mid(dot);
    } else {
        *stem = name;
        extension->clear();
    }
}

// stem + suffix + extension, the stem shortened to keep the whole within MaxFileNameBytes.
QString joinWithin(const QString &stem, const QString &suffix, const QString &extension)
{
    const qsizetype room = MaxFileNameBytes - utf8Size(suffix) - utf8Size(extension);
    return fitBytes(stem, room) + suffix + extension;
}

} // namespace

bool isControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

QString safeAttachmentName(const QString &suggested, const QString &fallback)
{
    const qsizetype cut = std::max(suggested.lastIndexOf(u'/'), suggested.lastIndexOf(u'\\'));
    QString name;
    for (char32_t c : QStringView(suggested).sliced(cut + 1).toUcs4())
        name += isControlCharacter(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    name = name.trimmed();
    if (name.isEmpty() || name == u"." || name == u"..")
        name = fallback;
    if (name.startsWith(u'.'))
        name[0] = u'_';
    if (utf8Size(name) <= MaxFileNameBytes)
        return name;
    QString stem, extension;
    splitExtension(name, &stem, &extension);
    return joinWithin(stem, QString(), extension);
}

QString numberedAttachmentName(const QString &name, int number)
{
    QString stem, extension;
    splitExtension(name, &stem, &extension);
    return joinWithin(stem, QStringLiteral("(%1)").arg(number), extension);
}

int createAttachmentFile(int folderFd, const QString &name, int *number, QString *usedName,
                         QString *error)
{
    for (int tries = 0; tries < MaxVariants; ++tries, ++*number) {
        const QString candidate = *number == 0 ? name : numberedAttachmentName(name, *number);
        const QByteArray native = QFile::encodeName(candidate);
        const int fd = ::openat(folderFd, native.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *usedName = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            *error = QStringLiteral("Cannot create the attachment file %1: %2")
                         .arg(candidate, QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
    }
    *error = QStringLiteral("Cannot create the attachment file %1: too many files of that name")
                 .arg(name);
    return -1;
}

} // namespace platform::net
