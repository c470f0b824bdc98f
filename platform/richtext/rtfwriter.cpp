#include "platform/richtext/rtfwriter.h"

#include "platform/os/codepage.h"
#include "platform/richtext/picture.h"
#include "platform/richtext/textformat.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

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

struct RunState
{
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    SubscriptStyle script = SubscriptStyle::None;
    int foreground = 0;
    int background = 0;
};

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
    int symbolFont = -1;

    QByteArray out;
    RunState state;
    bool needSpace = false;

    FontKey fontKeyOf(const QTextCharFormat &f) const;
    int addFont(const FontKey &key);
    int addColor(const QBrush &brush);
    void collect();
    RunState runStateOf(const QTextCharFormat &f);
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
    void switchTo(const RunState &s);
    void text(QStringView s, int cp);
    void picture(const QTextImageFormat &f);
    void paragraph(const QTextBlock &block);
};

FontKey Writer::fontKeyOf(const QTextCharFormat &f) const
{
    FontKey k;
    k.name = fontFamilyOf(f);
    if (k.name.isEmpty())
        k.name = defaultFamily;
    k.charset = f.hasProperty(CharsetProperty) ? f.intProperty(CharsetProperty) : docCharset;
    if (k.charset == 1) // DEFAULT_CHARSET: the document's
        k.charset = docCharset;
    k.pitch = f.intProperty(PitchProperty);
    return k;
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
        return 0;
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
    bool bullets = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.textList())
            bullets = true;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                continue;
            addFont(fontKeyOf(f));
            addColor(f.foreground());
            addColor(f.background());
        }
    }
    if (fonts.empty())
        addFont(fontKeyOf(QTextCharFormat()));
    if (bullets)
        symbolFont = addFont(FontKey{QStringLiteral("Symbol"), 2, 0});
}

RunState Writer::runStateOf(const QTextCharFormat &f)
{
    RunState s;
    s.font = fontIndex.value(fontKeyOf(f));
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

void Writer::switchTo(const RunState &s)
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
    if (s.foreground != state.foreground)
        word("\\cf", s.foreground);
    if (s.background != state.background)
        word("\\highlight", s.background);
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
        if (u < 0x20 || u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator)
            continue;
        const QStringView one(&c, 1);
        if (!c.isSurrogate() && os::codepage::canEncode(one, cp)) {
            for (char b : os::codepage::fromUnicode(one, cp)) {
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

void Writer::paragraph(const QTextBlock &block)
{
    const QTextBlockFormat bf = block.blockFormat();
    const ParagraphTwips t = paragraphTwips(bf);
    out.append("\\pard");
    needSpace = true;
    if (block.textList() && symbolFont >= 0) {
        const QByteArray f = QByteArray::number(symbolFont);
        out.append("{\\pntext\\f" + f + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + f +
                   "\\pnindent0{\\pntxtb\\'b7}}");
        needSpace = false;
    }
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
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        if (f.isImageFormat()) {
            const QTextImageFormat image = f.toImageFormat();
            for (int i = 0; i < frag.length(); ++i)
                picture(image);
            continue;
        }
        switchTo(runStateOf(f));
        const FontKey &font = fonts[size_t(state.font)];
        // As the reader takes them: symbol fonts by 1252, the default character set by the
        // document's code page.
        int cp = os::codepage::codePageForCharset(font.charset);
        if (font.charset == 2)
            cp = 1252;
        else if (cp <= 0 || !os::codepage::isSupported(cp))
            cp = codePage;
        text(frag.text(), cp);
    }
    out.append("\\par\r\n");
    needSpace = false;
}

QByteArray Writer::write()
{
    collect();
    QByteArray body;
    std::swap(out, body);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        paragraph(b);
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
        needSpace = false;
        QString name = f.name;
        name.remove(QLatin1Char(';')); // the entry's terminator
        text(name, cp);
        out.append(";}");
    }
    out.append("}\r\n{\\colortbl ;");
    for (QRgb c : colors)
        out.append("\\red" + QByteArray::number(qRed(c)) + "\\green" +
                   QByteArray::number(qGreen(c)) + "\\blue" + QByteArray::number(qBlue(c)) + ';');
    out.append("}\r\n\\viewkind4\\uc1\r\n");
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
