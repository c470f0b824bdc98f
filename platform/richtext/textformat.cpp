/*
 * Converts between Qt's pixel block formats and RTF paragraph measures in twips, and builds lists
 * and alignments from the RTF layer's values. The twip indents are also stored as extra properties
 * beside the display margins. paragraphTwips prefers those properties, so what setParagraphTwips
 * wrote reads back unchanged, even for bulleted paragraphs whose first-line indent is not
 * displayed.
 */
#include "platform/richtext/textformat.h"

#include <QTextCursor>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace platform::richtext {

int pixelsToTwips(double pixels)
{
    // Rounds half away from zero: 1 pixel gives 15 twips, and 0.5 pixel gives 7.5, so 8. Infinite
    // or NaN input gives 0.
    const double twips = std::round(pixels / PixelsPerTwip);
    if (!std::isfinite(twips))
        return 0;
    return int(std::clamp(twips, -1e9, 1e9));
}

ParagraphTwips paragraphTwips(const QTextBlockFormat &format)
{
    ParagraphTwips t;
    t.li = format.hasProperty(LeftTwipsProperty) ? format.intProperty(LeftTwipsProperty)
                                                 : pixelsToTwips(format.leftMargin());
    t.fi = format.hasProperty(FirstTwipsProperty) ? format.intProperty(FirstTwipsProperty)
                                                  : pixelsToTwips(format.textIndent());
    t.ri = format.hasProperty(RightTwipsProperty) ? format.intProperty(RightTwipsProperty)
                                                  : pixelsToTwips(format.rightMargin());
    t.sb = pixelsToTwips(format.topMargin());
    t.sa = pixelsToTwips(format.bottomMargin());
    switch (format.lineHeightType()) {
    case QTextBlockFormat::MinimumHeight:
        t.sl = pixelsToTwips(format.lineHeight());
        break;
    case QTextBlockFormat::FixedHeight:
        t.sl = -std::abs(pixelsToTwips(format.lineHeight()));
        break;
    case QTextBlockFormat::ProportionalHeight:
        // Percent to 240ths of a line: 150% gives 360, marked as a multiple.
        t.sl = int(std::lround(format.lineHeight() * 240 / 100));
        t.slMultiple = true;
        // Exactly 100% goes back to single spacing, with sl 0 and no multiple flag.
        if (t.sl == 240)
            t = ParagraphTwips{t.li, t.fi, t.ri, t.sb, t.sa, 0, false};
        break;
    // Single and any other height type leave sl at 0.
    default:
        break;
    }
    return t;
}

void setParagraphTwips(QTextBlockFormat &format, const ParagraphTwips &t, bool bulleted)
{
    format.setProperty(LeftTwipsProperty, t.li);
    format.setProperty(FirstTwipsProperty, t.fi);
    format.setProperty(RightTwipsProperty, t.ri);
    format.setLeftMargin(twipsToPixels(t.li));
    // Only the displayed indent is dropped; the \fi twips stay in the property set above.
    format.setTextIndent(bulleted ? 0.0 : twipsToPixels(t.fi));
    format.setRightMargin(twipsToPixels(t.ri));
    format.setTopMargin(twipsToPixels(t.sb));
    format.setBottomMargin(twipsToPixels(t.sa));
    if (t.sl == 0)
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    else if (t.slMultiple)
        format.setLineHeight(std::abs(t.sl) * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (t.sl > 0)
        format.setLineHeight(twipsToPixels(t.sl), QTextBlockFormat::MinimumHeight);
    else
        format.setLineHeight(twipsToPixels(-t.sl), QTextBlockFormat::FixedHeight);
}

ListStyle listStyleOf(const QTextListFormat &format)
{
    ListStyle s;
    s.style = format.style();
    // Qt numbers bullet styles -1 to -3 and numbered ones from -4 down, so decimal, letters and
    // roman numerals count as numbered. Bullets keep no prefix or suffix.
    if (s.numbered()) {
        s.prefix = format.numberPrefix();
        s.suffix = format.numberSuffix();
    }
    return s;
}

QTextList *addToList(QTextCursor &cursor, QTextList *list, const ListStyle &style)
{
    // An existing list keeps its own format; the style is used only when a new list is started.
    if (list) {
        list->add(cursor.block());
        return list;
    }
    QTextListFormat format;
    format.setStyle(style.style);
    if (style.numbered()) {
        format.setNumberPrefix(style.prefix);
        format.setNumberSuffix(style.suffix);
    }
    format.setIndent(0); // the paragraph's own margins place it
    return cursor.createList(format);
}

QTextList *addToBulletList(QTextCursor &cursor, QTextList *list)
{
    return addToList(cursor, list, ListStyle{});
}

QString fontFamilyOf(const QTextCharFormat &format)
{
    // The family list is tried first, then the single family property, which is empty when unset.
    const QVariant families = format.property(QTextFormat::FontFamilies);
    if (families.isValid()) {
        const QStringList list = families.toStringList();
        if (!list.isEmpty())
            return list.first();
    }
    return format.stringProperty(QTextFormat::FontFamily);
}

Alignment alignmentOf(Qt::Alignment qt)
{
    // Tested as justify, centre, right, so a value with several of these bits maps to the first
    // one found. Anything else is left.
    if (qt & Qt::AlignJustify)
        return Alignment::Justify;
    if (qt & Qt::AlignHCenter)
        return Alignment::Center;
    if (qt & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::Left;
}

Qt::Alignment qtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Right:
        // AlignAbsolute keeps left and right fixed in a right-to-left layout instead of following
        // the text direction.
        return Qt::AlignRight | Qt::AlignAbsolute;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Justify:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

} // namespace platform::richtext
