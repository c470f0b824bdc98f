#include "platform/richtext/rtfreader.h"

#include "platform/os/codepage.h"
#include "platform/richtext/picture.h"
#include "platform/richtext/textformat.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::richtext {

namespace {

// Limits against hostile input.
constexpr int MaxDepth = 128;          // deeper groups are skipped whole
constexpr int MaxTableEntries = 16384; // fonts and colours
constexpr int MaxWordLength = 32;
constexpr int MaxNumberDigits = 10;
constexpr int MaxTwips = 31680 * 2; // 44 inches
constexpr int MaxHalfPoints = 3276;

enum class Dest
{
    Text, // document text
    Skip, // ignored destination
    FontTable,
    ColorTable,
    Pict,         // picture data
    Object,       // \object shell: only its \result is looked at
    ObjectResult, // an object's \result: its picture stands for the object
    Pn,           // {\*\pn ...}: old-style numbering of the paragraph
};

struct CharState
{
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    SubscriptStyle script = SubscriptStyle::None;
    int foreground = -1; // colour table index; -1 automatic
    int background = -1;

    bool operator==(const CharState &) const = default;
};

size_t qHash(const CharState &c, size_t seed = 0)
{
    return qHashMulti(seed, c.font, c.halfPoints, c.bold, c.italic, c.underline, c.strike,
                      int(c.script), c.foreground, c.background);
}

struct ParaState
{
    ParagraphTwips twips;
    Alignment align = Alignment::Left;
    bool bullet = false;
};

struct Group
{
    Dest dest = Dest::Text;
    CharState ch;
    ParaState para;
    int uc = 1;
    qsizetype start = 0; // offset of the group's '{'
    bool star = false;   // \* seen, waiting for the destination word
    bool fresh = true;   // nothing but \* read in the group yet
    bool pnLevel = false;
};

struct Font
{
    QString name;
    int charset = -1;
    int pitch = 0;
};

struct Pict
{
    PictureKind kind = PictureKind::Unknown;
    int picw = 0, pich = 0, picwgoal = 0, pichgoal = 0, scalex = 100, scaley = 100;
    int bitsPixel = 1, widthBytes = 0;
    QByteArray data;
    int nibble = -1;
    qsizetype start = 0;
    int problems = 0;
    bool keepRaw = true; // the group holds nothing but the picture
};

struct ObjectState
{
    qsizetype start = 0;
    int problems = 0;
    bool haveImage = false;
    Picture picture;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose whole content is ignored.
bool isSkippedDestination(QByteArrayView w)
{
    static const char *const names[] = {"stylesheet",
                                        "info",
                                        "header",
                                        "headerl",
                                        "headerr",
                                        "headerf",
                                        "footer",
                                        "footerl",
                                        "footerr",
                                        "footerf",
                                        "footnote",
                                        "annotation",
                                        "pntext",
                                        "listtext",
                                        "fldinst",
                                        "nonshppict",
                                        "listtable",
                                        "listoverridetable",
                                        "rsidtbl",
                                        "revtbl",
                                        "filetbl",
                                        "xmlnstbl",
                                        "pgdsctbl",
                                        "author",
                                        "operator",
                                        "title",
                                        "subject",
                                        "comment",
                                        "doccomm",
                                        "keywords",
                                        "company",
                                        "category",
                                        "manager",
                                        "hlinkbase",
                                        "buptim",
                                        "creatim",
                                        "printim",
                                        "revtim",
                                        "objdata",
                                        "objclass",
                                        "objname",
                                        "template",
                                        "txe",
                                        "xe",
                                        "tc",
                                        "bkmkstart",
                                        "bkmkend",
                                        "atnid",
                                        "atnauthor",
                                        "pnseclvl",
                                        "pntxta",
                                        "pntxtb",
                                        "ftnsep",
                                        "ftnsepc",
                                        "ftncn",
                                        "aftnsep",
                                        "aftnsepc",
                                        "aftncn",
                                        "private",
                                        "themedata",
                                        "colorschememapping",
                                        "datastore",
                                        "latentstyles",
                                        "generator",
                                        "userprops",
                                        "docvar",
                                        "shpinst",
                                        "picprop",
                                        "blipuid",
                                        "sp",
                                        "sn",
                                        "sv",
                                        "mmathPr",
                                        "fchars",
                                        "lchars",
                                        "xform",
                                        "pgptbl",
                                        "defchp",
                                        "defpap",
                                        "wgrffmtfilter",
                                        "passwordhash",
                                        "ud"};
    for (const char *n : names)
        if (w == QByteArrayView(n))
            return true;
    return false;
}

class Reader
{
public:
    Reader(QByteArrayView data, QTextCursor &cursor, const RtfReadOptions &options)
        : in(data), cursor(cursor), options(options)
    {
        docCodePage = options.codePage ? options.codePage : os::codepage::ansiCodePage();
        if (!os::codepage::isSupported(docCodePage))
            docCodePage = 1252;
    }

    RtfReadResult run();

private:
    // Input
    QByteArrayView in;
    qsizetype pos = 0;

    QTextCursor &cursor;
    RtfReadOptions options;
    RtfReadResult result;

    std::vector<Group> stack;
    int skippedDepth = 0; // groups deeper than MaxDepth being skipped
    int ucSkip = 0;       // fallback characters still to skip after \u
    bool done = false;

    int docCodePage = 1252;
    int defaultFont = -1;
    QHash<int, Font> fonts;
    Font pendingFont;
    int pendingFontIndex = -1;
    QByteArray pendingFontName;
    std::vector<QColor> colors;
    bool colorSeen = false;
    int red = 0, green = 0, blue = 0;

    Pict pict;
    ObjectState object;
    bool inObject = false;

    // Text waiting to be inserted and the state it was read in.
    QString pendingText;
    CharState pendingState;
    QByteArray pendingBytes;
    int pendingBytesCodePage = 0;
    QHash<CharState, QTextCharFormat> formatCache;

    bool paragraphPending = false; // a \par was read; the next content opens a new block
    QTextList *list = nullptr;

    Group &top() { return stack.back(); }

    int problems = 0; // a picture or object with a problem inside is not kept as it came

    void problem(const QString &text)
    {
        ++problems;
        result.damaged = true;
        if (result.problem.isEmpty())
            result.problem = text;
    }

    void openGroup();
    void closeGroup();
    void controlWord(QByteArrayView word, bool hasParam, int param);
    void controlSymbol(char c);
    void textByte(char c);
    void binary(int length);

    void destinationWord(QByteArrayView word, bool fresh);
    bool textWord(QByteArrayView word, bool hasParam, int param);

    void emitChar(QChar c);
    void emitByte(uchar b);
    void flushBytes();
    void flushText();
    void openBlockIfPending();
    void endParagraph();
    void formatBlock(const ParaState &para);
    void insertPicture(const Picture &picture);
    void finishPict();
    void finishObject();
    int fontCodePage(int font) const;
    int fontNameCodePage(const Font &font) const
    {
        const int cp = os::codepage::codePageForCharset(font.charset);
        return font.charset > 2 && cp > 0 && os::codepage::isSupported(cp) ? cp : docCodePage;
    }
    QTextCharFormat charFormat(const CharState &state);
    QColor color(int index) const
    {
        if (index < 0 || index >= int(colors.size()))
            return {};
        return colors[size_t(index)];
    }
};

int Reader::fontCodePage(int font) const
{
    auto it = fonts.constFind(font);
    if (it == fonts.cend() && defaultFont >= 0)
        it = fonts.constFind(defaultFont);
    if (it != fonts.cend()) {
        if (it->charset == 2)
            return 1252; // symbol fonts: the bytes are glyph numbers
        const int cp = os::codepage::codePageForCharset(it->charset);
        if (it->charset != 1 && cp > 0 && os::codepage::isSupported(cp))
            return cp;
    }
    return docCodePage;
}

QTextCharFormat Reader::charFormat(const CharState &s)
{
    auto cached = formatCache.constFind(s);
    if (cached != formatCache.cend())
        return *cached;
    QTextCharFormat f;
    auto font = fonts.constFind(s.font >= 0 ? s.font : defaultFont);
    if (font != fonts.cend()) {
        if (!font->name.isEmpty())
            f.setFontFamilies(QStringList{font->name});
        f.setProperty(CharsetProperty, font->charset < 0 ? 1 : font->charset);
        if (font->pitch)
            f.setProperty(PitchProperty, font->pitch);
    }
    f.setFontPointSize(s.halfPoints / 2.0);
    if (s.bold)
        f.setFontWeight(QFont::Bold);
    if (s.italic)
        f.setFontItalic(true);
    if (s.underline)
        f.setFontUnderline(true);
    if (s.strike)
        f.setFontStrikeOut(true);
    if (s.script == SubscriptStyle::Superscript)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.script == SubscriptStyle::Subscript)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (const QColor c = color(s.foreground); c.isValid())
        f.setForeground(c);
    if (const QColor c = color(s.background); c.isValid())
        f.setBackground(c);
    if (formatCache.size() < 4096)
        formatCache.insert(s, f);
    return f;
}

void Reader::flushBytes()
{
    if (pendingBytes.isEmpty())
        return;
    const QString text = os::codepage::toUnicode(pendingBytes, pendingBytesCodePage);
    pendingBytes.clear();
    for (QChar c : text)
        emitChar(c);
}

void Reader::flushText()
{
    if (pendingText.isEmpty())
        return;
    openBlockIfPending();
    cursor.insertText(pendingText, charFormat(pendingState));
    pendingText.clear();
}

void Reader::openBlockIfPending()
{
    if (!paragraphPending)
        return;
    paragraphPending = false;
    cursor.insertBlock(QTextBlockFormat(), charFormat(top().ch));
}

void Reader::emitChar(QChar c)
{
    if (top().dest != Dest::Text)
        return;
    if (!pendingBytes.isEmpty())
        flushBytes(); // 8-bit text read before this character comes first
    if (!pendingText.isEmpty() && !(pendingState == top().ch))
        flushText();
    if (paragraphPending)
        openBlockIfPending();
    pendingState = top().ch;
    pendingText.append(c);
}

void Reader::emitByte(uchar b)
{
    const Dest dest = top().dest;
    if (dest == Dest::FontTable) {
        if (b == ';') {
            if (pendingFontIndex >= 0 && fonts.size() < MaxTableEntries) {
                pendingFont.name =
                    os::codepage::toUnicode(pendingFontName, fontNameCodePage(pendingFont))
                        .trimmed();
                fonts.insert(pendingFontIndex, pendingFont);
            }
            pendingFontIndex = -1;
            pendingFontName.clear();
        } else if (pendingFontIndex >= 0 && pendingFontName.size() < 256) {
            pendingFontName.append(char(b));
        }
        return;
    }
    if (dest == Dest::ColorTable) {
        if (b == ';') {
            if (colors.size() < size_t(MaxTableEntries))
                colors.push_back(colorSeen ? QColor(red, green, blue) : QColor());
            colorSeen = false;
            red = green = blue = 0;
        }
        return;
    }
    if (dest == Dest::Pict) {
        const int v = hexValue(char(b));
        if (v < 0)
            return;
        if (pict.nibble < 0) {
            pict.nibble = v;
        } else {
            pict.data.append(char(pict.nibble << 4 | v));
            pict.nibble = -1;
        }
        return;
    }
    if (dest != Dest::Text)
        return;
    if (b < 0x80 && pendingBytes.isEmpty()) {
        emitChar(QChar(b));
        return;
    }
    const int cp = fontCodePage(top().ch.font);
    if (!pendingBytes.isEmpty() && cp != pendingBytesCodePage)
        flushBytes();
    pendingBytesCodePage = cp;
    pendingBytes.append(char(b));
}

void Reader::formatBlock(const ParaState &para)
{
    QTextBlockFormat f = cursor.blockFormat();
    setParagraphTwips(f, para.twips, para.bullet);
    f.setAlignment(qtAlignment(para.align));
    cursor.setBlockFormat(f);
    QTextBlock block = cursor.block();
    if (para.bullet) {
        list = addToBulletList(cursor, list);
    } else {
        if (QTextList *l = block.textList())
            l->remove(block);
        list = nullptr;
    }
}

void Reader::endParagraph()
{
    flushBytes();
    flushText();
    openBlockIfPending();
    formatBlock(top().para);
    paragraphPending = true;
}

void Reader::insertPicture(const Picture &picture)
{
    flushBytes();
    flushText();
    openBlockIfPending();
    QTextImageFormat f = imageFormat(cursor.document(), picture);
    cursor.insertImage(f);
}

void Reader::finishPict()
{
    if (problems != pict.problems)
        return;
    const QByteArrayView raw = in.sliced(pict.start, pos - pict.start);
    PictureSource source;
    source.kind = pict.kind;
    source.data = pict.data;
    source.pixelWidth = pict.picw;
    source.pixelHeight = pict.pich;
    source.goalWidthTwips = pict.picwgoal;
    source.goalHeightTwips = pict.pichgoal;
    source.scaleX = pict.scalex;
    source.scaleY = pict.scaley;
    source.bitsPixel = pict.bitsPixel;
    source.widthBytes = pict.widthBytes;
    Picture picture = decodePicture(source, pict.keepRaw ? raw.toByteArray() : QByteArray());
    if (picture.png.isEmpty() && picture.rawGroup.isEmpty())
        return; // neither shown nor kept
    if (inObject && top().dest == Dest::ObjectResult) {
        if (!object.haveImage) {
            object.haveImage = true;
            object.picture = picture;
        }
        return;
    }
    if (top().dest == Dest::Text)
        insertPicture(picture);
}

void Reader::finishObject()
{
    inObject = false;
    if (problems != object.problems)
        return;
    const QByteArray raw = in.sliced(object.start, pos - object.start).toByteArray();
    Picture picture = object.haveImage ? object.picture : Picture{};
    picture = objectPicture(picture, raw);
    if (top().dest == Dest::Text)
        insertPicture(picture);
}

void Reader::openGroup()
{
    ucSkip = 0;
    if (skippedDepth > 0 || int(stack.size()) >= MaxDepth) {
        if (skippedDepth == 0)
            problem(QStringLiteral("groups nested too deeply"));
        ++skippedDepth;
        return;
    }
    flushBytes();
    Group g = stack.back();
    g.start = pos - 1;
    g.star = false;
    g.fresh = true;
    g.pnLevel = false;
    if (g.dest == Dest::Pict)
        g.dest = Dest::Skip; // groups inside a picture carry no picture data
    stack.push_back(g);
}

void Reader::closeGroup()
{
    ucSkip = 0;
    if (skippedDepth > 0) {
        --skippedDepth;
        return;
    }
    flushBytes();
    if (stack.size() <= 1) {
        done = true; // the document's own group closed
        return;
    }
    const Group closing = stack.back();
    stack.pop_back();
    Group &parent = top();
    parent.fresh = false; // it held a group, so a destination word after it is not its first
    if (closing.dest == Dest::Pict && parent.dest != Dest::Pict) {
        finishPict();
    } else if (closing.dest == Dest::Object && parent.dest != Dest::Object && inObject) {
        finishObject();
    } else if (closing.dest == Dest::Pn && closing.pnLevel && parent.dest != Dest::Pn) {
        parent.para.bullet = true;
    } else if (closing.dest == Dest::FontTable && parent.dest != Dest::FontTable &&
               pendingFontIndex >= 0) {
        emitByte(';');
    }
}

// A picture or object is kept as it came only when its group holds nothing else.
void Reader::destinationWord(QByteArrayView w, bool fresh)
{
    Group &g = top();
    if (w == "fonttbl" || w == "colortbl") {
        // Text read so far keeps the tables it was read with.
        flushText();
        formatCache.clear();
        g.dest = w == "fonttbl" ? Dest::FontTable : Dest::ColorTable;
        if (w == "colortbl")
            colors.clear();
    } else if (w == "pict") {
        if (g.dest == Dest::Text || g.dest == Dest::ObjectResult) {
            g.dest = Dest::Pict;
            pict = Pict{};
            pict.start = g.start;
            pict.problems = problems;
            pict.keepRaw = fresh;
        } else {
            g.dest = Dest::Skip;
        }
    } else if (w == "object") {
        if (g.dest == Dest::Text && !inObject && fresh) {
            flushText();
            g.dest = Dest::Object;
            inObject = true;
            object = ObjectState{};
            object.start = g.start;
            object.problems = problems;
        } else {
            g.dest = Dest::Skip;
        }
    } else if (w == "result") {
        if (g.dest == Dest::Object)
            g.dest = Dest::ObjectResult;
    } else if (w == "pn") {
        g.dest = Dest::Pn;
    } else {
        g.dest = Dest::Skip;
    }
}

bool isDestination(QByteArrayView w)
{
    return w == "fonttbl" || w == "colortbl" || w == "pict" || w == "object" || w == "result" ||
           w == "pn" || isSkippedDestination(w);
}

int clampTwips(int v)
{
    return std::clamp(v, -MaxTwips, MaxTwips);
}

bool Reader::textWord(QByteArrayView w, bool hasParam, int p)
{
    Group &g = top();
    CharState &c = g.ch;
    ParaState &para = g.para;
    const bool on = !hasParam || p != 0;
    switch (w.size() ? w[0] : 0) {
    case 'b':
        if (w == "b") {
            c.bold = on;
        } else if (w == "bullet") {
            emitChar(QChar(0x2022));
        } else {
            return false;
        }
        return true;
    case 'c':
        if (w == "cf") {
            c.foreground = hasParam ? std::max(p, 0) : 0;
        } else if (w == "cb" || w == "chcbpat") {
            c.background = hasParam ? std::max(p, 0) : 0;
        } else if (w == "cell") {
            emitChar(QChar('\t'));
        } else {
            return false;
        }
        return true;
    case 'd':
        if (w == "dn") {
            c.script = on ? SubscriptStyle::Subscript : SubscriptStyle::None;
        } else if (w == "deff") {
            defaultFont = p;
        } else {
            return false;
        }
        return true;
    case 'e':
        if (w == "emdash")
            emitChar(QChar(0x2014));
        else if (w == "endash")
            emitChar(QChar(0x2013));
        else if (w == "emspace")
            emitChar(QChar(0x2003));
        else if (w == "enspace")
            emitChar(QChar(0x2002));
        else
            return false;
        return true;
    case 'f':
        if (w == "f") {
            c.font = p;
        } else if (w == "fs") {
            c.halfPoints = hasParam && p > 0 ? std::min(p, MaxHalfPoints) : 24;
        } else if (w == "fi") {
            para.twips.fi = clampTwips(p);
        } else {
            return false;
        }
        return true;
    case 'h':
        if (w == "highlight") {
            c.background = hasParam ? std::max(p, 0) : 0;
            return true;
        }
        return false;
    case 'i':
        if (w == "i") {
            c.italic = on;
            return true;
        }
        return false;
    case 'l':
        if (w == "li") {
            para.twips.li = clampTwips(p);
        } else if (w == "line") {
            emitChar(QChar::LineSeparator);
        } else if (w == "ls") {
            para.bullet = hasParam && p > 0;
        } else if (w == "lquote") {
            emitChar(QChar(0x2018));
        } else if (w == "ldblquote") {
            emitChar(QChar(0x201C));
        } else {
            return false;
        }
        return true;
    case 'n':
        if (w == "nosupersub") {
            c.script = SubscriptStyle::None;
            return true;
        }
        return false;
    case 'p':
        if (w == "par" || w == "page" || w == "sect" || w == "row") {
            endParagraph();
        } else if (w == "pard") {
            para = ParaState{};
        } else if (w == "plain") {
            c = CharState{};
            c.font = defaultFont;
        } else {
            return false;
        }
        return true;
    case 'q':
        if (w == "ql")
            para.align = Alignment::Left;
        else if (w == "qr")
            para.align = Alignment::Right;
        else if (w == "qc")
            para.align = Alignment::Center;
        else if (w == "qj")
            para.align = Alignment::Justify;
        else
            return false;
        return true;
    case 'r':
        if (w == "ri") {
            para.twips.ri = clampTwips(p);
        } else if (w == "rquote") {
            emitChar(QChar(0x2019));
        } else if (w == "rdblquote") {
            emitChar(QChar(0x201D));
        } else {
            return false;
        }
        return true;
    case 's':
        if (w == "sb") {
            para.twips.sb = std::clamp(p, 0, MaxTwips);
        } else if (w == "sa") {
            para.twips.sa = std::clamp(p, 0, MaxTwips);
        } else if (w == "sl") {
            para.twips.sl = hasParam ? clampTwips(p) : 0;
            if (para.twips.sl == 0)
                para.twips.slMultiple = false;
        } else if (w == "slmult") {
            para.twips.slMultiple = para.twips.sl != 0 && on;
        } else if (w == "strike") {
            c.strike = on;
        } else if (w == "super") {
            c.script = on ? SubscriptStyle::Superscript : SubscriptStyle::None;
        } else if (w == "sub") {
            c.script = on ? SubscriptStyle::Subscript : SubscriptStyle::None;
        } else {
            return false;
        }
        return true;
    case 't':
        if (w == "tab") {
            emitChar(QChar('\t'));
            return true;
        }
        return false;
    case 'u':
        if (w == "ul" || w == "uld" || w == "uldash" || w == "uldashd" || w == "uldashdd" ||
            w == "uldb" || w == "ulth" || w == "ulw" || w == "ulwave") {
            c.underline = on;
        } else if (w == "ulnone") {
            c.underline = false;
        } else if (w == "up") {
            c.script = on ? SubscriptStyle::Superscript : SubscriptStyle::None;
        } else if (w == "uc") {
            g.uc = std::clamp(p, 0, 10);
        } else if (w == "u") {
            int v = p;
            if (v < 0)
                v += 65536;
            if (v > 0 && v < 65536)
                emitChar(QChar(char16_t(v)));
            ucSkip = g.uc;
        } else {
            return false;
        }
        return true;
    default:
        return false;
    }
}

void Reader::controlWord(QByteArrayView w, bool hasParam, int p)
{
    Group &g = top();
    const bool fresh = g.fresh;
    g.fresh = false;
    if (ucSkip > 0 && w != "u" && g.dest == Dest::Text) {
        --ucSkip;
        return;
    }
    if (g.star) {
        g.star = false;
        if (w != "shppict" && w != "pn" && w != "fldinst" && w != "result") {
            g.dest = Dest::Skip;
            return;
        }
    }
    if (w == "bin") {
        binary(hasParam ? p : 0);
        return;
    }
    if (g.dest == Dest::Skip)
        return;
    if (g.dest == Dest::Text)
        flushBytes();
    if (isDestination(w)) {
        destinationWord(w, fresh);
        return;
    }
    switch (g.dest) {
    case Dest::FontTable:
        if (w == "f") {
            if (pendingFontIndex >= 0)
                emitByte(';');
            pendingFontIndex = p;
            pendingFont = Font{};
            pendingFontName.clear();
        } else if (w == "fcharset") {
            pendingFont.charset = p;
        } else if (w == "fprq") {
            pendingFont.pitch = p;
        }
        return;
    case Dest::ColorTable:
        if (w == "red" || w == "green" || w == "blue") {
            const int v = std::clamp(p, 0, 255);
            (w == "red" ? red : w == "green" ? green : blue) = v;
            colorSeen = true;
        }
        return;
    case Dest::Pict:
        if (w == "pngblip")
            pict.kind = PictureKind::Png;
        else if (w == "jpegblip")
            pict.kind = PictureKind::Jpeg;
        else if (w == "dibitmap")
            pict.kind = PictureKind::Dib;
        else if (w == "wbitmap")
            pict.kind = PictureKind::Ddb;
        else if (w == "wmetafile")
            pict.kind = PictureKind::Wmf;
        else if (w == "emfblip")
            pict.kind = PictureKind::Emf;
        else if (w == "macpict" || w == "pmmetafile")
            pict.kind = PictureKind::Unknown;
        else if (w == "picw")
            pict.picw = p;
        else if (w == "pich")
            pict.pich = p;
        else if (w == "picwgoal")
            pict.picwgoal = p;
        else if (w == "pichgoal")
            pict.pichgoal = p;
        else if (w == "picscalex")
            pict.scalex = p;
        else if (w == "picscaley")
            pict.scaley = p;
        else if (w == "wbmbitspixel")
            pict.bitsPixel = p;
        else if (w == "wbmwidthbytes")
            pict.widthBytes = p;
        return;
    case Dest::Pn:
        if (w.startsWith("pnlvl") && w != "pnlvlcont")
            g.pnLevel = true;
        return;
    case Dest::Text:
        if (w == "rtf" || w == "ansi")
            return;
        if (w == "ansicpg") {
            if (os::codepage::isSupported(p))
                docCodePage = p;
            return;
        }
        textWord(w, hasParam, p);
        return;
    default:
        return;
    }
}

void Reader::controlSymbol(char c)
{
    Group &g = top();
    if (c == '*') {
        g.star = true;
        return;
    }
    g.fresh = false;
    if (c == '\'') {
        int hi = pos < in.size() ? hexValue(in[pos]) : -1;
        int lo = pos + 1 < in.size() ? hexValue(in[pos + 1]) : -1;
        if (hi < 0 || lo < 0) {
            problem(QStringLiteral("broken hexadecimal character"));
            if (hi >= 0)
                ++pos;
            return;
        }
        pos += 2;
        if (ucSkip > 0 && g.dest == Dest::Text) {
            --ucSkip;
            return;
        }
        emitByte(uchar(hi << 4 | lo));
        return;
    }
    if (ucSkip > 0 && g.dest == Dest::Text) {
        --ucSkip;
        return;
    }
    if (g.dest == Dest::FontTable || g.dest == Dest::ColorTable) {
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        emitByte(uchar(c));
        break;
    case '~':
        emitChar(QChar(0x00A0));
        break;
    case '-':
        emitChar(QChar(0x00AD));
        break;
    case '_':
        emitChar(QChar(0x2011));
        break;
    case '\r':
    case '\n':
        if (g.dest == Dest::Text)
            endParagraph();
        break;
    case '\t':
        emitChar(QChar('\t'));
        break;
    default:
        break;
    }
}

void Reader::binary(int length)
{
    const qsizetype n = std::clamp<qsizetype>(length, 0, in.size() - pos);
    if (n < length)
        problem(QStringLiteral("\\bin longer than the data"));
    if (ucSkip > 0) {
        --ucSkip;
    } else if (top().dest == Dest::Pict) {
        pict.data.append(in.sliced(pos, n));
    }
    pos += n;
}

void Reader::textByte(char c)
{
    top().fresh = false;
    if (ucSkip > 0 && top().dest == Dest::Text) {
        --ucSkip;
        return;
    }
    if (c == '\t') {
        emitChar(QChar('\t'));
        return;
    }
    if (c == 0)
        return;
    emitByte(uchar(c));
}

RtfReadResult Reader::run()
{
    if (!looksLikeRtf(in)) {
        result.problem = QStringLiteral("not Rich Text");
        return result;
    }
    result.isRtf = true;
    Group root;
    root.start = 0;
    stack.push_back(root);
    pos = 1; // past the opening brace

    const qsizetype size = in.size();
    while (pos < size && !done) {
        const char c = in[pos++];
        if (skippedDepth > 0) {
            if (c == '{')
                openGroup();
            else if (c == '}')
                closeGroup();
            else if (c == '\\' && pos < size)
                ++pos;
            continue;
        }
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\': {
            if (pos >= size) {
                problem(QStringLiteral("document ends inside a control word"));
                break;
            }
            if (!isLetter(in[pos])) {
                controlSymbol(in[pos++]);
                break;
            }
            const qsizetype wordStart = pos;
            while (pos < size && isLetter(in[pos]))
                ++pos;
            QByteArrayView word = in.sliced(wordStart, pos - wordStart);
            if (word.size() > MaxWordLength)
                word = QByteArrayView("?");
            bool hasParam = false;
            bool negative = false;
            long long value = 0;
            if (pos < size && in[pos] == '-' && pos + 1 < size && isDigit(in[pos + 1])) {
                negative = true;
                ++pos;
            }
            int digits = 0;
            while (pos < size && isDigit(in[pos])) {
                if (digits < MaxNumberDigits)
                    value = value * 10 + (in[pos] - '0');
                ++digits;
                ++pos;
                hasParam = true;
            }
            if (negative)
                value = -value;
            value = std::clamp<long long>(value, -2147483647LL, 2147483647LL);
            if (pos < size && in[pos] == ' ')
                ++pos;
            controlWord(word, hasParam, int(value));
            break;
        }
        case '\r':
        case '\n':
            break;
        default:
            if (top().dest == Dest::Text || top().dest == Dest::Pict) {
                // Plain runs are the bulk of a document: take them in one step.
                const qsizetype runStart = pos - 1;
                qsizetype runEnd = runStart;
                if (top().dest == Dest::Text && ucSkip == 0) {
                    while (runEnd < size) {
                        const char d = in[runEnd];
                        if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' ||
                            uchar(d) >= 0x80 || d == 0)
                            break;
                        ++runEnd;
                    }
                }
                if (runEnd > runStart + 1 && pendingBytes.isEmpty()) {
                    top().fresh = false;
                    if (!pendingText.isEmpty() && !(pendingState == top().ch))
                        flushText();
                    openBlockIfPending();
                    pendingState = top().ch;
                    pendingText.append(QLatin1StringView(in.sliced(runStart, runEnd - runStart)));
                    pos = runEnd;
                    break;
                }
            }
            textByte(c);
            break;
        }
    }
    if (!done) {
        // A cut-off picture or object is dropped: its bytes could not be written back whole.
        problem(QStringLiteral("document ends inside an open group"));
        while (stack.size() > 1 && top().dest != Dest::Text)
            stack.pop_back();
    }
    flushBytes();
    flushText();
    if (!paragraphPending && options.formatLastParagraph)
        formatBlock(top().para);
    return result;
}

} // namespace

bool looksLikeRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf");
}

RtfReadResult readRtf(QByteArrayView data, QTextCursor &cursor, const RtfReadOptions &options)
{
    if (!looksLikeRtf(data)) {
        RtfReadResult r;
        r.problem = QStringLiteral("not Rich Text");
        return r;
    }
    cursor.beginEditBlock();
    Reader reader(data, cursor, options);
    RtfReadResult r = reader.run();
    cursor.endEditBlock();
    return r;
}

RtfReadResult readRtf(QByteArrayView data, QTextDocument *document, const RtfReadOptions &options)
{
    if (!looksLikeRtf(data)) {
        RtfReadResult r;
        r.problem = QStringLiteral("not Rich Text");
        return r;
    }
    document->clear();
    QTextCursor cursor(document);
    // One edit block: views and layouts hear of the new content once, at the end.
    cursor.beginEditBlock();
    Reader reader(data, cursor, options);
    const RtfReadResult result = reader.run();
    cursor.endEditBlock();
    return result;
}

} // namespace platform::richtext
