/*
 * Converts between Unicode and the Windows code pages that 8-bit text on disk uses, and keeps the
 * process-wide code page. Single-byte code pages go through lookup tables built once per code page
 * from the Qt converter and cached for the process. Multi-byte ones, and any single-byte one whose
 * converter is missing, go straight through QStringDecoder and QStringEncoder. The code page in
 * force is decided at the first call to ansiCodePage or setAnsiCodePage, from MIROBEL_CODEPAGE or
 * the locale, with a note on standard error when nobody chose it. RTF charset numbers map to code
 * pages through one switch, which the reverse lookup scans.
 */
#include "platform/os/codepage.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace platform::os::codepage {

namespace {

// The Mac code pages Rich Text written on a Mac names (\ansicpg10000, \fcharset77, ...).
const char *macConverterName(int codePage)
{
    // Returns null for every other number, so that converterName falls back to a windows-N name.
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 10001:
        return "Shift_JIS"; // Mac Japanese differs only in four single bytes
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 10081:
        return "x-mac-turkish";
    default:
        return nullptr;
    }
}

bool isSingleByte(int codePage)
{
    // 10001 is named by macConverterName yet has double-byte characters, so it is left out here
    // and listed in isMultiByte instead.
    return codePage == 874 || (codePage >= 1250 && codePage <= 1258) ||
           (codePage != 10001 && macConverterName(codePage));
}

bool isMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 10001;
}

QByteArray converterName(int codePage)
{
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    default:
        if (const char *mac = macConverterName(codePage))
            return mac;
        // Any other number, such as 1251, becomes "windows-1251"; whether Qt knows that name is
        // only checked when a decoder is made from it.
        return "windows-" + QByteArray::number(codePage);
    }
}

// A single-byte code page as two lookup tables, built once from the system converter:
// the tables keep the table files' hot paths free of converter set-up.
struct SingleByteTable
{
    // Indexed by byte value; every entry is filled, and an undefined byte holds its own value.
    std::array<char16_t, 256> toUnicode{};
    // The reverse of toUnicode; when two bytes decode to the same character, the later byte wins
    // because insert replaces.
    QHash<char16_t, uchar> fromUnicode;
};

const SingleByteTable *singleByteTableFor(int codePage)
{
    // The mutex guards the cache across threads; tables are never removed, so a returned pointer
    // stays valid for the life of the process.
    static QMutex mutex;
    static std::map<int, std::unique_ptr<SingleByteTable>> tables;
    QMutexLocker lock(&mutex);
    auto it = tables.find(codePage);
    if (it != tables.end())
        return it->second.get();
    QStringDecoder decoder(converterName(codePage).constData());
    // A failed lookup is not cached, so each later call for that code page tries the converter
    // again.
    if (!decoder.isValid())
        return nullptr;
    auto table = std::make_unique<SingleByteTable>();
    for (int b = 0; b < 256; ++b) {
        char byte = char(b);
        QString s = decoder.decode(QByteArrayView(&byte, 1));
        decoder.resetState();
        char16_t u = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
        // A byte the code page leaves undefined decodes as U+FFFD or U+001A and is stored as the
        // character of the same value, e.g. byte 0x81 becomes U+0081.
        if (u == 0xFFFD || u == 0x1A)
            u = char16_t(b); // undefined byte: keep its value, as Windows does
        table->toUnicode[b] = u;
        table->fromUnicode.insert(u, uchar(b));
    }
    auto *raw = table.get();
    tables.emplace(codePage, std::move(table));
    return raw;
}

// The locale that decides the character type, as the C library takes it.
QString ctypeLocale()
{
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Whether the locale is one without a language (unset, C, POSIX), whose code page is a guess.
bool namesNoLanguage(const QString &locale)
{
    // "C.UTF-8" gives "C", "POSIX" stays "POSIX", and an unset locale gives an empty name; all
    // three count as naming no language.
    const QString name = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    return name.isEmpty() || name == u"C" || name == u"POSIX";
}

int initialCodePage()
{
    bool ok = false;
    const QString forcedText = qEnvironmentVariable("MIROBEL_CODEPAGE");
    const int forced = qEnvironmentVariableIntValue("MIROBEL_CODEPAGE", &ok);
    // A value that is not a number, or that names a code page with no converter, falls through to
    // the locale and is reported below.
    if (ok && isSupported(forced))
        return forced;
    const QString locale = ctypeLocale();
    // LANG=ru_RU.UTF-8 gives 1251 with no message; LANG=C gives 1252 and prints the note.
    const int codePage = namesNoLanguage(locale) ? 1252 : codePageForLocale(locale);
    // Text in another code page would show garbled with nothing to tell why: say which one is
    // used when nobody chose it.
    if (!forcedText.isEmpty() || namesNoLanguage(locale)) {
        const QString why = !forcedText.isEmpty()
                                ? QStringLiteral("MIROBEL_CODEPAGE=%1 is no code page this "
                                                 "system can convert")
                                      .arg(forcedText)
                                : QStringLiteral("the locale names no language");
        std::fprintf(stderr,
                     "%s: 8-bit text on disk is read and written in code page %d (%s); "
                     "set MIROBEL_CODEPAGE to choose another, e.g. MIROBEL_CODEPAGE=1251 for "
                     "Cyrillic\n",
                     program_invocation_short_name, codePage, qPrintable(why));
        std::fflush(stderr);
    }
    return codePage;
}

int &currentCodePage()
{
    // A function-local static, so the environment is read and any note printed only once, at the
    // first call from anywhere.
    static int codePage = initialCodePage();
    return codePage;
}

} // namespace

int ansiCodePage()
{
    return currentCodePage();
}

void setAnsiCodePage(int codePage)
{
    // Checked before assigning, so a throw leaves the code page in force unchanged.
    if (!isSupported(codePage))
        throw std::invalid_argument("Unsupported code page " + std::to_string(codePage));
    currentCodePage() = codePage;
}

int codePageForLocale(const QString &localeName)
{
    // "zh_TW.UTF-8" gives language "zh" and country "TW", hence 950; "sr_RS@latin" gives "sr",
    // hence 1251.
    const QString name = localeName.section('.', 0, 0).section('@', 0, 0);
    const QString lang = name.section('_', 0, 0).toLower();
    const QString country = name.section('_', 1, 1).toUpper();
    static const QHash<QString, int> byLanguage = {
        {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251},
        {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"ba", 1251}, {"tg", 1251},
        {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
        {"ro", 1250}, {"sq", 1250}, {"bs", 1250}, {"el", 1253}, {"tr", 1254}, {"az", 1254},
        {"uz", 1254}, {"he", 1255}, {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
        {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258}, {"th", 874},  {"ja", 932},
        {"ko", 949}};
    if (lang == "zh")
        return (country == "TW" || country == "HK" || country == "MO") ? 950 : 936;
    // Languages missing from the table, such as en or de, get 1252; a listed code page this system
    // cannot convert also falls back to 1252.
    const int codePage = byLanguage.value(lang, 1252);
    return isSupported(codePage) ? codePage : 1252;
}

bool isSupported(int codePage)
{
    if (isSingleByte(codePage))
        return singleByteTableFor(codePage) != nullptr;
    if (isMultiByte(codePage))
        return QStringDecoder(converterName(codePage).constData()).isValid();
    return false;
}

QString toUnicode(QByteArrayView bytes, int codePage)
{
    // Single-byte text maps each byte to one UTF-16 unit through the table, so the result has
    // exactly as many characters as there are bytes.
    if (const SingleByteTable *table =
            isSingleByte(codePage) ? singleByteTableFor(codePage) : nullptr) {
        QString out(bytes.size(), Qt::Uninitialized);
        QChar *d = out.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            d[i] = QChar(table->toUnicode[uchar(bytes[i])]);
        return out;
    }
    QStringDecoder decoder(converterName(codePage).constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray fromUnicode(QStringView text, int codePage)
{
    if (const SingleByteTable *table =
            isSingleByte(codePage) ? singleByteTableFor(codePage) : nullptr) {
        QByteArray out(text.size(), Qt::Uninitialized);
        char *d = out.data();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u < 0x80) {
                d[i] = char(u);
                continue;
            }
            auto it = table->fromUnicode.constFind(u);
            // "é" has no entry in the 1251 table and becomes '?'; the output keeps exactly one
            // byte per character.
            d[i] = it == table->fromUnicode.cend() ? '?' : char(*it);
        }
        return out;
    }
    QStringEncoder encoder(converterName(codePage).constData());
    if (!encoder.isValid())
        return text.toLatin1();
    // Encode character by character so that each unrepresentable one becomes one '?'.
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is encoded together, so a character outside the Basic Multilingual
        // Plane yields at most one '?' rather than two.
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QByteArray part = encoder.encode(text.mid(i, n));
        // Any of these counts as unrepresentable: the error flag, no bytes, a '?' the converter
        // put in for something other than '?', or the SUB byte 0x1A. The state is reset so the
        // next character starts afresh.
        if (encoder.hasError() || part.isEmpty() || (part == "?" && text[i] != u'?') ||
            part == "\x1a") {
            encoder.resetState();
            part = "?";
        }
        out += part;
        i += n;
    }
    return out;
}

bool canEncode(QStringView text, int codePage)
{
    const QByteArray bytes = fromUnicode(text, codePage);
    // A round trip: "é" in 1251 encodes to "?", which decodes to "?" and differs, so the answer is
    // false; a literal '?' survives and counts as encodable.
    return toUnicode(bytes, codePage) == text;
}

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252; // ANSI
    case 77:
        return 10000; // Mac Roman
    case 78:
        return 10001; // Mac Japanese
    case 79:
        return 949; // Mac Korean: the same characters as Hangul
    case 80:
        return 936; // Mac Simplified Chinese: those of GB2312
    case 81:
        return 950; // Mac Traditional Chinese: those of Big5
    case 85:
        return 10006; // Mac Greek
    case 86:
        return 10081; // Mac Turkish
    case 88:
        return 10029; // Mac Central European
    case 89:
        return 10007; // Mac Cyrillic
    case 128:
        return 932; // Shift-JIS
    case 129:
        return 949; // Hangul
    case 134:
        return 936; // GB2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Russian
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Eastern Europe
    default:
        return -1;
    }
}

int charsetForCodePage(int codePage)
{
    // Only these charsets are searched, in this order, so 1252 gives 0, 949 gives 129 and 936
    // gives 134; Mac code pages such as 10000 are never reached and give 1.
    for (int charset : {0, 128, 129, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238})
        if (codePageForCharset(charset) == codePage)
            return charset;
    return 1;
}

} // namespace platform::os::codepage
