/*
 * gtest printers for Qt value types, each writing a readable form of its value to the given
 * stream. Text and variants go through QDebug, byte arrays are escaped byte by byte, and dates and
 * times are written in ISO form, or as a fixed phrase when invalid.
 */
#include "tests/support/printers.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <ostream>

void PrintTo(const QString &text, std::ostream *os)
{
    // QDebug quotes the text and escapes what cannot be shown as it is.
    QString quoted;
    // nospace() keeps QDebug from adding its trailing space after the value.
    QDebug(&quoted).nospace() << text;
    *os << quoted.toStdString();
}

void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    // Each item gets a leading space, with a comma before all but the first: the list a, b prints
    // as { "a", "b" } and an empty list as {}.
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : " ");
        PrintTo(list[i], os);
    }
    *os << (list.isEmpty() ? "}" : " }");
}

void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    static const char hex[] = "0123456789abcdef";
    *os << '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Quote and backslash are escaped, and printable ASCII and newline stay readable. Any
        // other byte is written as \x and two hex digits: the bytes a, tab, quote print as
        // "a\x09\"".
        if (byte == '"' || byte == '\\')
            *os << '\\' << c;
        else if (byte >= 0x20 && byte < 0x7f)
            *os << c;
        else if (byte == '\n')
            *os << "\\n";
        else
            *os << "\\x" << hex[byte >> 4] << hex[byte & 0xf];
    }
    *os << '"';
}

void PrintTo(const QVariant &value, std::ostream *os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

void PrintTo(const QDate &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : "invalid date");
}

void PrintTo(const QTime &time, std::ostream *os)
{
    *os << (time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : "invalid time");
}

void PrintTo(const QDateTime &dateTime, std::ostream *os)
{
    *os << (dateTime.isValid() ? dateTime.toString(Qt::ISODateWithMs).toStdString()
                               : "invalid date and time");
}
