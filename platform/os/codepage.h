#pragma once

// The process-wide ANSI code page: every 8-bit text on disk (table files, folder files, plain
// text documents) is converted through it. It is chosen from the locale the way Windows picks
// its ANSI code page and can be forced with MIROBEL_CODEPAGE.

#include <QByteArray>
#include <QString>

namespace platform::os::codepage {

// The code page in force (1252, 1251, ...). Decided once, at the first call.
int ansiCodePage();

// Forces the code page (tests, and MIROBEL_CODEPAGE at start). Unknown code pages throw.
void setAnsiCodePage(int codePage);

// The ANSI code page Windows uses for a locale name such as "ru_RU.UTF-8"; C/POSIX -> 1252.
int codePageForLocale(const QString &localeName);

// Whether this machine can convert the code page.
bool isSupported(int codePage);

// 8-bit text to Unicode. Bytes a code page leaves undefined map to the same-valued C1 code.
QString toUnicode(QByteArrayView bytes, int codePage);
inline QString toUnicode(QByteArrayView bytes)
{
    return toUnicode(bytes, ansiCodePage());
}

// Unicode to 8-bit text; a character the code page cannot hold becomes '?'.
QByteArray fromUnicode(QStringView text, int codePage);
inline QByteArray fromUnicode(QStringView text)
{
    return fromUnicode(text, ansiCodePage());
}

// Whether every character of the text survives fromUnicode.
bool canEncode(QStringView text, int codePage);

// The code page of an RTF/GDI character set number (204 -> 1251, 0 -> 1252); -1 if none.
int codePageForCharset(int charset);
// The character set number of a code page (1251 -> 204); 1 (default) if none.
int charsetForCodePage(int codePage);

} // namespace platform::os::codepage
