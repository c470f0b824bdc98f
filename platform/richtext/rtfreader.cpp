/*
 * Reads Rich Text bytes into a QTextDocument through a cursor. Reader::run walks the bytes once
 * and splits them into braces, control words, control symbols and text. Each control word is
 * looked up once in a static table and handed to the step of its family, chosen by the current
 * group's destination. A stack of Group copies carries character and paragraph state, so a '}'
 * restores the enclosing state, and closing a group finishes pictures, objects, font entries and
 * list definitions. Text is buffered, as undecoded bytes and then as a run of one CharState, and
 * inserted with a cached format; \par formats the block and places it in a list. readRtf wraps the
 * read in one edit block and takes the inserted content out again when a size limit stops the
 * read.
 */
#include "platform/richtext/rtfreader.h"

#include "platform/os/codepage.h"
#include "platform/richtext/charstate.h"
#include "platform/richtext/picture.h"
#include "platform/richtext/textformat.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <QPointer>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::richtext {

namespace {

// Limits against hostile input.
constexpr int MaxDepth = 128;          // deeper groups are read as part of the deepest one kept
// Caps the font table, the colour table, the distinct old-style numberings, the lists and the list
// overrides alike.
constexpr int MaxTableEntries = 16384; // fonts and colours
// A longer control word is looked up as "?", so it reads as unknown, though its parameter is still
// consumed.
constexpr int MaxWordLength = 32;
// Digits past the tenth are consumed but add nothing to the value, which run then clamps to the
// int range.
constexpr int MaxNumberDigits = 10;
constexpr int MaxTwips = 31680 * 2; // 44 inches
// Caps \fs; at half points this is 1638 points.
constexpr int MaxHalfPoints = 3276;
constexpr int MaxLabel = 256; // characters of a list label or level text
// Levels kept per list; also the stride of the wordLists key, so each \ls owns nine consecutive
// keys.
constexpr int MaxListLevels = 9;

// Where the content of the current group goes; each Group has one and children inherit it. The
// three destinations after Override must stay last, since takesText tests them by order.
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
    ListTable,    // {\*\listtable ...}: Word-style lists
    List,         // one list of the table, a group for each level
    ListLevel,
    OverrideTable, // {\*\listoverridetable ...}: the numbers paragraphs name lists by
    Override,
    // Destinations whose text is taken in rather than shown:
    Label,         // \listtext, \pntext: a paragraph's bullet or number as its writer showed it
    NumberingText, // \pntxtb, \pntxta: the text before and after an old-style number
    LevelText,     // \leveltext: a list level's bullet, or its number's place among its text
};

// True for the document text and for the three capturing destinations, by their place at the end
// of Dest.
bool takesText(Dest d)
{
    return d == Dest::Text || d >= Dest::Label;
}

// The paragraph properties in force in a group; formatBlock applies them when the paragraph ends,
// so the state at \par is the one that counts.
struct ParaState
{
    ParagraphTwips twips;
    Alignment align = Alignment::Left;
    int listOverride = 0; // \ls: the Word-style list of the paragraph; 0 none
    int listLevel = 0;    // \ilvl
    // Set by finishDestination when a {\*\pn ...} group closes; -1 means no old-style numbering.
    int numbering = -1;   // the paragraph's old-style numbering, an index of Reader::numberings
};

// The text around a number as shown: without control characters, tabs included.
QString shownText(QString text)
{
    // Every character below 0x20 is dropped, so tabs go too, and the result is cut to
    // ListStyle::MaxText characters.
    text.removeIf([](QChar c) { return c.unicode() < 0x20; });
    text.truncate(ListStyle::MaxText);
    return text;
}

// A bullet's shape from its character, as fonts draw it (Symbol's and Wingdings' private-use
// characters included).
ListStyle bulletStyle(QChar bullet)
{
    // Any other character, the null QChar included, gives a default-constructed ListStyle.
    switch (bullet.unicode()) {
    case u'o':
    case 0x25CB: // white circle
    case 0x25E6: // white bullet
    case 0xF06F: // Wingdings and Symbol 'o'
        return ListStyle{QTextListFormat::ListCircle, {}, {}};
    case 0x00A7: // Wingdings' square, read in a Western code page
    case 0xF0A7:
    case 0xF06E:
    case 0x25A0: // black square
    case 0x25AA: // black small square
        return ListStyle{QTextListFormat::ListSquare, {}, {}};
    default:
        return ListStyle{};
    }
}

// \levelnfc, \levelnfcn: the form of a level's number.
QTextListFormat::Style numberStyle(int nfc)
{
    // Unlisted forms, 0 among them, fall back to decimal numbers.
    switch (nfc) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDecimal;
    }
}

// A list level from its number form and its \leveltext: a length, then the text with the
// numbers of levels as the characters 0 to 8. None where the level shows nothing.
std::optional<ListStyle> levelStyle(int nfc, const QString &levelText)
{
    // Form 255 means the level shows nothing, so the caller stores no style for it.
    if (nfc == 255)
        return std::nullopt;
    // The first character is the text's length. Example: a level text of the characters 2, 0 and
    // '.' gives the text "0." with a placeholder at 0, so first = last = 0, the prefix is empty
    // and the suffix ".".
    const QString text =
        levelText.isEmpty() ? QString() : levelText.mid(1, levelText.at(0).unicode());
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters 0 to 8 stand for the numbers of levels 0 to 8; every other character is shown
        // text.
        if (text.at(i).unicode() < 9) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Form 23, or a text with no number placeholder, is a bullet whose shape comes from the text's
    // first character.
    if (nfc == 23 || first < 0)
        return bulletStyle(text.isEmpty() ? QChar() : text.at(0));
    // Only the text before the first placeholder and after the last one is kept; anything between
    // placeholders, as in "1.2.", is dropped.
    return ListStyle{numberStyle(nfc), shownText(text.left(first)), shownText(text.mid(last + 1))};
}

// The list style a label shows ("1.", "a)", "(iv)", a bullet), for paragraphs whose list is
// known by nothing else.
ListStyle labelStyle(const QString &label)
{
    // Finds the first run of letters or digits. Example: "(iv)" gives from = 1, to = 3, the number
    // "iv" (lower Roman), prefix "(" and suffix ")"; "a)" gives lower alpha with suffix ")".
    const QString text = label.trimmed();
    qsizetype from = 0;
    while (from < text.size() && !text.at(from).isLetterOrNumber())
        ++from;
    qsizetype to = from;
    while (to < text.size() && text.at(to).isLetterOrNumber())
        ++to;
    // No letters or digits at all, or a single lone letter such as "o", reads as a bullet; a
    // one-letter number with punctuation, such as "i.", reads as a letter, not a Roman number.
    if (from == to || (to - from == 1 && text.size() == 1 && text.at(0).isLetter()))
        return bulletStyle(text.isEmpty() ? QChar() : text.at(0)); // 'o' is a bullet
    const QString number = text.mid(from, to - from);
    auto all = [&](const char *chars) {
        return std::all_of(number.cbegin(), number.cend(), [&](QChar c) {
            return c.unicode() < 128 && strchr(chars, c.toLatin1());
        });
    };
    // Roman numerals need at least two characters, so "i)" and "v)" count as letters while "ii)"
    // counts as Roman.
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    if (all("0123456789"))
        style = QTextListFormat::ListDecimal;
    else if (number.size() > 1 && all("ivxlcdm"))
        style = QTextListFormat::ListLowerRoman;
    else if (number.size() > 1 && all("IVXLCDM"))
        style = QTextListFormat::ListUpperRoman;
    else if (number.at(0).isLower())
        style = QTextListFormat::ListLowerAlpha;
    else
        style = QTextListFormat::ListUpperAlpha;
    return ListStyle{style, shownText(text.left(from)), shownText(text.mid(to))};
}

// The state a group starts with and may change; openGroup copies it from the parent and closeGroup
// discards the copy.
struct Group
{
    Dest dest = Dest::Text;
    CharState ch;
    ParaState para;
    int uc = 1;
    // Used to slice the raw bytes of a picture or object group, braces included.
    qsizetype start = 0; // offset of the group's '{'
    // A picture or object is kept only when no problem was counted after its group opened.
    int problemsAtStart = 0;
    bool star = false; // \* seen, waiting for the destination word
    // Lets \pict and \object tell whether they begin their group; \* does not clear it.
    bool fresh = true; // nothing but \* read in the group yet
    // \dbch: the text is double-byte characters, in the font given by \af after it (Word names
    // the font of East Asian text so and leaves \f at the Western one).
    bool doubleByte = false;
    int doubleByteFont = -1;
};

struct Font
{
    QString name;
    // -1 when the entry gave no \fcharset; charFormat then records charset 1.
    int charset = -1;
    int pitch = 0;
};

// A picture being read: the control words fill the sizes and kind, the hex text or \bin fills
// data.
struct Pict
{
    PictureKind kind = PictureKind::Unknown;
    // Values are taken as written; the scale defaults are percentages.
    int picw = 0, pich = 0, picwgoal = 0, pichgoal = 0, scalex = 100, scaley = 100;
    int bitsPixel = 1, widthBytes = 0;
    QByteArray data;
    // The high hex digit waiting for its low one, or -1 when none is waiting.
    int nibble = -1;
    qsizetype start = 0;
    int problems = 0;
    // Set from the group's fresh flag when \pict is read; when false the raw group is not passed
    // on.
    bool keepRaw = true; // the group holds nothing but the picture
};

// The \object group being read; only the first picture in its \result is kept.
struct ObjectState
{
    qsizetype start = 0;
    int problems = 0;
    bool haveImage = false;
    Picture picture;
};

// ASCII letters only, which is what ends a control word's name.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// -1 for anything that is not a hex digit, which callers use to ignore or reject the byte.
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
    ListTable,   // lists and list overrides
};

// Each control word's meaning; words sharing an id differ by their value, such as \loch and \dbch.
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
    ListTable,
    List,
    ListLevel,
    LevelText,
    OverrideTable,
    Override,
    Label,
    NumberingText, // before (value 0) or after (value 1) the number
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
    ListLevelNumber,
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
    NumberingLevel, // numbered (value 0) or bulleted (value 1)
    NumberingContinued,
    NumberingForm, // the number's form in value, negated
    // list table
    ListId,
    LevelNumberForm,
};

struct Word
{
    Family family = Family::Unknown;
    Kw id = Kw::None;
    char16_t value = 0;           // the character of a symbol, the kind of a picture, ...
    // Without it, {\* word ...} skips the whole group.
    bool readWhenStarred = false; // {\*\word ...} is read rather than skipped
};

// Looks a control word up by name; unknown names get a shared Word of family Unknown, which every
// step ignores.
const Word &lookUp(QByteArrayView name)
{
    struct Entry
    {
        const char *name;
        Word word;
    };
    using F = Family;
    // Qt's list styles are negative numbers, so the numbering forms are stored negated to fit the
    // unsigned value, and numberingWord negates them back.
    static const Entry entries[] = {
        {"fonttbl", {F::Destination, Kw::FontTable}},
        {"colortbl", {F::Destination, Kw::ColorTable}},
        {"pict", {F::Destination, Kw::Picture}},
        {"object", {F::Destination, Kw::Object}},
        {"result", {F::Destination, Kw::ObjectResult, 0, true}},
        {"pn", {F::Destination, Kw::Numbering, 0, true}},
        {"fldinst", {F::Destination, Kw::FieldInstruction, 0, true}},
        {"listtable", {F::Destination, Kw::ListTable, 0, true}},
        {"list", {F::Destination, Kw::List}},
        {"listlevel", {F::Destination, Kw::ListLevel}},
        {"leveltext", {F::Destination, Kw::LevelText}},
        {"listoverridetable", {F::Destination, Kw::OverrideTable, 0, true}},
        {"listoverride", {F::Destination, Kw::Override}},
        {"listtext", {F::Destination, Kw::Label}},
        {"pntext", {F::Destination, Kw::Label}},
        {"pntxtb", {F::Destination, Kw::NumberingText, 0}},
        {"pntxta", {F::Destination, Kw::NumberingText, 1}},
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
        {"ilvl", {F::Paragraph, Kw::ListLevelNumber}},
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
        {"pnlvl", {F::Numbering, Kw::NumberingLevel, 0}},
        {"pnlvlbody", {F::Numbering, Kw::NumberingLevel, 0}},
        {"pnlvlblt", {F::Numbering, Kw::NumberingLevel, 1}},
        {"pnlvlcont", {F::Numbering, Kw::NumberingContinued}},
        {"pndec", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListDecimal)}},
        {"pncard", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListDecimal)}},
        {"pnord", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListDecimal)}},
        {"pnordt", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListDecimal)}},
        {"pnucrm", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListUpperRoman)}},
        {"pnlcrm", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListLowerRoman)}},
        {"pnucltr", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListUpperAlpha)}},
        {"pnlcltr", {F::Numbering, Kw::NumberingForm, char16_t(-QTextListFormat::ListLowerAlpha)}},
        {"listid", {F::ListTable, Kw::ListId}},
        {"levelnfc", {F::ListTable, Kw::LevelNumberForm}},
        {"levelnfcn", {F::ListTable, Kw::LevelNumberForm}},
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
                                          "nonshppict",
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
                                          "levelnumbers",
                                          "listname",
                                          "passwordhash",
                                          "ud"};
    // Built once, on the first call; the skipped names go in first, and emplace never overwrites,
    // so a name in both lists would stay skipped.
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> t;
        for (const char *name : skipped)
            t.emplace(name, Word{Family::Destination, Kw::Skipped});
        for (const Entry &e : entries)
            t.emplace(e.name, e.word);
        return t;
    }();
    static const Word unknown;
    // The view must not outlive the input, but the map only compares it during the find.
    const auto it = table.find(std::string_view(name.data(), size_t(name.size())));
    return it == table.end() ? unknown : it->second;
}

// One read of one document: the input position, the group stack, the tables, the buffered text and
// the list bookkeeping, used once by run.
class Reader
{
public:
    // The document's code page comes from the options, else the system ANSI code page; an
    // unsupported one falls back to 1252 until \ansicpg or \mac changes it.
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
    // Index of the next byte; steps that consume extra bytes, such as \' and \bin, advance it
    // themselves.
    qsizetype pos = 0;

    QTextCursor &cursor;
    RtfReadOptions options;
    RtfReadResult result;

    // The root group plus one entry for each open group, never more than MaxDepth entries; top()
    // needs it non-empty.
    std::vector<Group> stack;
    // Groups nested deeper than MaxDepth are read as part of the deepest group kept: what they
    // set applies to it until the outermost of them closes, which restores it as it was.
    int overflow = 0;         // groups open beyond MaxDepth
    Group overflowBase;       // the deepest kept group as the first of them found it
    int overflowSkipFrom = 0; // the overflow depth of a destination skipped there; 0: none
    Dest overflowSkipDest = Dest::Text;
    int ucSkip = 0; // fallback characters still to skip after \u
    // Set when the document's own group closes or a limit refuses content; run then stops reading.
    bool done = false;

    int docCodePage = 1252;
    // The \deff font, used by \plain and by text and lookups whose font is not in the table.
    int defaultFont = -1;
    QHash<int, Font> fonts;
    Font pendingFont;
    int pendingFontIndex = -1;
    // The entry's name as bytes; it is decoded at the ';' that ends the entry, when the charset is
    // known.
    QByteArray pendingFontName;
    std::vector<QColor> colors;
    // An entry with no red, green or blue word becomes an invalid QColor, the automatic colour.
    bool colorSeen = false;
    int red = 0, green = 0, blue = 0;

    Pict pict;
    ObjectState object;
    bool inObject = false;

    // Text waiting to be inserted and the state it was read in.
    QString pendingText;
    CharState pendingState;
    QByteArray pendingBytes;
    // The font code page the buffered bytes will be decoded with; bytes under another code page
    // flush them first.
    int pendingBytesCodePage = 0;
    // Keyed by the whole CharState; cleared whenever a font or colour table starts, since both
    // feed the formats.
    QHash<CharState, QTextCharFormat> formatCache;

    // Lists. Word-style lists are defined in the list table and named by paragraphs through
    // the override table; old-style numbering is given by each paragraph's {\*\pn ...}; a
    // paragraph with only a label is in a list of the style the label shows.
    using ListLevels = std::vector<std::optional<ListStyle>>; // none: the level shows nothing
    // Each list's levels in order; a level of none shows no bullet or number.
    QHash<int, ListLevels> lists;                             // by \listid
    QHash<int, int> overrides;                                // \ls -> \listid
    ListLevels pendingList;
    int pendingListId = 0;
    // The level's \levelnfc, read into a style when its \listlevel group closes.
    int pendingNumberForm = 0;
    QString pendingLevelText;
    int pendingOverrideList = 0;
    int pendingOverride = 0;
    // The old-style numbering being read; reset by each \pn and turned into a style when its group
    // closes.
    struct
    {
        bool level = false; // \pnlvl...: the paragraph is numbered or bulleted
        bool bullet = false;
        ListStyle number{QTextListFormat::ListDecimal, {}, {}};
        bool after = false; // \pntxta is being read, not \pntxtb
    } pn;
    std::vector<ListStyle> numberings; // the distinct styles of {\*\pn ...} groups
    // Maps a style to its index in numberings, so equal {\*\pn ...} groups share one entry.
    QHash<ListStyle, int> numberingIndex;
    QString captured; // the text of the label, numbering text or level text being read
    // The label of the paragraph being read; formatBlock clears it, so it applies to that
    // paragraph only.
    QString label;    // the paragraph's label
    // The lists paragraphs go into: a Word-style list goes on from its last paragraph of the
    // same list and level, a deeper level starting again after it; other lists go on while
    // paragraphs of one style follow each other.
    QHash<qint64, QPointer<QTextList>> wordLists; // by \ls and \ilvl
    // Guarded pointers, so a list that the document deletes reads as none instead of dangling.
    QPointer<QTextList> runningList;
    ListStyle runningStyle;

    // The new block is opened lazily, so a document ending in \par gets no empty paragraph after
    // it.
    bool paragraphPending = false; // a \par was read; the next content opens a new block
    int paragraphs = 1;            // inserted so far, the cursor's own block included
    // Text runs and pictures inserted, checked against options.maxRuns.
    int runs = 0;

    Group &top() { return stack.back(); }

    // Problems met, and groups read beyond the cap: a picture or object whose group saw one is
    // not kept as it came.
    int problems = 0;

    // Counts every problem but keeps only the first message for the result.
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
        // Example: with maxParagraphs at 1000, the 1001st paragraph is refused and nothing more is
        // read.
        if (count <= limit)
            return false;
        // Only the first refusal writes its message, replacing any earlier problem, and stops the
        // read.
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
    void destinationWord(const Word &word, bool fresh);
    void documentWord(Kw id, int param);
    void characterWord(const Word &word, bool hasParam, int param);
    void paragraphWord(const Word &word, bool hasParam, int param);
    void textWord(const Word &word, int param);
    void fontTableWord(Kw id, int param);
    void colorTableWord(Kw id, int param);
    void pictureWord(const Word &word, int param);
    void numberingWord(const Word &word);
    void listTableWord(Kw id, int param);
    void labelWord(const Word &word, bool hasParam, int param);
    void finishDestination(const Group &closing, Group &parent);
    std::optional<ListStyle> paragraphList(const ParaState &para, bool &wordList) const;
    void addToParagraphList(const ParaState &para, const ListStyle &style, bool wordList);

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
    // Charsets 0 to 2 and those without a supported code page decode font names with the
    // document's code page.
    int fontNameCodePage(const Font &font) const
    {
        const int cp = os::codepage::codePageForCharset(font.charset);
        return font.charset > 2 && cp > 0 && os::codepage::isSupported(cp) ? cp : docCodePage;
    }
    QTextCharFormat charFormat(const CharState &state);
    // An index outside the table gives an invalid colour, the automatic one; a table beginning
    // with an empty entry makes \cf0 automatic too.
    QColor color(int index) const
    {
        if (index < 0 || index >= int(colors.size()))
            return {};
        return colors[size_t(index)];
    }
};

// Code page of a font's text. A font missing from the table is looked up as the default font;
// charset 1 and charsets without a supported code page use the document's code page.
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

// The format of a CharState, built from the font and colour tables and cached. Example: \fs24
// gives 12 points. Colours are set only when valid, so the automatic colour leaves the format
// without one.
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
        // Records the font's charset and pitch as custom properties, so attributes read back from
        // the edit report them.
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
    // Past 4096 distinct states, formats are still built but no longer kept.
    if (formatCache.size() < 4096)
        formatCache.insert(s, f);
    return f;
}

// Decodes all buffered bytes in one call, so a character split over two bytes decodes whole.
void Reader::flushBytes()
{
    if (pendingBytes.isEmpty())
        return;
    const QString text = os::codepage::toUnicode(pendingBytes, pendingBytesCodePage);
    // Cleared before the loop, so emitChar does not come back here.
    pendingBytes.clear();
    for (QChar c : text)
        emitChar(c);
}

// Opens the pending block first, so the text lands in the paragraph after the last \par. A refused
// run is dropped but the buffer is cleared all the same.
void Reader::flushText()
{
    if (pendingText.isEmpty())
        return;
    openBlockIfPending();
    if (!refused(++runs, options.maxRuns, "runs"))
        cursor.insertText(pendingText, charFormat(pendingState));
    pendingText.clear();
}

// Opens the block with an empty block format and the current character format; formatBlock sets
// the real block format when this paragraph ends.
void Reader::openBlockIfPending()
{
    if (!paragraphPending)
        return;
    paragraphPending = false;
    if (!refused(++paragraphs, options.maxParagraphs, "paragraphs"))
        cursor.insertBlock(QTextBlockFormat(), charFormat(top().ch));
}

// Routes one decoded character: dropped where no text is taken, captured (up to MaxLabel
// characters) in labels and level texts, and otherwise added to the run, which is inserted first
// when the character state changed.
void Reader::emitChar(QChar c)
{
    const Dest dest = top().dest;
    if (!takesText(dest))
        return;
    if (!pendingBytes.isEmpty())
        flushBytes(); // 8-bit text read before this character comes first
    if (dest != Dest::Text) {
        if (captured.size() < MaxLabel)
            captured.append(c);
        return;
    }
    if (!pendingText.isEmpty() && !(pendingState == top().ch))
        flushText();
    if (paragraphPending)
        openBlockIfPending();
    pendingState = top().ch;
    pendingText.append(c);
}

// Routes one raw byte by destination: font names, colour entries, picture hex, or text to be
// decoded.
void Reader::emitByte(uchar b)
{
    const Dest dest = top().dest;
    if (dest == Dest::FontTable) {
        if (b == ';') {
            if (pendingFontIndex >= 0 && fonts.size() < MaxTableEntries) {
                QString name =
                    os::codepage::toUnicode(pendingFontName, fontNameCodePage(pendingFont));
                // Control characters are removed from the decoded name before it is trimmed and
                // stored.
                name.removeIf([](QChar c) { return c.unicode() < 0x20; }); // no name holds them
                pendingFont.name = name.trimmed();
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
        // Non-hex bytes such as spaces and line breaks are skipped, so "8 9" still gives the byte
        // 0x89.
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
    if (!takesText(dest))
        return;
    // The level text's first byte is its length, kept as a character code for levelStyle to read.
    if (dest == Dest::LevelText && captured.isEmpty()) {
        captured.append(QChar(b)); // the level text's length, a number and no character
        return;
    }
    // A byte below 0x80 is that ASCII character unless it ends a double-byte character, whose
    // second byte is never below 0x40 nor DEL: the converter's own meaning of such a byte
    // (Shift-JIS swaps DEL and 0x1C) is not the one Windows code pages give it.
    if (b < 0x80 && (pendingBytes.isEmpty() || b < 0x40 || b == 0x7F)) {
        // Example: after a lead byte 0x82, the byte 0x60 joins the buffer to be decoded with it;
        // with no lead byte waiting, 0x60 is emitted directly as '`'.
        emitChar(QChar(b));
        return;
    }
    const Group &g = top();
    // Text after \dbch with an \af uses that associated font's code page, else the group's font.
    const int cp =
        fontCodePage(g.doubleByte && g.doubleByteFont >= 0 ? g.doubleByteFont : g.ch.font);
    if (!pendingBytes.isEmpty() && cp != pendingBytesCodePage)
        flushBytes();
    pendingBytesCodePage = cp;
    pendingBytes.append(char(b));
}

// Applies the paragraph state to the cursor's block and puts the block into the list it belongs
// to, or takes it out of any list; this also ends the running list, so the next list starts
// afresh.
void Reader::formatBlock(const ParaState &para)
{
    bool wordList = false;
    const std::optional<ListStyle> style = paragraphList(para, wordList);
    QTextBlockFormat f = cursor.blockFormat();
    // The third argument tells setParagraphTwips whether the block is in a list.
    setParagraphTwips(f, para.twips, style.has_value());
    f.setAlignment(qtAlignment(para.align));
    cursor.setBlockFormat(f);
    if (style) {
        addToParagraphList(para, *style, wordList);
    } else {
        const QTextBlock block = cursor.block();
        if (QTextList *l = block.textList())
            l->remove(block);
        runningList = nullptr;
    }
    label.clear();
}

// Word-style lists first, then old-style numbering, then what the label shows.
std::optional<ListStyle> Reader::paragraphList(const ParaState &para, bool &wordList) const
{
    wordList = false;
    // A \ls whose override names a known list wins. A level beyond the list's levels gives no
    // list, and so does a level stored as none.
    if (para.listOverride > 0) {
        const auto list = lists.constFind(overrides.value(para.listOverride, -1));
        if (list != lists.cend()) {
            wordList = true;
            return para.listLevel < int(list->size()) ? list->at(size_t(para.listLevel))
                                                      : std::nullopt;
        }
    }
    // The index always comes from finishDestination, so it is inside numberings.
    if (para.numbering >= 0)
        return numberings[size_t(para.numbering)];
    // A \ls with no known list falls back to the label; an empty label then gives the bullet
    // labelStyle makes from nothing.
    if (para.listOverride > 0 || !label.isEmpty())
        return labelStyle(label);
    return std::nullopt;
}

// Non-Word lists go on while the same style follows; a new style starts a new list. A Word list
// forgets its deeper levels, so after a level-0 paragraph, level 1 starts again.
void Reader::addToParagraphList(const ParaState &para, const ListStyle &style, bool wordList)
{
    if (!wordList) {
        if (runningList && !(runningStyle == style))
            runningList = nullptr;
        runningList = addToList(cursor, runningList, style);
        runningStyle = style;
        return;
    }
    runningList = nullptr;
    // Example: \ls1 uses keys 9 to 17; a level-0 paragraph removes keys 10 to 17.
    const qint64 key = qint64(para.listOverride) * MaxListLevels;
    for (int deeper = para.listLevel + 1; deeper < MaxListLevels; ++deeper)
        wordLists.remove(key + deeper);
    QPointer<QTextList> &list = wordLists[key + para.listLevel];
    list = addToList(cursor, list, style);
}

// Order matters: bytes are decoded, text inserted and a pending block opened before formatting, so
// an empty paragraph still gets its own block with its own format.
void Reader::endParagraph()
{
    flushBytes();
    flushText();
    openBlockIfPending();
    formatBlock(top().para);
    paragraphPending = true;
}

// A picture counts as a run against the limit, like a piece of text.
void Reader::insertPicture(const Picture &picture)
{
    flushBytes();
    flushText();
    openBlockIfPending();
    if (!refused(++runs, options.maxRuns, "runs"))
        cursor.insertImage(imageFormat(cursor.document(), picture));
}

// Turns the closed picture group into a Picture. A problem counted inside the group drops it. The
// slice runs from the group's '{' to just past its '}'.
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
    // A picture that was neither decoded for display nor kept as raw bytes is dropped.
    if (picture.png.isEmpty() && picture.rawGroup.isEmpty())
        return; // neither shown nor kept
    // Inside an object's result, only the first picture is kept, to stand for the object.
    if (inObject && top().dest == Dest::ObjectResult) {
        if (!object.haveImage) {
            object.haveImage = true;
            object.picture = picture;
        }
        return;
    }
    // Pictures anywhere other than text or an object result are dropped.
    if (top().dest == Dest::Text)
        insertPicture(picture);
}

// Turns the closed object group into a picture made from its result picture, if any, and its raw
// bytes.
void Reader::finishObject()
{
    // Cleared before any early return, so a dropped object does not block the next one.
    inObject = false;
    if (problems != object.problems)
        return;
    const QByteArray raw = in.sliced(object.start, pos - object.start).toByteArray();
    Picture picture = object.haveImage ? object.picture : Picture{};
    picture = objectPicture(picture, raw);
    if (top().dest == Dest::Text)
        insertPicture(picture);
}

// Opens a group as a copy of its parent's state.
void Reader::openGroup()
{
    ucSkip = 0;
    flushBytes();
    // Past the depth cap, no group is pushed: the first extra group saves the deepest state and
    // counts a problem, so an enclosing picture or object is dropped.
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
    // pos is already past the '{', so this is the brace's offset.
    g.start = pos - 1;
    g.problemsAtStart = problems;
    g.star = false;
    g.fresh = true;
    // Inner groups of a picture hold no picture data, so their content is skipped.
    if (g.dest == Dest::Pict)
        g.dest = Dest::Skip; // groups inside a picture carry no picture data
    stack.push_back(g);
}

// Closes a group: restores the parent's state and ends whatever destination the closing group
// held.
void Reader::closeGroup()
{
    ucSkip = 0;
    flushBytes();
    if (overflow > 0) {
        // Restores a destination that was skipped at this overflow depth, since that group had no
        // stack entry of its own.
        if (overflowSkipFrom == overflow) {
            top().dest = overflowSkipDest;
            overflowSkipFrom = 0;
        }
        if (--overflow == 0) {
            // When the outermost extra group closes, the deepest kept group goes back to how it
            // was before them.
            top() = overflowBase;
            top().fresh = false;
        }
        return;
    }
    if (stack.size() <= 1) {
        // Anything after the document's closing brace is never read.
        done = true; // the document's own group closed
        return;
    }
    const Group closing = stack.back();
    stack.pop_back();
    Group &parent = top();
    // Marks the parent as no longer fresh: it held a group, so a later destination word is not its
    // first.
    parent.fresh = false; // it held a group, so a destination word after it is not its first
    if (closing.dest == Dest::Pict && parent.dest != Dest::Pict) {
        finishPict();
    } else if (closing.dest == Dest::Object && parent.dest != Dest::Object && inObject) {
        finishObject();
    } else if (closing.dest == Dest::FontTable && parent.dest != Dest::FontTable &&
               pendingFontIndex >= 0) {
        // A font entry whose group closes without its ';' is ended as if the ';' were there.
        // Example: {\f0 Arial} stores font 0 as "Arial".
        emitByte(';');
    } else if (closing.dest != parent.dest) {
        finishDestination(closing, parent);
    }
}

// What a list destination read takes effect when its group closes.
void Reader::finishDestination(const Group &closing, Group &parent)
{
    // Stores what a list, numbering or label group read, at the point its group closes.
    switch (closing.dest) {
    case Dest::Pn:
        if (pn.level) {
            // A bulleted \pn takes its bullet shape from the first character of its \pntxtb text.
            const ListStyle style =
                pn.bullet
                    ? bulletStyle(pn.number.prefix.isEmpty() ? QChar() : pn.number.prefix.at(0))
                    : pn.number;
            auto it = numberingIndex.constFind(style);
            if (it == numberingIndex.cend() && numberings.size() < size_t(MaxTableEntries)) {
                it = numberingIndex.insert(style, int(numberings.size()));
                numberings.push_back(style);
            }
            // Sets the numbering on the parent, so it applies to the paragraph holding the {\*\pn
            // ...} group.
            if (it != numberingIndex.cend())
                parent.para.numbering = *it;
        }
        break;
    case Dest::NumberingText:
        (pn.after ? pn.number.suffix : pn.number.prefix) = shownText(captured);
        break;
    case Dest::Label:
        label = captured;
        break;
    case Dest::LevelText:
        pendingLevelText = captured;
        break;
    case Dest::ListLevel:
        // Levels past the ninth are dropped, so \ilvl indexes stay in range.
        if (pendingList.size() < size_t(MaxListLevels))
            pendingList.push_back(levelStyle(pendingNumberForm, pendingLevelText));
        break;
    case Dest::List:
        // A new list id is refused once the table is full; an id already present is always
        // replaced.
        if (lists.size() < MaxTableEntries || lists.contains(pendingListId))
            lists.insert(pendingListId, pendingList);
        break;
    case Dest::Override:
        if (overrides.size() < MaxTableEntries)
            overrides.insert(pendingOverride, pendingOverrideList);
        break;
    default:
        break;
    }
}

// The rest of the group is ignored.
void Reader::skipGroup()
{
    // During overflow the current destination is saved, to be restored when the group that skipped
    // closes.
    if (overflow > 0 && overflowSkipFrom == 0) {
        overflowSkipFrom = overflow;
        overflowSkipDest = top().dest;
    }
    top().dest = Dest::Skip;
}

// Keeps indents and line spacing between -MaxTwips and MaxTwips.
int clampTwips(int v)
{
    return std::clamp(v, -MaxTwips, MaxTwips);
}

// A picture or object is kept as it came only when its group holds nothing else.
void Reader::destinationWord(const Word &w, bool fresh)
{
    Group &g = top();
    const Kw id = w.id;
    // Set before the nesting check, so the text read belongs to \pntxtb or \pntxta.
    if (id == Kw::NumberingText)
        pn.after = w.value == 1;
    switch (id) {
    case Kw::FontTable:
    case Kw::ColorTable:
        // The document's own tables only: one inside an object or picture is not its.
        if (g.dest != Dest::Text) {
            g.dest = Dest::Skip;
            return;
        }
        // Text read so far keeps the tables it was read with.
        flushText();
        formatCache.clear();
        g.dest = id == Kw::FontTable ? Dest::FontTable : Dest::ColorTable;
        if (id == Kw::ColorTable)
            colors.clear();
        return;
    // Pictures are read in text and in an object's result; elsewhere they are skipped.
    case Kw::Picture:
        if (g.dest == Dest::Text || g.dest == Dest::ObjectResult) {
            g.dest = Dest::Pict;
            pict = Pict{};
            pict.start = g.start;
            pict.problems = g.problemsAtStart;
            // A \pict that begins its group, possibly after \*, lets the raw group be kept.
            pict.keepRaw = fresh;
        } else {
            g.dest = Dest::Skip;
        }
        return;
    case Kw::Object:
        // An object is read only in text, not inside another object, and only as its group's first
        // word.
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
        // A \result outside an object changes nothing, so its content reads as its parent's.
        if (g.dest == Dest::Object)
            g.dest = Dest::ObjectResult;
        return;
    case Kw::Numbering:
        // {\*\pn ...} is read only in text; pn is reset in either case.
        g.dest = g.dest == Dest::Text ? Dest::Pn : Dest::Skip;
        pn = {};
        return;
    default:
        break;
    }
    // A list destination is read where it belongs and skipped elsewhere.
    struct Nesting
    {
        Kw id;
        Dest inside, becomes;
    };
    // Each list destination is read only directly inside its parent destination. Example:
    // \listlevel inside a \list group becomes ListLevel; anywhere else it is skipped.
    static const Nesting nestings[] = {
        {Kw::ListTable, Dest::Text, Dest::ListTable},
        {Kw::List, Dest::ListTable, Dest::List},
        {Kw::ListLevel, Dest::List, Dest::ListLevel},
        {Kw::LevelText, Dest::ListLevel, Dest::LevelText},
        {Kw::OverrideTable, Dest::Text, Dest::OverrideTable},
        {Kw::Override, Dest::OverrideTable, Dest::Override},
        {Kw::Label, Dest::Text, Dest::Label},
        {Kw::NumberingText, Dest::Pn, Dest::NumberingText},
    };
    for (const Nesting &n : nestings) {
        if (n.id == id && n.inside == g.dest) {
            g.dest = n.becomes;
            // Every list or label destination starts with an empty capture buffer.
            captured.clear();
            if (id == Kw::List) {
                pendingList.clear();
                pendingListId = 0;
            } else if (id == Kw::ListLevel) {
                pendingNumberForm = 0;
                pendingLevelText.clear();
            } else if (id == Kw::Override) {
                pendingOverride = pendingOverrideList = 0;
            }
            return;
        }
    }
    // Field instructions are never evaluated; the field's result reads as text.
    g.dest = Dest::Skip;
}

// \mac selects code page 10000. Unsupported code pages are ignored, and \deff is taken as written.
void Reader::documentWord(Kw id, int p)
{
    if (id == Kw::CodePage || id == Kw::MacCharset) {
        const int codePage = id == Kw::MacCharset ? 10000 : p;
        if (os::codepage::isSupported(codePage))
            docCodePage = codePage;
    } else if (id == Kw::DefaultFont) {
        defaultFont = p;
    }
}

// Applies a character word to the group's state. A word with no parameter or a non-zero one
// switches on: \b sets bold and \b0 clears it.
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
        // \loch and \hich both clear double-byte mode.
        g.doubleByte = w.value == 1;
        break;
    case Kw::AssociatedFont:
        // \af counts only after \dbch; before it the associated font is ignored.
        if (g.doubleByte)
            g.doubleByteFont = p;
        break;
    case Kw::Font:
        c.font = p;
        break;
    case Kw::FontSize:
        // A missing, zero or negative size gives 24 half-points (12 points); larger sizes are
        // capped at MaxHalfPoints.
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
        // A missing or negative colour index gives 0.
        c.foreground = hasParam ? std::max(p, 0) : 0;
        break;
    case Kw::Background:
        c.background = hasParam ? std::max(p, 0) : 0;
        break;
    default:
        break;
    }
}

// Applies a paragraph word to the group's paragraph state; \pard resets everything, list
// membership and numbering included.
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
        // Space before and after cannot be negative.
        para.twips.sb = std::clamp(p, 0, MaxTwips);
        break;
    case Kw::SpaceAfter:
        para.twips.sa = std::clamp(p, 0, MaxTwips);
        break;
    case Kw::LineSpacing:
        // \sl with no parameter or with 0 means single spacing and clears the multiple flag.
        para.twips.sl = hasParam ? clampTwips(p) : 0;
        if (para.twips.sl == 0)
            para.twips.slMultiple = false;
        break;
    case Kw::LineMultiple:
        // Order matters: \sl240\slmult1 gives a multiple, but \slmult1\sl240 does not, since sl
        // was still 0 when \slmult was read.
        para.twips.slMultiple = para.twips.sl != 0 && (!hasParam || p != 0);
        break;
    case Kw::Align:
        para.align = Alignment(w.value);
        break;
    case Kw::ListOverride:
        para.listOverride = hasParam ? std::max(p, 0) : 0;
        break;
    case Kw::ListLevelNumber:
        // Levels are clamped to 0 to 8, matching the nine keys of each list.
        para.listLevel = std::clamp(p, 0, MaxListLevels - 1);
        break;
    default:
        break;
    }
}

// Text words: paragraph ends, single characters, and Unicode characters with their fallback count.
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
        // The fallback skip is armed even when the character itself was out of range and dropped.
        ucSkip = top().uc;
        break;
    }
    default:
        break;
    }
}

// A \f inside the font table starts a new entry; one left without its ';' is ended first.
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

void Reader::numberingWord(const Word &w)
{
    if (w.id == Kw::NumberingLevel) {
        pn.level = true;
        pn.bullet = w.value == 1;
    } else if (w.id == Kw::NumberingForm) {
        // Negates the stored form back into Qt's negative list style.
        pn.number.style = QTextListFormat::Style(-int(w.value));
    }
}

void Reader::listTableWord(Kw id, int p)
{
    const Dest dest = top().dest;
    // \listid names the list being defined inside a \list group, and the list it maps to inside an
    // override; \ls inside an override is the number paragraphs use.
    if (id == Kw::ListId && dest == Dest::List)
        pendingListId = p;
    else if (id == Kw::ListId && dest == Dest::Override)
        pendingOverrideList = p;
    else if (id == Kw::ListOverride && dest == Dest::Override)
        pendingOverride = p;
    else if (id == Kw::LevelNumberForm && dest == Dest::ListLevel)
        pendingNumberForm = p;
}

// In labels and level texts: the words that make or decode characters.
void Reader::labelWord(const Word &w, bool hasParam, int p)
{
    // Inside labels and level texts, character words still change the group's state and text words
    // still make characters; a paragraph end does not end anything there.
    if (w.family == Family::Character)
        characterWord(w, hasParam, p);
    else if (w.family == Family::Text && w.id != Kw::ParagraphEnd)
        textWord(w, p);
}

// Handles one control word: fallback skipping, \* handling and \bin come before the destination,
// then the word goes to the step of the current destination.
void Reader::controlWord(const Word &w, bool hasParam, int p)
{
    Group &g = top();
    // Read before being cleared, so a destination word can tell whether it began the group.
    const bool fresh = g.fresh;
    g.fresh = false;
    if (ucSkip > 0 && w.id != Kw::Unicode && takesText(g.dest)) {
        --ucSkip;
        return;
    }
    if (g.star) {
        g.star = false;
        // An unknown or unreadable starred destination skips its whole group.
        if (!w.readWhenStarred) {
            skipGroup();
            return;
        }
    }
    if (w.id == Kw::Binary) {
        // \bin is handled even in skipped groups, so its binary bytes are never parsed as markup.
        binary(hasParam ? p : 0);
        return;
    }
    if (g.dest == Dest::Skip)
        return;
    // Decodes buffered bytes before the word changes the font or state they were read in.
    if (takesText(g.dest))
        flushBytes();
    if (w.family == Family::Destination) {
        // Beyond the cap no destination can have a group of its own.
        if (overflow > 0)
            skipGroup();
        else
            destinationWord(w, fresh);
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
        numberingWord(w);
        return;
    case Dest::ListTable:
    case Dest::List:
    case Dest::ListLevel:
    case Dest::OverrideTable:
    case Dest::Override:
        listTableWord(w.id, p);
        return;
    case Dest::Label:
    case Dest::NumberingText:
    case Dest::LevelText:
        labelWord(w, hasParam, p);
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

// Handles a backslash followed by a non-letter; pos points past that character.
void Reader::controlSymbol(char c)
{
    Group &g = top();
    if (c == '*') {
        // \* leaves fresh as it was, so {\*\pict ...} still counts as the group's first word.
        g.star = true;
        return;
    }
    g.fresh = false;
    if (c == '\'') {
        int hi = pos < in.size() ? hexValue(in[pos]) : -1;
        int lo = pos + 1 < in.size() ? hexValue(in[pos + 1]) : -1;
        // A broken \' consumes only a valid high digit and counts a problem.
        if (hi < 0 || lo < 0) {
            problem(QStringLiteral("broken hexadecimal character"));
            if (hi >= 0)
                ++pos;
            return;
        }
        pos += 2;
        if (ucSkip > 0 && takesText(g.dest)) {
            --ucSkip;
            return;
        }
        emitByte(uchar(hi << 4 | lo));
        return;
    }
    if (ucSkip > 0 && takesText(g.dest)) {
        --ucSkip;
        return;
    }
    // Other control symbols mean nothing inside the font and colour tables.
    if (g.dest == Dest::FontTable || g.dest == Dest::ColorTable) {
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes go through emitByte as the literal bytes.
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
        // A backslash before a line break ends the paragraph, in document text only.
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

// Reads \bin data: the length is cut to the bytes left, and only a picture keeps them.
void Reader::binary(int length)
{
    const qsizetype n = std::clamp<qsizetype>(length, 0, in.size() - pos);
    if (n < length)
        problem(QStringLiteral("\\bin longer than the data"));
    // The whole \bin run counts as one fallback character.
    if (ucSkip > 0) {
        --ucSkip;
    } else if (top().dest == Dest::Pict) {
        pict.data.append(in.sliced(pos, n));
    }
    pos += n;
}

// Handles one text byte outside the fast path of run.
void Reader::textByte(char c)
{
    top().fresh = false;
    if (ucSkip > 0 && takesText(top().dest)) {
        --ucSkip;
        return;
    }
    if (c == '\t') {
        emitChar(QChar('\t'));
        return;
    }
    // NUL bytes are dropped.
    if (c == 0)
        return;
    emitByte(uchar(c));
}

// Reads the whole input, stopping at the end of the data, at the document's closing brace or at a
// refused limit.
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
    // looksLikeRtf guarantees the first byte is '{', which the root group stands for.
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
            // A '-' makes the value negative only when a digit follows it.
            if (pos < size && in[pos] == '-' && pos + 1 < size && isDigit(in[pos + 1])) {
                negative = true;
                ++pos;
            }
            int digits = 0;
            // Example: \fs99999999999 keeps the first ten digits, 9999999999, which is clamped to
            // 2147483647 and then capped by MaxHalfPoints.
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
            // One space after a control word is its delimiter and is consumed.
            if (pos < size && in[pos] == ' ')
                ++pos;
            controlWord(word, hasParam, int(value));
            break;
        }
        // Raw line breaks carry no meaning in Rich Text and are skipped.
        case '\r':
        case '\n':
            break;
        default:
            // Runs of plain ASCII in document text are appended in one step; picture hex and
            // single bytes go through textByte.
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
                // Taken only for two or more bytes and with no bytes waiting to be decoded, so the
                // order of the text is kept.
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
    // A refused read returns at once; readRtf takes out what was inserted.
    if (result.tooLarge)
        return result;
    if (!done) {
        // A cut-off picture or object is dropped: its bytes could not be written back whole.
        problem(QStringLiteral("document ends inside an open group"));
        // Popping the open groups without closing them drops any picture or object they held.
        while (stack.size() > 1 && top().dest != Dest::Text)
            stack.pop_back();
    }
    flushBytes();
    flushText();
    // The last paragraph, not ended by a \par, is formatted only when the options ask for it.
    if (!paragraphPending && options.formatLastParagraph)
        formatBlock(top().para);
    return result;
}

} // namespace

// Needs the exact prefix at the very start, case included; leading whitespace is not accepted.
bool looksLikeRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf");
}

// Inserts the document at the cursor as one undoable edit. When a limit stops the read, the text
// from the start position to where the cursor ended is removed and the starting block format is
// put back.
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

// Replaces the document's content with the read document; when a limit stops the read, the
// document is left empty.
RtfReadResult readRtf(QByteArrayView data, QTextDocument *document, const RtfReadOptions &options)
{
    if (!looksLikeRtf(data)) {
        RtfReadResult r;
        r.problem = QStringLiteral("not Rich Text");
        return r;
    }
    // Clears first, so the reader starts in the document's only block.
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
