#include "platform/richtext/rtfreader.h"

#include "platform/os/codepage.h"
#include "platform/richtext/charstate.h"
#include "platform/richtext/picture.h"
#include "platform/richtext/textformat.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::richtext {

namespace {

// Limits against hostile input.
constexpr int MaxDepth = 128;          // deeper groups are read as part of the deepest one kept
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
    int problemsAtStart = 0;
    bool star = false; // \* seen, waiting for the destination word
    bool fresh = true; // nothing but \* read in the group yet
    bool pnLevel = false;
    // \dbch: the text is double-byte characters, in the font given by \af after it (Word names
    // the font of East Asian text so and leaves \f at the Western one).
    bool doubleByte = false;
    int doubleByteFont = -1;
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

// What a control word is to the reader. Each word is looked up once in one table; the reader
// hands it to the step of its family, which acts on it by its id.
enum class Family : quint8
{
    Unknown,     // ignored
    Destination, // begins a destination: where the group's content goes
    Document,    // settings of the whole document
    Character,   // character properties of the text that follows
    Paragraph,   // properties of the paragraph
    Text,        // a character or a break in the text
    FontTable,   // properties of a font table entry
    ColorTable,  // components of a colour table entry
    Picture,     // properties of a picture
    Numbering,   // old-style paragraph numbering ({\*\pn ...})
};

enum class Kw : quint8
{
    None,
    // destinations
    FontTable,
    ColorTable,
    Picture,
    Object,
    ObjectResult,
    Numbering,
    FieldInstruction,
    Skipped, // a destination whose whole content is ignored
    // document
    CodePage,
    MacCharset,
    DefaultFont,
    // character
    Plain,
    CharacterType, // \loch, \hich (value 0) or \dbch (value 1)
    AssociatedFont,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Superscript,
    Subscript,
    NoSuperSub,
    Foreground,
    Background,
    // paragraph
    ParagraphDefaults,
    LeftIndent,
    FirstIndent,
    RightIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    Align,
    ListOverride,
    // text
    ParagraphEnd,
    Symbol, // the character in value
    Unicode,
    UnicodeSkip,
    Binary,
    // font table
    Charset,
    Pitch,
    // colour table
    Red,
    Green,
    Blue,
    // picture
    PictureFormat, // the PictureKind in value
    PicWidth,
    PicHeight,
    PicGoalWidth,
    PicGoalHeight,
    PicScaleX,
    PicScaleY,
    BitsPixel,
    WidthBytes,
    // numbering
    NumberingLevel,
    NumberingContinued,
};

struct Word
{
    Family family = Family::Unknown;
    Kw id = Kw::None;
    char16_t value = 0;           // the character of a symbol, the kind of a picture, ...
    bool readWhenStarred = false; // {\*\word ...} is read rather than skipped
};

const Word &lookUp(QByteArrayView name)
{
    struct Entry
    {
        const char *name;
        Word word;
    };
    using F = Family;
    static const Entry entries[] = {
        {"fonttbl", {F::Destination, Kw::FontTable}},
        {"colortbl", {F::Destination, Kw::ColorTable}},
        {"pict", {F::Destination, Kw::Picture}},
        {"object", {F::Destination, Kw::Object}},
        {"result", {F::Destination, Kw::ObjectResult, 0, true}},
        {"pn", {F::Destination, Kw::Numbering, 0, true}},
        {"fldinst", {F::Destination, Kw::FieldInstruction, 0, true}},
        {"shppict", {F::Unknown, Kw::None, 0, true}}, // its picture is read, \nonshppict's not
        {"ansicpg", {F::Document, Kw::CodePage}},
        {"mac", {F::Document, Kw::MacCharset}},
        {"deff", {F::Document, Kw::DefaultFont}},
        {"plain", {F::Character, Kw::Plain}},
        {"loch", {F::Character, Kw::CharacterType, 0}},
        {"hich", {F::Character, Kw::CharacterType, 0}},
        {"dbch", {F::Character, Kw::CharacterType, 1}},
        {"af", {F::Character, Kw::AssociatedFont}},
        {"f", {F::Character, Kw::Font}},
        {"fs", {F::Character, Kw::FontSize}},
        {"b", {F::Character, Kw::Bold}},
        {"i", {F::Character, Kw::Italic}},
        {"ul", {F::Character, Kw::Underline}},
        {"uld", {F::Character, Kw::Underline}},
        {"uldash", {F::Character, Kw::Underline}},
        {"uldashd", {F::Character, Kw::Underline}},
        {"uldashdd", {F::Character, Kw::Underline}},
        {"uldb", {F::Character, Kw::Underline}},
        {"ulth", {F::Character, Kw::Underline}},
        {"ulw", {F::Character, Kw::Underline}},
        {"ulwave", {F::Character, Kw::Underline}},
        {"ulnone", {F::Character, Kw::UnderlineNone}},
        {"strike", {F::Character, Kw::Strike}},
        {"super", {F::Character, Kw::Superscript}},
        {"up", {F::Character, Kw::Superscript}},
        {"sub", {F::Character, Kw::Subscript}},
        {"dn", {F::Character, Kw::Subscript}},
        {"nosupersub", {F::Character, Kw::NoSuperSub}},
        {"cf", {F::Character, Kw::Foreground}},
        {"cb", {F::Character, Kw::Background}},
        {"chcbpat", {F::Character, Kw::Background}},
        {"highlight", {F::Character, Kw::Background}},
        {"pard", {F::Paragraph, Kw::ParagraphDefaults}},
        {"li", {F::Paragraph, Kw::LeftIndent}},
        {"fi", {F::Paragraph, Kw::FirstIndent}},
        {"ri", {F::Paragraph, Kw::RightIndent}},
        {"sb", {F::Paragraph, Kw::SpaceBefore}},
        {"sa", {F::Paragraph, Kw::SpaceAfter}},
        {"sl", {F::Paragraph, Kw::LineSpacing}},
        {"slmult", {F::Paragraph, Kw::LineMultiple}},
        {"ql", {F::Paragraph, Kw::Align, char16_t(Alignment::Left)}},
        {"qr", {F::Paragraph, Kw::Align, char16_t(Alignment::Right)}},
        {"qc", {F::Paragraph, Kw::Align, char16_t(Alignment::Center)}},
        {"qj", {F::Paragraph, Kw::Align, char16_t(Alignment::Justify)}},
        {"ls", {F::Paragraph, Kw::ListOverride}},
        {"par", {F::Text, Kw::ParagraphEnd}},
        {"page", {F::Text, Kw::ParagraphEnd}},
        {"sect", {F::Text, Kw::ParagraphEnd}},
        {"row", {F::Text, Kw::ParagraphEnd}},
        {"line", {F::Text, Kw::Symbol, QChar::LineSeparator}},
        {"tab", {F::Text, Kw::Symbol, u'\t'}},
        {"cell", {F::Text, Kw::Symbol, u'\t'}},
        {"bullet", {F::Text, Kw::Symbol, u'\u2022'}},
        {"emdash", {F::Text, Kw::Symbol, u'\u2014'}},
        {"endash", {F::Text, Kw::Symbol, u'\u2013'}},
        {"emspace", {F::Text, Kw::Symbol, u'\u2003'}},
        {"enspace", {F::Text, Kw::Symbol, u'\u2002'}},
        {"lquote", {F::Text, Kw::Symbol, u'\u2018'}},
        {"rquote", {F::Text, Kw::Symbol, u'\u2019'}},
        {"ldblquote", {F::Text, Kw::Symbol, u'\u201C'}},
        {"rdblquote", {F::Text, Kw::Symbol, u'\u201D'}},
        {"u", {F::Text, Kw::Unicode}},
        {"uc", {F::Text, Kw::UnicodeSkip}},
        {"bin", {F::Text, Kw::Binary}},
        {"fcharset", {F::FontTable, Kw::Charset}},
        {"fprq", {F::FontTable, Kw::Pitch}},
        {"red", {F::ColorTable, Kw::Red}},
        {"green", {F::ColorTable, Kw::Green}},
        {"blue", {F::ColorTable, Kw::Blue}},
        {"pngblip", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Png)}},
        {"jpegblip", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Jpeg)}},
        {"dibitmap", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Dib)}},
        {"wbitmap", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Ddb)}},
        {"wmetafile", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Wmf)}},
        {"emfblip", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Emf)}},
        {"macpict", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Unknown)}},
        {"pmmetafile", {F::Picture, Kw::PictureFormat, char16_t(PictureKind::Unknown)}},
        {"picw", {F::Picture, Kw::PicWidth}},
        {"pich", {F::Picture, Kw::PicHeight}},
        {"picwgoal", {F::Picture, Kw::PicGoalWidth}},
        {"pichgoal", {F::Picture, Kw::PicGoalHeight}},
        {"picscalex", {F::Picture, Kw::PicScaleX}},
        {"picscaley", {F::Picture, Kw::PicScaleY}},
        {"wbmbitspixel", {F::Picture, Kw::BitsPixel}},
        {"wbmwidthbytes", {F::Picture, Kw::WidthBytes}},
        {"pnlvl", {F::Numbering, Kw::NumberingLevel}},
        {"pnlvlblt", {F::Numbering, Kw::NumberingLevel}},
        {"pnlvlbody", {F::Numbering, Kw::NumberingLevel}},
        {"pnlvlcont", {F::Numbering, Kw::NumberingContinued}},
    };
    // Destinations whose whole content is ignored.
    static const char *const skipped[] = {"stylesheet",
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
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> t;
        for (const char *name : skipped)
            t.emplace(name, Word{Family::Destination, Kw::Skipped});
        for (const Entry &e : entries)
            t.emplace(e.name, e.word);
        return t;
    }();
    static const Word unknown;
    const auto it = table.find(std::string_view(name.data(), size_t(name.size())));
    return it == table.end() ? unknown : it->second;
}

class Reader
{
public:
    Reader(QByteArrayView data, QTextCursor &cursor, const RtfReadOptions &options)
        : in(data), cursor(cursor), options(options)
    {
        docCodePage = options.codePage ? options.codePage : codepage::ansiCodePage();
        if (!codepage::isSupported(docCodePage))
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
    // Groups nested deeper than MaxDepth are read as part of the deepest group kept: what they
    // set applies to it until the outermost of them closes, which restores it as it was.
    int overflow = 0;         // groups open beyond MaxDepth
    Group overflowBase;       // the deepest kept group as the first of them found it
    int overflowSkipFrom = 0; // the overflow depth of a destination skipped there; 0: none
    Dest overflowSkipDest = Dest::Text;
    int ucSkip = 0; // fallback characters still to skip after \u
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
    int paragraphs = 1;            // inserted so far, the cursor's own block included
    int runs = 0;
    QTextList *list = nullptr;

    Group &top() { return stack.back(); }

    // Problems met, and groups read beyond the cap: a picture or object whose group saw one is
    // not kept as it came.
    int problems = 0;

    void problem(const QString &text)
    {
        ++problems;
        result.damaged = true;
        if (result.problem.isEmpty())
            result.problem = text;
    }
    // Stops the read when what it inserted passes the limits; the caller takes it out again.
    bool refused(int count, int limit, const char *what)
    {
        if (count <= limit)
            return false;
        if (!result.tooLarge) {
            result.tooLarge = true;
            result.damaged = true;
            result.problem = QStringLiteral("document too large: more than %1 %2")
                                 .arg(limit)
                                 .arg(QLatin1String(what));
            done = true;
        }
        return true;
    }

    void openGroup();
    void closeGroup();
    void skipGroup();
    void controlWord(const Word &word, bool hasParam, int param);
    void controlSymbol(char c);
    void textByte(char c);
    void binary(int length);

    // One step for each family of control words.
    void destinationWord(Kw id, bool fresh);
    void documentWord(Kw id, int param);
    void characterWord(const Word &word, bool hasParam, int param);
    void paragraphWord(const Word &word, bool hasParam, int param);
    void textWord(const Word &word, int param);
    void fontTableWord(Kw id, int param);
    void colorTableWord(Kw id, int param);
    void pictureWord(const Word &word, int param);
    void numberingWord(Kw id);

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
        const int cp = codepage::codePageForCharset(font.charset);
        return font.charset > 2 && cp > 0 && codepage::isSupported(cp) ? cp : docCodePage;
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
        const int cp = codepage::codePageForCharset(it->charset);
        if (it->charset != 1 && cp > 0 && codepage::isSupported(cp))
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
    const QString text = codepage::toUnicode(pendingBytes, pendingBytesCodePage);
    pendingBytes.clear();
    for (QChar c : text)
        emitChar(c);
}

void Reader::flushText()
{
    if (pendingText.isEmpty())
        return;
    openBlockIfPending();
    if (!refused(++runs, options.maxRuns, "runs"))
        cursor.insertText(pendingText, charFormat(pendingState));
    pendingText.clear();
}

void Reader::openBlockIfPending()
{
    if (!paragraphPending)
        return;
    paragraphPending = false;
    if (!refused(++paragraphs, options.maxParagraphs, "paragraphs"))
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
                    codepage::toUnicode(pendingFontName, fontNameCodePage(pendingFont)).trimmed();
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
    const Group &g = top();
    const int cp =
        fontCodePage(g.doubleByte && g.doubleByteFont >= 0 ? g.doubleByteFont : g.ch.font);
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
    if (!refused(++runs, options.maxRuns, "runs"))
        cursor.insertImage(imageFormat(cursor.document(), picture));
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
    flushBytes();
    if (int(stack.size()) >= MaxDepth) {
        if (overflow++ == 0) {
            overflowBase = top();
            ++problems;
        }
        if (top().dest == Dest::Pict)
            skipGroup();
        return;
    }
    Group g = stack.back();
    g.start = pos - 1;
    g.problemsAtStart = problems;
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
    flushBytes();
    if (overflow > 0) {
        if (overflowSkipFrom == overflow) {
            top().dest = overflowSkipDest;
            overflowSkipFrom = 0;
        }
        if (--overflow == 0) {
            top() = overflowBase;
            top().fresh = false;
        }
        return;
    }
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

// The rest of the group is ignored.
void Reader::skipGroup()
{
    if (overflow > 0 && overflowSkipFrom == 0) {
        overflowSkipFrom = overflow;
        overflowSkipDest = top().dest;
    }
    top().dest = Dest::Skip;
}

int clampTwips(int v)
{
    return std::clamp(v, -MaxTwips, MaxTwips);
}

// A picture or object is kept as it came only when its group holds nothing else.
void Reader::destinationWord(Kw id, bool fresh)
{
    Group &g = top();
    switch (id) {
    case Kw::FontTable:
    case Kw::ColorTable:
        // Text read so far keeps the tables it was read with.
        flushText();
        formatCache.clear();
        g.dest = id == Kw::FontTable ? Dest::FontTable : Dest::ColorTable;
        if (id == Kw::ColorTable)
            colors.clear();
        return;
    case Kw::Picture:
        if (g.dest == Dest::Text || g.dest == Dest::ObjectResult) {
            g.dest = Dest::Pict;
            pict = Pict{};
            pict.start = g.start;
            pict.problems = g.problemsAtStart;
            pict.keepRaw = fresh;
        } else {
            g.dest = Dest::Skip;
        }
        return;
    case Kw::Object:
        if (g.dest == Dest::Text && !inObject && fresh) {
            flushText();
            g.dest = Dest::Object;
            inObject = true;
            object = ObjectState{};
            object.start = g.start;
            object.problems = g.problemsAtStart;
        } else {
            g.dest = Dest::Skip;
        }
        return;
    case Kw::ObjectResult:
        if (g.dest == Dest::Object)
            g.dest = Dest::ObjectResult;
        return;
    case Kw::Numbering:
        g.dest = Dest::Pn;
        return;
    default: // field instructions are never evaluated; the field's result reads as text
        g.dest = Dest::Skip;
        return;
    }
}

void Reader::documentWord(Kw id, int p)
{
    if (id == Kw::CodePage || id == Kw::MacCharset) {
        const int codePage = id == Kw::MacCharset ? 10000 : p;
        if (codepage::isSupported(codePage))
            docCodePage = codePage;
    } else if (id == Kw::DefaultFont) {
        defaultFont = p;
    }
}

void Reader::characterWord(const Word &w, bool hasParam, int p)
{
    Group &g = top();
    CharState &c = g.ch;
    const bool on = !hasParam || p != 0;
    switch (w.id) {
    case Kw::Plain:
        c = CharState{};
        c.font = defaultFont;
        g.doubleByte = false;
        g.doubleByteFont = -1;
        break;
    case Kw::CharacterType:
        g.doubleByte = w.value == 1;
        break;
    case Kw::AssociatedFont:
        if (g.doubleByte)
            g.doubleByteFont = p;
        break;
    case Kw::Font:
        c.font = p;
        break;
    case Kw::FontSize:
        c.halfPoints = hasParam && p > 0 ? std::min(p, MaxHalfPoints) : 24;
        break;
    case Kw::Bold:
        c.bold = on;
        break;
    case Kw::Italic:
        c.italic = on;
        break;
    case Kw::Underline:
        c.underline = on;
        break;
    case Kw::UnderlineNone:
        c.underline = false;
        break;
    case Kw::Strike:
        c.strike = on;
        break;
    case Kw::Superscript:
        c.script = on ? SubscriptStyle::Superscript : SubscriptStyle::None;
        break;
    case Kw::Subscript:
        c.script = on ? SubscriptStyle::Subscript : SubscriptStyle::None;
        break;
    case Kw::NoSuperSub:
        c.script = SubscriptStyle::None;
        break;
    case Kw::Foreground:
        c.foreground = hasParam ? std::max(p, 0) : 0;
        break;
    case Kw::Background:
        c.background = hasParam ? std::max(p, 0) : 0;
        break;
    default:
        break;
    }
}

void Reader::paragraphWord(const Word &w, bool hasParam, int p)
{
    ParaState &para = top().para;
    switch (w.id) {
    case Kw::ParagraphDefaults:
        para = ParaState{};
        break;
    case Kw::LeftIndent:
        para.twips.li = clampTwips(p);
        break;
    case Kw::FirstIndent:
        para.twips.fi = clampTwips(p);
        break;
    case Kw::RightIndent:
        para.twips.ri = clampTwips(p);
        break;
    case Kw::SpaceBefore:
        para.twips.sb = std::clamp(p, 0, MaxTwips);
        break;
    case Kw::SpaceAfter:
        para.twips.sa = std::clamp(p, 0, MaxTwips);
        break;
    case Kw::LineSpacing:
        para.twips.sl = hasParam ? clampTwips(p) : 0;
        if (para.twips.sl == 0)
            para.twips.slMultiple = false;
        break;
    case Kw::LineMultiple:
        para.twips.slMultiple = para.twips.sl != 0 && (!hasParam || p != 0);
        break;
    case Kw::Align:
        para.align = Alignment(w.value);
        break;
    case Kw::ListOverride:
        para.bullet = hasParam && p > 0;
        break;
    default:
        break;
    }
}

void Reader::textWord(const Word &w, int p)
{
    switch (w.id) {
    case Kw::ParagraphEnd:
        endParagraph();
        break;
    case Kw::Symbol:
        emitChar(QChar(w.value));
        break;
    case Kw::UnicodeSkip:
        top().uc = std::clamp(p, 0, 10);
        break;
    case Kw::Unicode: {
        int v = p;
        if (v < 0)
            v += 65536;
        if (v > 0 && v < 65536)
            emitChar(QChar(char16_t(v)));
        ucSkip = top().uc;
        break;
    }
    default:
        break;
    }
}

void Reader::fontTableWord(Kw id, int p)
{
    if (id == Kw::Font) {
        if (pendingFontIndex >= 0)
            emitByte(';');
        pendingFontIndex = p;
        pendingFont = Font{};
        pendingFontName.clear();
    } else if (id == Kw::Charset) {
        pendingFont.charset = p;
    } else if (id == Kw::Pitch) {
        pendingFont.pitch = p;
    }
}

void Reader::colorTableWord(Kw id, int p)
{
    if (id != Kw::Red && id != Kw::Green && id != Kw::Blue)
        return;
    (id == Kw::Red ? red : id == Kw::Green ? green : blue) = std::clamp(p, 0, 255);
    colorSeen = true;
}

void Reader::pictureWord(const Word &w, int p)
{
    switch (w.id) {
    case Kw::PictureFormat:
        pict.kind = PictureKind(w.value);
        break;
    case Kw::PicWidth:
        pict.picw = p;
        break;
    case Kw::PicHeight:
        pict.pich = p;
        break;
    case Kw::PicGoalWidth:
        pict.picwgoal = p;
        break;
    case Kw::PicGoalHeight:
        pict.pichgoal = p;
        break;
    case Kw::PicScaleX:
        pict.scalex = p;
        break;
    case Kw::PicScaleY:
        pict.scaley = p;
        break;
    case Kw::BitsPixel:
        pict.bitsPixel = p;
        break;
    case Kw::WidthBytes:
        pict.widthBytes = p;
        break;
    default:
        break;
    }
}

void Reader::numberingWord(Kw id)
{
    if (id == Kw::NumberingLevel)
        top().pnLevel = true;
}

void Reader::controlWord(const Word &w, bool hasParam, int p)
{
    Group &g = top();
    const bool fresh = g.fresh;
    g.fresh = false;
    if (ucSkip > 0 && w.id != Kw::Unicode && g.dest == Dest::Text) {
        --ucSkip;
        return;
    }
    if (g.star) {
        g.star = false;
        if (!w.readWhenStarred) {
            skipGroup();
            return;
        }
    }
    if (w.id == Kw::Binary) {
        binary(hasParam ? p : 0);
        return;
    }
    if (g.dest == Dest::Skip)
        return;
    if (g.dest == Dest::Text)
        flushBytes();
    if (w.family == Family::Destination) {
        // Beyond the cap no destination can have a group of its own.
        if (overflow > 0)
            skipGroup();
        else
            destinationWord(w.id, fresh);
        return;
    }
    switch (g.dest) {
    case Dest::FontTable:
        fontTableWord(w.id, p);
        return;
    case Dest::ColorTable:
        colorTableWord(w.id, p);
        return;
    case Dest::Pict:
        pictureWord(w, p);
        return;
    case Dest::Pn:
        numberingWord(w.id);
        return;
    case Dest::Text:
        break;
    default:
        return;
    }
    switch (w.family) {
    case Family::Document:
        documentWord(w.id, p);
        break;
    case Family::Character:
        characterWord(w, hasParam, p);
        break;
    case Family::Paragraph:
        paragraphWord(w, hasParam, p);
        break;
    case Family::Text:
        textWord(w, p);
        break;
    default:
        break;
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
            const QByteArrayView name = in.sliced(wordStart, pos - wordStart);
            const Word &word = name.size() > MaxWordLength ? lookUp("?") : lookUp(name);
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
    if (result.tooLarge)
        return result;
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
    const int start = cursor.position();
    const QTextBlockFormat startFormat = cursor.blockFormat();
    Reader reader(data, cursor, options);
    RtfReadResult r = reader.run();
    if (r.tooLarge) {
        cursor.setPosition(start, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(startFormat);
    }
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
    if (result.tooLarge)
        document->clear();
    return result;
}

} // namespace platform::richtext
