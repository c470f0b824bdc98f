/*
 * Lets gtest show QString and QByteArray values quoted as UTF-8 and QColor values as #AARRGGBB
 * names in failure messages.
 */
#pragma once

// Readable gtest messages for Qt values.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}
