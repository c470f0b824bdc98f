// libFuzzer target: a received message read into row values, with the names its attachments
// would be stored under, which must always be plain file names.
#include "platform/net/attachmentfiles.h"
#include "platform/net/receivedmail.h"

#include <QCoreApplication>
#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

bool plainName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.startsWith(u'.') ||
        name.contains(u'/') || name.toUtf8().size() > platform::net::MaxFileNameBytes)
        return false;
    for (char32_t c : name.toUcs4())
        if (platform::net::isControlCharacter(c))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    const platform::net::ReceivedMail mail(message);
    const QString header = mail.from() + mail.subject();
    for (char32_t c : header.toUcs4())
        if (c != u'\t' && platform::net::isControlCharacter(c))
            __builtin_trap(); // control characters never reach FROM or SUBJECT
    (void)mail.body();
    (void)mail.headText();
    if (mail.head().size() > message.size())
        __builtin_trap();
    const QStringList names = mail.storedNames();
    if (names.size() != mail.attachmentCount() ||
        QSet<QString>(names.begin(), names.end()).size() != names.size())
        __builtin_trap(); // one name each, none twice
    for (int i = 0; i < names.size(); ++i) {
        if (!plainName(names[i]))
            __builtin_trap();
        if (i < 16)
            (void)mail.attachmentSize(i);
    }
    (void)platform::net::summarizeHeader(message);
    return 0;
}
