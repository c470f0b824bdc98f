#include "platform/richtext/rtfwriter.h"

#include "platform/os/codepage.h"
#include "platform/richtext/charstate.h"
#include "platform/richtext/picture.h"
#include "platform/richtext/textformat.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::richtext {

namespace {

struct FontKey
{
    QString name;
    int charset = 0;
    int pitch = 0;
    bool operator==(const FontKey &) const = default;
};

size_t qHash(const FontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.name, k.charset, k.pitch);
}

// Control characters, stray object replacement characters and paragraph separators in a
// fragment's text are not written.
bool isWritten(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 || u == '\t') && u != QChar::ObjectReplacementCharacter &&
           u != QChar::ParagraphSeparator;
}

// How a bullet is written: the font it is drawn in, its character there, and that character as
// Word names it in a list level.
struct Bullet
{
    QTextListFormat::Style style;
    const char *font;
    int charset;
    char16_t character; // in the font's code page (1252 for symbol fonts)
    const char *levelText;
};
const Bullet bullets[] = {
    {QTextListFormat::ListDisc, "Symbol", 2, 0x00B7, "\\u-3913 ?"},
    {QTextListFormat::ListCircle, "Courier New", 0, u'o', "o"},
    {QTextListFormat::ListSquare, "Wingdings", 2, 0x00A7, "\\u-3929 ?"},
};

const Bullet &bulletOf(const ListStyle &style)
{
    for (const Bullet &b : bullets)
        if (b.style == style.style)
            return b;
    return bullets[0];
}

// \levelnfc and the {\*\pn ...} word of a number's form.
int numberForm(const ListStyle &style, const char **pnWord)
{
    switch (style.style) {
    case QTextListFormat::ListUpperRoman:
        *pnWord = "\\pnucrm";
        return 1;
    case QTextListFormat::ListLowerRoman:
        *pnWord = "\\pnlcrm";
        return 2;
    case QTextListFormat::ListUpperAlpha:
        *pnWord = "\\pnucltr";
        return 3;
    case QTextListFormat::ListLowerAlpha:
        *pnWord = "\\pnlcltr";
        return 4;
    default:
        *pnWord = "\\pndec";
        return 0;
    }
}

// A block's fragments in order with their text, seen in the block's text (a fragment's own
// position is a walk through the document's tree).
template <typename Visit>
void forEachFragment(const QTextBlock &block, const QString &blockText, Visit &&visit)
{
    qsizetype offset = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const qsizetype length = fragment.length();
        if (!visit(fragment, QStringView(blockText).mid(offset, length)))
            return;
        offset += length;
    }
}

// Text whose reader's code page is not known for certain (list texts, read in whichever font is
// in force there): every character outside ASCII is written as \uN.
constexpr int NoCodePage = 0;

bool writesText(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), isWritten);
}

// A character's bytes in the code page when a reader takes them back as that character; none
// otherwise. A byte below 0x80 is read as that ASCII character in every code page, as Windows
// has them, so one a converter gives another meaning is never written: the Shift-JIS converter
// puts DEL on 0x1C, which would read back as a control character and be lost.
QByteArray bytesAsRead(QChar c, int cp)
{
    if (c.unicode() < 0x80)
        return QByteArray(1, char(c.unicode()));
    if (c.isSurrogate() || cp == NoCodePage)
        return {};
    const QStringView one(&c, 1);
    const QByteArray bytes = os::codepage::fromUnicode(one, cp);
    if (bytes.isEmpty() || uchar(bytes.front()) < 0x80 || os::codepage::toUnicode(bytes, cp) != one)
        return {};
    return bytes;
}

class Writer
{
public:
    Writer(const QTextDocument *doc, const RtfWriteOptions &options) : doc(doc)
    {
        codePage = options.codePage ? options.codePage : os::codepage::ansiCodePage();
        if (!os::codepage::isSupported(codePage))
            codePage = 1252;
        docCharset = os::codepage::charsetForCodePage(codePage);
        defaultFamily = doc->defaultFont().family();
        const double pt = doc->defaultFont().pointSizeF();
        defaultHalfPoints = pt > 0 ? int(std::lround(pt * 2)) : 24;
    }

    QByteArray write();

private:
    const QTextDocument *doc;
    int codePage = 1252;
    int docCharset = 0;
    QString defaultFamily;
    int defaultHalfPoints = 24;

    std::vector<FontKey> fonts;
    QHash<FontKey, int> fontIndex;
    std::vector<QRgb> colors;
    QHash<QRgb, int> colorIndex;
    // Each numbered list of the document is one Word-style list (\lsN, N from 1) for the word
    // processors, and the bulleted ones are one for each shape (their count shows nowhere); the
    // paragraphs carry the old-style numbering and label rich edits read as well.
    QHash<const QTextList *, int> listIndex;
    std::vector<ListStyle> listStyles;
    int bulletFonts[std::size(bullets)] = {-1, -1, -1};
    std::vector<QString> blockTexts; // taken once, by collect()
    QHash<int, int> fontOfFormat;    // a fragment's character format index -> its font

    QByteArray out;
    // What a reader holds at the start of the body: the default font and size, automatic colours.
    CharState state{.font = 0};
    bool needSpace = false;

    FontKey fontKeyOf(const QTextCharFormat &f) const;
    int fontOf(const QTextFragment &fragment);
    QString fontNameAsRead(const QString &name, int charset) const;
    int addFont(const FontKey &key);
    int addColor(const QBrush &brush);
    void collect();
    CharState runStateOf(const QTextCharFormat &f, int font);
    void word(const char *w)
    {
        out.append(w);
        needSpace = true;
    }
    void word(const char *w, int v)
    {
        out.append(w);
        out.append(QByteArray::number(v));
        needSpace = true;
    }
    void switchTo(const CharState &s);
    void text(QStringView s, int cp);
    void fontName(QStringView name, int cp);
    void picture(const QTextImageFormat &f);
    void paragraph(const QTextBlock &block, const QString &blockText);
    void listLabel(const QTextBlock &block, const QString &blockText, const QTextList *list);
    void listTables();
};

FontKey Writer::fontKeyOf(const QTextCharFormat &f) const
{
    FontKey k;
    k.charset = f.hasProperty(CharsetProperty) ? f.intProperty(CharsetProperty) : docCharset;
    if (k.charset == 1) // DEFAULT_CHARSET: the document's
        k.charset = docCharset;
    k.name = fontNameAsRead(fontFamilyOf(f), k.charset);
    if (k.name.isEmpty())
        k.name = fontNameAsRead(defaultFamily, k.charset);
    k.pitch = f.intProperty(PitchProperty);
    return k;
}

// A font table entry's name is read back as bytes in the font's code page, trimmed: the name as
// it will be read is the one written, so that fonts that read back alike are one entry.
QString Writer::fontNameAsRead(const QString &name, int charset) const
{
    const bool plain = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u';';
    });
    if (plain && (name.isEmpty() || (name.front() != u' ' && name.back() != u' ')))
        return name;
    int cp = os::codepage::codePageForCharset(charset);
    if (charset <= 2 || cp <= 0 || !os::codepage::isSupported(cp))
        cp = codePage;
    QString kept;
    for (const QChar &c : name) {
        const QStringView one(&c, 1);
        if (c.unicode() >= 0x20 && !c.isSurrogate() && c != u';' &&
            os::codepage::toUnicode(os::codepage::fromUnicode(one, cp), cp) == one)
            kept.append(c);
    }
    return kept.trimmed();
}

int Writer::addFont(const FontKey &key)
{
    auto it = fontIndex.constFind(key);
    if (it != fontIndex.cend())
        return *it;
    const int index = int(fonts.size());
    fonts.push_back(key);
    fontIndex.insert(key, index);
    return index;
}

int Writer::addColor(const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush)
        return -1;
    const QRgb rgb = brush.color().rgb() & 0xFFFFFF;
    auto it = colorIndex.constFind(rgb);
    if (it != colorIndex.cend())
        return *it;
    colors.push_back(rgb);
    const int index = int(colors.size()); // entry 0 is the automatic colour
    colorIndex.insert(rgb, index);
    return index;
}

void Writer::collect()
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (const QTextList *list = b.textList(); list && !listIndex.contains(list)) {
            const ListStyle style = listStyleOf(list->format());
            const auto same = style.numbered()
                                  ? listStyles.cend()
                                  : std::find(listStyles.cbegin(), listStyles.cend(), style);
            const int index = int(same - listStyles.cbegin());
            if (same == listStyles.cend())
                listStyles.push_back(style);
            listIndex.insert(list, index + 1);
        }
        blockTexts.push_back(b.text());
        forEachFragment(b, blockTexts.back(), [&](const QTextFragment &fragment, QStringView text) {
            const QTextCharFormat f = fragment.charFormat();
            if (!f.isImageFormat() && writesText(text)) {
                fontOf(fragment);
                addColor(f.foreground());
                addColor(f.background());
            }
            return true;
        });
    }
    if (fonts.empty())
        addFont(fontKeyOf(QTextCharFormat()));
    for (size_t i = 0; i < std::size(bullets); ++i) {
        const bool used =
            std::any_of(listStyles.cbegin(), listStyles.cend(), [&](const ListStyle &s) {
                return !s.numbered() && &bulletOf(s) == &bullets[i];
            });
        if (used)
            bulletFonts[i] =
                addFont(FontKey{QLatin1String(bullets[i].font), bullets[i].charset, 0});
    }
}

// The font table entry of a fragment, added when new. Fragments share a few formats: each
// format's font is worked out once.
int Writer::fontOf(const QTextFragment &fragment)
{
    auto it = fontOfFormat.constFind(fragment.charFormatIndex());
    if (it == fontOfFormat.cend())
        it = fontOfFormat.insert(fragment.charFormatIndex(),
                                 addFont(fontKeyOf(fragment.charFormat())));
    return *it;
}

CharState Writer::runStateOf(const QTextCharFormat &f, int font)
{
    CharState s;
    s.font = font;
    s.halfPoints = f.hasProperty(QTextFormat::FontPointSize)
                       ? std::clamp(int(std::lround(f.fontPointSize() * 2)), 1, 3276)
                       : defaultHalfPoints;
    s.bold = f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s.script = SubscriptStyle::Superscript;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s.script = SubscriptStyle::Subscript;
    s.foreground = addColor(f.foreground());
    s.background = addColor(f.background());
    return s;
}

void Writer::switchTo(const CharState &s)
{
    if (s.font != state.font)
        word("\\f", s.font);
    if (s.halfPoints != state.halfPoints)
        word("\\fs", s.halfPoints);
    if (s.bold != state.bold)
        word(s.bold ? "\\b" : "\\b0");
    if (s.italic != state.italic)
        word(s.italic ? "\\i" : "\\i0");
    if (s.underline != state.underline)
        word(s.underline ? "\\ul" : "\\ulnone");
    if (s.strike != state.strike)
        word(s.strike ? "\\strike" : "\\strike0");
    if (s.script != state.script)
        word(s.script == SubscriptStyle::Superscript ? "\\super"
             : s.script == SubscriptStyle::Subscript ? "\\sub"
                                                     : "\\nosupersub");
    // Entry 0 of the colour table is the automatic colour.
    if (s.foreground != state.foreground)
        word("\\cf", std::max(s.foreground, 0));
    if (s.background != state.background)
        word("\\highlight", std::max(s.background, 0));
    state = s;
}

void Writer::text(QStringView s, int cp)
{
    static const char hex[] = "0123456789abcdef";
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F) {
            if (needSpace) {
                out.append(' ');
                needSpace = false;
            }
            if (u == '\\' || u == '{' || u == '}')
                out.append('\\');
            out.append(char(u));
            continue;
        }
        switch (u) {
        case '\t':
            word("\\tab");
            continue;
        case QChar::LineSeparator:
            word("\\line");
            continue;
        case 0x00A0:
            out.append("\\~");
            needSpace = false;
            continue;
        case 0x00AD:
            out.append("\\-");
            needSpace = false;
            continue;
        case 0x2011:
            out.append("\\_");
            needSpace = false;
            continue;
        default:
            break;
        }
        if (!isWritten(c))
            continue;
        const QByteArray bytes = bytesAsRead(c, cp);
        if (!bytes.isEmpty()) {
            for (char b : bytes) {
                out.append("\\'");
                out.append(hex[uchar(b) >> 4]);
                out.append(hex[uchar(b) & 15]);
            }
            needSpace = false;
            continue;
        }
        out.append("\\u");
        out.append(QByteArray::number(int(qint16(u))));
        out.append('?');
        needSpace = false;
    }
}

// A font name as fontNameAsRead() made it, as bytes in the font's code page.
void Writer::fontName(QStringView name, int cp)
{
    static const char hex[] = "0123456789abcdef";
    for (const QChar &c : name) {
        for (char b : os::codepage::fromUnicode(QStringView(&c, 1), cp)) {
            if (uchar(b) >= 0x20 && uchar(b) < 0x7F && b != '\\' && b != '{' && b != '}') {
                out.append(b);
            } else {
                out.append("\\'");
                out.append(hex[uchar(b) >> 4]);
                out.append(hex[uchar(b) & 15]);
            }
        }
    }
}

void Writer::picture(const QTextImageFormat &f)
{
    const QByteArray raw = f.property(RawGroupProperty).toByteArray();
    if (!raw.isEmpty()) {
        out.append(raw);
        needSpace = false;
        return;
    }
    const QByteArray png = pngForImage(doc, f);
    if (png.size() < 24)
        return;
    auto be32 = [&](int at) {
        const auto *p = reinterpret_cast<const uchar *>(png.constData() + at);
        return int(quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]);
    };
    const int w = be32(16), h = be32(20);
    const int wgoal = f.width() > 0 ? pixelsToTwips(f.width()) : w * 15;
    const int hgoal = f.height() > 0 ? pixelsToTwips(f.height()) : h * 15;
    out.append("{\\pict\\picw" + QByteArray::number(w) + "\\pich" + QByteArray::number(h) +
               "\\picwgoal" + QByteArray::number(wgoal) + "\\pichgoal" + QByteArray::number(hgoal) +
               "\\pngblip\r\n");
    const QByteArray hexData = png.toHex();
    for (qsizetype i = 0; i < hexData.size(); i += 128) {
        out.append(hexData.mid(i, 128));
        out.append("\r\n");
    }
    out.append('}');
    needSpace = false;
}

void Writer::paragraph(const QTextBlock &block, const QString &blockText)
{
    const QTextBlockFormat bf = block.blockFormat();
    const ParagraphTwips t = paragraphTwips(bf);
    out.append("\\pard");
    needSpace = true;
    // Each paragraph names its font again, as rich edits write: readers that take a run's code
    // page from its font (LibreOffice, Word) would otherwise read it in the document's.
    state.font = -1;
    if (const QTextList *list = block.textList())
        listLabel(block, blockText, list);
    switch (alignmentOf(bf.alignment())) {
    case Alignment::Right:
        word("\\qr");
        break;
    case Alignment::Center:
        word("\\qc");
        break;
    case Alignment::Justify:
        word("\\qj");
        break;
    default:
        break;
    }
    if (t.li)
        word("\\li", t.li);
    if (t.fi)
        word("\\fi", t.fi);
    if (t.ri)
        word("\\ri", t.ri);
    if (t.sb)
        word("\\sb", t.sb);
    if (t.sa)
        word("\\sa", t.sa);
    if (t.sl) {
        word("\\sl", t.sl);
        word("\\slmult", t.slMultiple ? 1 : 0);
    }
    forEachFragment(block, blockText, [&](const QTextFragment &frag, QStringView fragText) {
        const QTextCharFormat f = frag.charFormat();
        if (f.isImageFormat()) {
            const QTextImageFormat image = f.toImageFormat();
            for (int i = 0; i < frag.length(); ++i)
                picture(image);
            return true;
        }
        if (!writesText(fragText))
            return true; // a run with nothing to show would not be there when read back
        switchTo(runStateOf(f, fontOf(frag)));
        const FontKey &font = fonts[size_t(state.font)];
        // As the reader takes them: symbol fonts by 1252, the default character set by the
        // document's code page.
        int cp = os::codepage::codePageForCharset(font.charset);
        if (font.charset == 2)
            cp = 1252;
        else if (cp <= 0 || !os::codepage::isSupported(cp))
            cp = codePage;
        text(fragText, cp);
        return true;
    });
    out.append("\\par\r\n");
    needSpace = false;
}

// The paragraph's number or bullet as text and as old-style numbering, then its list.
void Writer::listLabel(const QTextBlock &block, const QString &blockText, const QTextList *list)
{
    const int n = listIndex.value(list);
    const ListStyle &style = listStyles[size_t(n - 1)];
    auto group = [&](const char *w, int font, const QString &text, int cp) {
        out.append(w);
        word("\\f", font);
        this->text(text, cp);
    };
    if (style.numbered()) {
        int font = 0; // the number is written in the font of the paragraph's text
        forEachFragment(block, blockText, [&](const QTextFragment &fragment, QStringView text) {
            if (fragment.charFormat().isImageFormat() || !writesText(text))
                return true;
            font = fontOf(fragment);
            return false;
        });
        const char *form = nullptr;
        numberForm(style, &form);
        group("{\\pntext", font, list->itemText(block), NoCodePage);
        out.append("\\tab}{\\*\\pn\\pnlvlbody\\pnf" + QByteArray::number(font) +
                   "\\pnindent0\\pnstart1" + form);
        // A text of characters that are never written (controls) gives no group: read back, an
        // empty group would be no text at all, and the document would write otherwise.
        if (writesText(style.prefix)) {
            out.append("{\\pntxtb");
            needSpace = true;
            text(style.prefix, NoCodePage);
            out.append('}');
        }
        if (writesText(style.suffix)) {
            out.append("{\\pntxta");
            needSpace = true;
            text(style.suffix, NoCodePage);
            out.append('}');
        }
        out.append('}');
    } else {
        const Bullet &bullet = bulletOf(style);
        const int font = bulletFonts[&bullet - bullets];
        const QString character(QChar(bullet.character));
        group("{\\pntext", font, character, 1252);
        out.append("\\tab}{\\*\\pn\\pnlvlblt\\pnf" + QByteArray::number(font) +
                   "\\pnindent0{\\pntxtb");
        needSpace = true;
        text(character, 1252);
        out.append("}}");
    }
    word("\\ls", n);
}

// The list table and the override table that paragraphs name their lists by.
void Writer::listTables()
{
    if (listStyles.empty())
        return;
    out.append("{\\*\\listtable");
    for (size_t i = 0; i < listStyles.size(); ++i) {
        const ListStyle &style = listStyles[i];
        const QByteArray id = QByteArray::number(qsizetype(i) + 1);
        const char *form = nullptr;
        const int nfc = style.numbered() ? numberForm(style, &form) : 23;
        out.append("\r\n{\\list\\listtemplateid" + id + "\\listsimple{\\listlevel\\levelnfc" +
                   QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc) +
                   "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext");
        if (style.numbered()) {
            // The number's text: its length, the text before, the number of level 1, the text
            // after; \levelnumbers gives the number's place in it.
            auto written = [](const QString &text) {
                QString kept = text.left(ListStyle::MaxText);
                kept.removeIf([](QChar c) { return !isWritten(c) || c == u'\t'; });
                return kept;
            };
            const QString prefix = written(style.prefix), suffix = written(style.suffix);
            const int length = int(prefix.size() + 1 + suffix.size());
            out.append("\\'" + QByteArray::number(length, 16).rightJustified(2, '0'));
            needSpace = false;
            text(prefix, NoCodePage);
            out.append("\\'00");
            needSpace = false;
            text(suffix, NoCodePage);
            out.append(";}{\\levelnumbers\\'" +
                       QByteArray::number(int(prefix.size() + 1), 16).rightJustified(2, '0') +
                       ";}");
        } else {
            const Bullet &bullet = bulletOf(style);
            out.append(QByteArray("\\'01") + bullet.levelText + ";}{\\levelnumbers;}\\f" +
                       QByteArray::number(bulletFonts[&bullet - bullets]));
        }
        out.append("}\\listid" + id + '}');
    }
    out.append("}\r\n{\\*\\listoverridetable");
    for (size_t i = 0; i < listStyles.size(); ++i) {
        const QByteArray id = QByteArray::number(qsizetype(i) + 1);
        out.append("{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}');
    }
    out.append("}\r\n");
    needSpace = false;
}

QByteArray Writer::write()
{
    collect();
    QByteArray body;
    std::swap(out, body);
    size_t i = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        paragraph(b, blockTexts[i++]);
    std::swap(out, body);

    out.append("{\\rtf1\\ansi\\ansicpg" + QByteArray::number(codePage) + "\\deff0{\\fonttbl");
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontKey &f = fonts[i];
        out.append("{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil\\fcharset" +
                   QByteArray::number(f.charset));
        if (f.pitch)
            out.append("\\fprq" + QByteArray::number(f.pitch));
        out.append(' ');
        int cp = os::codepage::codePageForCharset(f.charset);
        if (f.charset <= 2 || cp <= 0 || !os::codepage::isSupported(cp))
            cp = codePage;
        fontName(f.name, cp);
        out.append(";}");
    }
    out.append("}\r\n{\\colortbl ;");
    for (QRgb c : colors)
        out.append("\\red" + QByteArray::number(qRed(c)) + "\\green" +
                   QByteArray::number(qGreen(c)) + "\\blue" + QByteArray::number(qBlue(c)) + ';');
    out.append("}\r\n");
    listTables();
    out.append("\\viewkind4\\uc1\r\n");
    out.append(body);
    out.append("}\r\n");
    return out;
}

} // namespace

QByteArray writeRtf(const QTextDocument *document, const RtfWriteOptions &options)
{
    Writer writer(document, options);
    return writer.write();
}

QByteArray writeRtf(const QTextDocumentFragment &fragment, const RtfWriteOptions &options)
{
    QTextDocument doc;
    QTextCursor(&doc).insertFragment(fragment);
    return writeRtf(&doc, options);
}

} // namespace platform::richtext
