#pragma once

// What the RTF layer keeps in a QTextDocument beyond Qt's own formats, and the paragraph model
// the windows work with: first-line indent F (absolute), left indent L counted from the first
// line, right indent R, all in whole points. In RTF terms \li = F + L, \fi = -L, \ri = R.

#include <QHashFunctions>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>

class QTextCursor;
class QTextList;

namespace platform::richtext {

// Extra properties on character and image formats.
enum FormatProperty
{
    CharsetProperty = QTextFormat::UserProperty + 1, // int: GDI character set of the run's font
    PitchProperty,                                   // int: \fprq of the run's font
    RawGroupProperty,   // QByteArray: an object or metafile picture kept as it came
    ImageBytesProperty, // QByteArray: the PNG of a picture, written back as \pngblip
    ObjectProperty,     // bool: the image stands for an embedded object
    LeftTwipsProperty,  // int: \li of the paragraph (the display margins may differ)
    FirstTwipsProperty, // int: \fi
    RightTwipsProperty, // int: \ri
    LineRuleProperty,   // int: a line-spacing rule chosen before its spacing was set
};

// Document pixels per twip: the document is laid out at 96 dpi, 20 twips a point.
constexpr double PixelsPerTwip = 1.0 / 15.0;

inline double twipsToPixels(int twips)
{
    return twips * PixelsPerTwip;
}
int pixelsToTwips(double pixels);

// A block's RTF paragraph indents in twips, read from and written to its Qt margins.
struct ParagraphTwips
{
    int li = 0; // left indent of the whole paragraph
    int fi = 0; // first line, relative to li
    int ri = 0;
    int sb = 0;
    int sa = 0;
    int sl = 0; // 0 single, > 0 at least, < 0 exactly
    bool slMultiple = false;
};

ParagraphTwips paragraphTwips(const QTextBlockFormat &format);
// A bulleted paragraph shows its first line at the left indent, the bullet standing before it.
void setParagraphTwips(QTextBlockFormat &format, const ParagraphTwips &twips, bool bulleted);

// How a list marks its paragraphs: a bullet of one of three shapes, or a number in one of five
// forms with the text before and after it ("1.", "a)", "(iv)").
struct ListStyle
{
    static constexpr int MaxText = 64; // characters of the text before or after the number

    QTextListFormat::Style style = QTextListFormat::ListDisc;
    QString prefix, suffix;

    bool numbered() const { return style <= QTextListFormat::ListDecimal; }
    bool operator==(const ListStyle &) const = default;
};
inline size_t qHash(const ListStyle &s, size_t seed = 0)
{
    return qHashMulti(seed, int(s.style), s.prefix, s.suffix);
}
ListStyle listStyleOf(const QTextListFormat &format);

// Puts the cursor's block into the list, or starts a list of the style with it when list is
// null; returns the list.
QTextList *addToList(QTextCursor &cursor, QTextList *list, const ListStyle &style);
QTextList *addToBulletList(QTextCursor &cursor, QTextList *list);

// The first family of a character format, or empty.
QString fontFamilyOf(const QTextCharFormat &format);

// Paragraph alignment as the windows number it.
enum class Alignment
{
    Left = 0,
    Right = 1,
    Center = 2,
    Justify = 3
};
Alignment alignmentOf(Qt::Alignment qt);
Qt::Alignment qtAlignment(Alignment alignment);

// Sub/superscript style as the windows number it.
enum class SubscriptStyle
{
    None = 0,
    Subscript = 1,
    Superscript = 2
};

} // namespace platform::richtext
