#pragma once

// Shared by the rich-text tests: colours in gtest messages and the fixtures.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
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

// Each paragraph's list label, as the edit shows it before the paragraph: "-" for none, the
// bullet's shape, or the number with its text ("1.", "(b)"); separated by '|'.
inline QString listLabels(const QTextDocument &doc)
{
    QStringList labels;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList *list = b.textList();
        if (!list) {
            labels << "-";
            continue;
        }
        switch (list->format().style()) {
        case QTextListFormat::ListDisc:
            labels << QString::fromUtf8("•");
            break;
        case QTextListFormat::ListCircle:
            labels << QString::fromUtf8("◦");
            break;
        case QTextListFormat::ListSquare:
            labels << QString::fromUtf8("▪");
            break;
        default:
            labels << list->itemText(b);
        }
    }
    return labels.join('|');
}
