#pragma once

// Shared by the rich-text tests: colours in gtest messages and the fixtures.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}

// A file under tests/fixtures/rtf/.
inline QByteArray rtfFixture(const char *name)
{
    QFile f(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/rtf/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}
