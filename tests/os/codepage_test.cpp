#include "platform/os/codepage.h"

#include <gtest/gtest.h>

using namespace platform::os::codepage;

struct LocaleCase
{
    const char *locale;
    int codePage;
};

TEST(CodePage, ChosenFromLocaleAsWindowsDoes)
{
    const LocaleCase cases[] = {{"ru_RU.UTF-8", 1251}, {"uk_UA", 1251}, {"de_DE.UTF-8", 1252},
                                {"C", 1252},           {"POSIX", 1252}, {"en_US.UTF-8", 1252},
                                {"pl_PL", 1250},       {"el_GR", 1253}, {"sr_RS@latin", 1251}};
    for (const auto &c : cases)
        EXPECT_EQ(codePageForLocale(c.locale), c.codePage) << c.locale;
}

TEST(CodePage, Cyrillic1251BothWays)
{
    const QString text = QString::fromUtf8("Привет, Ёж №5");
    const QByteArray bytes = fromUnicode(text, 1251);
    EXPECT_EQ(bytes, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB9"
                                "5"));
    EXPECT_EQ(toUnicode(bytes, 1251), text);
}

TEST(CodePage, Western1252BothWays)
{
    const QString text = QString::fromUtf8("Grüße € – café");
    const QByteArray bytes = fromUnicode(text, 1252);
    EXPECT_EQ(bytes, QByteArray("Gr\xFC\xDF"
                                "e \x80 \x96 caf\xE9"));
    EXPECT_EQ(toUnicode(bytes, 1252), text);
}

TEST(CodePage, UnrepresentableBecomesQuestionMark)
{
    EXPECT_EQ(fromUnicode(QString::fromUtf8("Жук ü"), 1252), QByteArray("??? \xFC"));
    EXPECT_EQ(fromUnicode(QString::fromUtf8("ü漢"), 1251), QByteArray("??"));
    EXPECT_FALSE(canEncode(QString::fromUtf8("Жук"), 1252));
    EXPECT_TRUE(canEncode(QString::fromUtf8("Жук"), 1251));
}

TEST(CodePage, EveryByteRoundTrips)
{
    for (int cp : {1250, 1251, 1252}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        EXPECT_EQ(fromUnicode(toUnicode(all, cp), cp), all) << cp;
    }
}

TEST(CodePage, ProcessWideSetting)
{
    const int old = ansiCodePage();
    setAnsiCodePage(1251);
    EXPECT_EQ(toUnicode(QByteArray("\xC0")), QString::fromUtf8("А"));
    setAnsiCodePage(1252);
    EXPECT_EQ(toUnicode(QByteArray("\xC0")), QString::fromUtf8("À"));
    EXPECT_THROW(setAnsiCodePage(4242), std::invalid_argument);
    setAnsiCodePage(old);
}

TEST(CodePage, CharsetMapping)
{
    EXPECT_EQ(codePageForCharset(204), 1251);
    EXPECT_EQ(codePageForCharset(0), 1252);
    EXPECT_EQ(charsetForCodePage(1251), 204);
    EXPECT_EQ(codePageForCharset(77), -1);
}
