/*
 * Checks the code-page layer: the locale-to-page mapping, the choice a fresh program makes from
 * its environment, conversion in both directions, the process-wide default and the charset
 * numbers. Environment cases run codepage_helper through testsupport::runProgram, so each case
 * gets a new process with its own variables and its stderr can be inspected. Conversion tests
 * compare against fixed byte strings and require toUnicode and fromUnicode to undo each other.
 */
#include "platform/os/codepage.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

using namespace platform::os::codepage;

// One table row: a locale string and the code page it must map to.
struct LocaleCase
{
    const char *locale;
    int codePage;
};

TEST(CodePage, ChosenFromLocaleAsWindowsDoes)
{
    // Covers locales with and without an encoding suffix, an "@" modifier, and C and POSIX, which
    // get 1252 like de_DE.
    const LocaleCase cases[] = {{"ru_RU.UTF-8", 1251}, {"uk_UA", 1251}, {"de_DE.UTF-8", 1252},
                                {"C", 1252},           {"POSIX", 1252}, {"en_US.UTF-8", 1252},
                                {"pl_PL", 1250},       {"el_GR", 1253}, {"sr_RS@latin", 1251},
                                {"vi_VN", 1258},       {"th_TH", 874}}; // the range's two ends
    for (const auto &c : cases)
        EXPECT_EQ(codePageForLocale(c.locale), c.codePage) << c.locale;
}

// The code page a program starts with, from its environment: MIROBEL_CODEPAGE, else the first
// of LC_ALL, LC_CTYPE and LANG that is set. When nobody chose it, the program says so once.
TEST(CodePage, ProgramsTakeItFromTheEnvironment)
{
    // A null pointer in any of the four variables means that variable is removed, not set empty;
    // notice says whether stderr must hold exactly one line.
    struct Case
    {
        const char *what;
        const char *codePageVar, *lcAll, *lcCtype, *lang;
        int codePage;
        bool notice;
    };
    // The last row expects 1251 from LANG ru_RU with a notice, so an unusable MIROBEL_CODEPAGE
    // falls back to the locale but is reported; "C.UTF-8" in LC_ALL wins over LC_CTYPE.
    const Case cases[] = {
        {"LC_ALL first", nullptr, "ru_RU.UTF-8", "pl_PL.UTF-8", "el_GR.UTF-8", 1251, false},
        {"then LC_CTYPE", nullptr, nullptr, "pl_PL.UTF-8", "el_GR.UTF-8", 1250, false},
        {"an empty LC_ALL is unset", nullptr, "", "pl_PL.UTF-8", "el_GR.UTF-8", 1250, false},
        {"then LANG", nullptr, nullptr, nullptr, "el_GR.UTF-8", 1253, false},
        {"Vietnamese", nullptr, nullptr, nullptr, "vi_VN", 1258, false},
        {"Thai", nullptr, nullptr, nullptr, "th_TH.UTF-8", 874, false},
        {"a language without its own", nullptr, nullptr, nullptr, "de_DE.UTF-8", 1252, false},
        {"forced", "1251", "el_GR.UTF-8", nullptr, nullptr, 1251, false},
        {"the C locale", nullptr, "C.UTF-8", "ru_RU.UTF-8", nullptr, 1252, true},
        {"POSIX", nullptr, nullptr, "POSIX", "ru_RU", 1252, true},
        {"no locale at all", nullptr, nullptr, nullptr, nullptr, 1252, true},
        {"forced to nothing usable", "4242", nullptr, nullptr, "ru_RU", 1251, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const std::pair<const char *, const char *> vars[] = {{"MIROBEL_CODEPAGE", c.codePageVar},
                                                              {"LC_ALL", c.lcAll},
                                                              {"LC_CTYPE", c.lcCtype},
                                                              {"LANG", c.lang}};
        // Each variable is removed first, so a value inherited from the runner's environment
        // cannot leak into a case that wants it unset.
        for (const auto &[name, value] : vars) {
            env.remove(QLatin1String(name));
            if (value)
                env.insert(QLatin1String(name), QLatin1String(value));
        }
        // A new process per case, because the choice is made at a program's start and the helper
        // asks for it twice.
        const testsupport::RunResult run =
            testsupport::runProgram(testsupport::helperPath("codepage_helper"), {}, env);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.out.trimmed().toInt(), c.codePage);
        const QString err = QString::fromLocal8Bit(run.err);
        if (c.notice) {
            // Exactly one newline: the helper calls ansiCodePage twice, so a repeated notice would
            // show as two lines.
            EXPECT_EQ(err.count(u'\n'), 1) << "once: " << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("code page %1").arg(c.codePage)) &&
                        err.contains(QStringLiteral("set MIROBEL_CODEPAGE")))
                << err.toStdString();
        } else {
            // Any stderr output at all fails a case where the environment made the choice.
            EXPECT_EQ(err, QString());
        }
    }
}

TEST(CodePage, Cyrillic1251BothWays)
{
    const QString text = QString::fromUtf8("Привет, Ёж №5");
    const QByteArray bytes = fromUnicode(text, 1251);
    // The literal is split before "5" because a hex escape would otherwise swallow the following
    // hex digit.
    EXPECT_EQ(bytes, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB9"
                                "5"));
    EXPECT_EQ(toUnicode(bytes, 1251), text);
}

TEST(CodePage, Western1252BothWays)
{
    const QString text = QString::fromUtf8("Grüße € – café");
    const QByteArray bytes = fromUnicode(text, 1252);
    // Split before "e" for the same reason: "e" is a hex digit and would join the escape.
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
        // All 256 bytes must survive decode then encode, so even a byte with no character in the
        // page must decode to something that encodes back to it.
        EXPECT_EQ(fromUnicode(toUnicode(all, cp), cp), all) << cp;
    }
}

TEST(CodePage, ProcessWideSetting)
{
    // The setting is process-wide and is the one toUnicode uses when given no page, so the old
    // value is put back at the end.
    const int old = ansiCodePage();
    setAnsiCodePage(1251);
    // The same byte decodes differently after each setAnsiCodePage call.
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
    EXPECT_EQ(codePageForCharset(77), 10000);
    // An unknown charset gives -1, not a default page.
    EXPECT_EQ(codePageForCharset(3), -1);
}

// Rich Text written on a Mac names Mac code pages.
TEST(CodePage, MacCodePages)
{
    // Page 10001 is multi-byte here: four bytes come back as two characters.
    EXPECT_EQ(toUnicode(QByteArray("caf\x8E \xA5"), 10000), QString::fromUtf8("café •"));
    EXPECT_EQ(toUnicode(QByteArray("\x82\xA0\x8A\xBF"), 10001), QString::fromUtf8("あ漢"));
    EXPECT_EQ(toUnicode(QByteArray("\x8A\xF0"), 10007), QString::fromUtf8("Кр"));
    EXPECT_EQ(fromUnicode(QString::fromUtf8("café"), 10000), QByteArray("caf\x8E"));
}
