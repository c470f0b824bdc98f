/*
 * Lays out and paints a band report on a paged device, working in millimetres and converting to
 * dots with the device's logical DPI. Report::paint finds the title, column header, detail and
 * page footer bands and has Layouter lay out each band for one row and page. Layouter works out
 * each item's lines, its box and how much its wrapped lines make it grow. PagePainter then draws
 * those lines and frame lines at a given top. A detail row that would cross the footer turns the
 * page, and a row taller than a page is split after whole lines.
 */
#include "platform/ui/report.h"

#include "platform/ui/printjob.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace platform::ui {

ReportItem::ReportItem(const QString &name, QObject *band) : QObject(band)
{
    setObjectName(name);
}

void ReportItem::setCaption(const QString &caption)
{
    // The caption is captured by value, so the item prints the same text on every row and page.
    text = [caption](const ReportPosition &) { return caption; };
}

ReportBand::ReportBand(const QString &name, BandKind kind, double height, QObject *report)
    : QObject(report), m_kind(kind), m_height(height)
{
    setObjectName(name);
}

QList<ReportItem *> ReportBand::items() const
{
    return findChildren<ReportItem *>(QString(), Qt::FindDirectChildrenOnly);
}

Report::Report(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

QList<ReportItem *> Report::pageItems() const
{
    // Only direct children are searched, so items made on a band are never taken for items on the
    // page.
    return findChildren<ReportItem *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<ReportBand *> Report::bands() const
{
    return findChildren<ReportBand *>(QString(), Qt::FindDirectChildrenOnly);
}

ReportBand *Report::band(BandKind kind) const
{
    // The first band of a kind is the one used, so any further bands of that kind are never
    // printed.
    for (ReportBand *b : bands())
        if (b->kind() == kind)
            return b;
    return nullptr;
}

QPageLayout Report::pageLayout()
{
    // The layout has no margins because paint applies Report::margin itself, measured from the
    // paper's edge.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

void Report::Print()
{
    if (beforePrint)
        beforePrint();
    // A row count of zero returns before printJob opens any destination. Without rowCount the
    // report goes on and prints one page.
    if (rowCount && rowCount() == 0)
        return;
    printJob(title, pageLayout(),
             [this](QPainter &painter, QPagedPaintDevice &device) { paint(painter, device); });
}

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double FrameLineWidth = 0.2;
// Slack for millimetre comparisons, so rounding in summed heights neither turns a page nor drops a
// line.
constexpr double Tolerance = 1e-6;

// One line of an item's text and its width.
struct TextLine
{
    QString text;
    double width = 0; // mm
};

// An item laid out for one row: its lines, where its box goes, and its own line height.
struct ItemLayout
{
    const ReportItem *item = nullptr;
    QList<TextLine> lines;
    double boxLeft = 0, boxWidth = 0; // mm from the page's left edge
    double lineHeight = 0, ascent = 0;
    double extra = 0; // height beyond the designed height, from wrapped lines
};

// A band (or the page's own items) laid out for one row.
struct BandLayout
{
    QList<ItemLayout> items;
    double height = 0;
};

// The horizontal room of a band: where its positions start and where text is cut.
struct Span
{
    double origin; // x of position 0
    double left, right;
};

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

class Layouter
{
public:
    explicit Layouter(QPaintDevice &device)
        : m_device(device), m_dotsPerMm(device.logicalDpiX() / MillimetresPerInch)
    {}

    double dotsPerMm() const { return m_dotsPerMm; }

    BandLayout layOut(const QList<ReportItem *> &items, double designHeight, const Span &span,
                      const ReportPosition &position) const
    {
        BandLayout band;
        band.height = designHeight;
        double extra = 0;
        for (const ReportItem *item : items) {
            ItemLayout laid = layOut(*item, span, position);
            extra = std::max(extra, laid.extra);
            band.items.append(std::move(laid));
        }
        // The band grows by the largest growth among its items, not by the sum of their growths.
        band.height += extra;
        return band;
    }

private:
    ItemLayout layOut(const ReportItem &item, const Span &span,
                      const ReportPosition &position) const
    {
        ItemLayout laid;
        laid.item = &item;
        const QFontMetricsF metrics(item.font, &m_device);
        // Metrics are in device dots; for example, 40 dots at 600 dpi (about 23.6 dots per mm) is
        // about 1.7 mm.
        laid.lineHeight = metrics.lineSpacing() / m_dotsPerMm;
        laid.ascent = metrics.ascent() / m_dotsPerMm;
        const QString text = item.text ? item.text(position) : QString();

        // The area the position names, and the room the text may take from its anchor.
        double areaLeft = span.origin + item.left;
        double areaRight = areaLeft + item.width;
        if (item.alignToBand) {
            areaLeft = span.left;
            areaRight = span.right;
        }
        double room = areaRight - areaLeft;
        // An auto-sized item may run toward the band edge that its alignment leaves open. For
        // example, an item centred at 50 in the span 10..200 gets room 2 * min(40, 150) = 80.
        if (item.autoSize && !item.alignToBand) {
            switch (item.alignment) {
            case ItemAlignment::Left:
                room = span.right - areaLeft;
                break;
            case ItemAlignment::Right:
                room = areaRight - span.left;
                break;
            case ItemAlignment::Center: {
                const double middle = (areaLeft + areaRight) / 2;
                room = 2 * std::min(middle - span.left, span.right - middle);
                break;
            }
            }
        }
        // An area that is reversed, or anchored outside the span, gets room 0 instead of a
        // negative width.
        room = std::max(room, 0.0);

        if (item.wordWrap)
            laid.lines = wrap(text, item.font, room);
        else
            laid.lines = {cut(oneLine(text), metrics, room)};

        double widest = 0;
        for (const TextLine &line : laid.lines)
            widest = std::max(widest, line.width);
        // An item that is not auto-sized keeps its designed width even when its text is cut
        // shorter.
        laid.boxWidth = item.autoSize ? widest : areaRight - areaLeft;
        switch (item.alignment) {
        case ItemAlignment::Left:
            laid.boxLeft = areaLeft;
            break;
        case ItemAlignment::Right:
            laid.boxLeft = areaRight - laid.boxWidth;
            break;
        case ItemAlignment::Center:
            laid.boxLeft = (areaLeft + areaRight - laid.boxWidth) / 2;
            break;
        }
        // Each line after the first adds one line height: three lines at 4 mm give 8 mm of extra
        // height.
        laid.extra = double(std::max<qsizetype>(laid.lines.size() - 1, 0)) * laid.lineHeight;
        return laid;
    }

    // The longest start of the line that fits the room (never half a surrogate pair).
    TextLine cut(const QString &text, const QFontMetricsF &metrics, double room) const
    {
        const double roomDots = room * m_dotsPerMm;
        double width = metrics.horizontalAdvance(text);
        if (width <= roomDots)
            return {text, width / m_dotsPerMm};
        // The search keeps `fits` within the room and `tooLong` beyond it until the two are
        // adjacent. For example, if 6 characters fit and 7 do not, the result is fits 6.
        qsizetype fits = 0, tooLong = text.size();
        while (tooLong - fits > 1) {
            const qsizetype middle = (fits + tooLong) / 2;
            if (metrics.horizontalAdvance(text.left(middle)) <= roomDots)
                fits = middle;
            else
                tooLong = middle;
        }
        if (fits > 0 && text.at(fits - 1).isHighSurrogate())
            --fits;
        const QString kept = text.left(fits);
        return {kept, metrics.horizontalAdvance(kept) / m_dotsPerMm};
    }

    // Lines of at most the room's width; a line break in the text starts a new line.
    QList<TextLine> wrap(const QString &text, const QFont &font, double room) const
    {
        QString paragraphs = text;
        // Every kind of line break becomes a line feed, and \r\n is replaced first so it makes one
        // break, not two.
        paragraphs.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        paragraphs.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QList<TextLine> lines;
        QTextOption option;
        // A word longer than the room is broken anywhere instead of running past the room.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString &paragraph : paragraphs.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font, &m_device);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // Setting the width is what decides where the line ends, so it has to come before
                // textStart and textLength are read.
                line.setLineWidth(room * m_dotsPerMm);
                QString part = paragraph.mid(line.textStart(), line.textLength());
                while (!part.isEmpty() && part.back().isSpace())
                    part.chop(1);
                lines.append({part, line.naturalTextWidth() / m_dotsPerMm});
            }
            layout.endLayout();
        }
        return lines;
    }

    QPaintDevice &m_device;
    double m_dotsPerMm;
};

class PagePainter
{
public:
    PagePainter(QPainter &painter, double dotsPerMm) : m_painter(painter), m_dotsPerMm(dotsPerMm) {}

    // Paints the band with its top at `top`: the lines of its items that start in the part
    // [from, to) of the band, measured from the band's top, moved up by `from`.
    void paint(const BandLayout &band, double top, double from = 0,
               double to = std::numeric_limits<double>::infinity())
    {
        for (const ItemLayout &laid : band.items) {
            const ReportItem &item = *laid.item;
            m_painter.setFont(item.font);
            m_painter.setPen(Qt::black);
            for (qsizetype i = 0; i < laid.lines.size(); ++i) {
                const TextLine &line = laid.lines[i];
                const double lineTop = item.top + double(i) * laid.lineHeight;
                // An empty line draws nothing but still takes up its line height, so a blank
                // paragraph leaves a gap.
                if (line.text.isEmpty() || !within(lineTop, from, to))
                    continue;
                double x = laid.boxLeft;
                if (item.alignment == ItemAlignment::Right)
                    x = laid.boxLeft + laid.boxWidth - line.width;
                else if (item.alignment == ItemAlignment::Center)
                    x = laid.boxLeft + (laid.boxWidth - line.width) / 2;
                // Subtracting `from` brings the first part of a split band up to `top`, and adding
                // the ascent turns the line's top into the baseline that drawText takes.
                const double baseline = top - from + lineTop + laid.ascent;
                m_painter.drawText(QPointF(dots(x), dots(baseline)), line.text);
            }
            const double frameY = item.top + item.height + laid.extra;
            // A box of zero width, such as an auto-sized item with empty text, gets no frame line.
            if (item.frameBottom && laid.boxWidth > 0 && within(frameY, from, to)) {
                QPen pen(Qt::black);
                pen.setWidthF(dots(FrameLineWidth));
                m_painter.setPen(pen);
                const double y = top - from + frameY;
                m_painter.drawLine(QPointF(dots(laid.boxLeft), dots(y)),
                                   QPointF(dots(laid.boxLeft + laid.boxWidth), dots(y)));
            }
        }
    }

private:
    double dots(double mm) const { return mm * m_dotsPerMm; }
    static bool within(double y, double from, double to)
    {
        // The range is half-open: a line that starts exactly at `to` belongs to the next part.
        return y >= from - Tolerance && y < to - Tolerance;
    }

    QPainter &m_painter;
    double m_dotsPerMm;
};

// Where a band taller than the room left on a page is cut: after the last whole line of its
// tallest item that fits, measured from `from`.
double cutAfterWholeLines(const BandLayout &band, double from, double room)
{
    // The item with the most lines decides where the band is cut; on a tie, the first such item is
    // used.
    const ItemLayout *tallest = nullptr;
    for (const ItemLayout &laid : band.items)
        if (!tallest || laid.lines.size() > tallest->lines.size())
            tallest = &laid;
    double cut = from;
    if (tallest && tallest->lineHeight > 0) {
        for (qsizetype i = 1; i <= tallest->lines.size(); ++i) {
            const double boundary = tallest->item->top + double(i) * tallest->lineHeight;
            // The last boundary past `from` that is within `room` is kept. For example, 5 mm lines
            // starting at top 2, with from 0 and room 13, give boundaries 7 and 12, so the cut is
            // 12.
            if (boundary > from + Tolerance && boundary - from <= room + Tolerance)
                cut = boundary;
        }
    }
    // If the rest of the band fits, the cut is at the band's end, so nothing below the tallest
    // item's lines is left over.
    if (band.height - from <= room + Tolerance)
        cut = band.height;
    return cut > from + Tolerance ? cut : from + room; // not one line fits: cut at the room
}

} // namespace

int Report::paint(QPainter &painter, QPagedPaintDevice &device) const
{
    const QRectF page = device.pageLayout().fullRect(QPageLayout::Millimeter);
    const Layouter layouter(device);
    PagePainter pages(painter, layouter.dotsPerMm());
    const Span content{margin, margin, page.width() - margin};

    const ReportBand *title = band(BandKind::Title);
    const ReportBand *header = band(BandKind::ColumnHeader);
    const ReportBand *detail = band(BandKind::Detail);
    const ReportBand *footer = band(BandKind::PageFooter);

    // With neither rows nor bands, the page items fill one page from the paper's corner and are
    // cut at the margins.
    if (!rowCount && !title && !header && !detail && !footer) {
        pages.paint(layouter.layOut(pageItems(), 0, {0, margin, page.width() - margin}, {}), 0);
        return 1;
    }

    const int rows = rowCount ? rowCount() : 0;
    // The footer is anchored to the bottom margin, and rows may fill the page down to the footer's
    // top.
    const double footerTop = page.height() - margin - (footer ? footer->height() : 0);
    int pageNumber = 1;
    double y = margin;
    double bodyTop = y;

    auto paintBand = [&](const ReportBand *b, const ReportPosition &position) {
        const BandLayout laid = layouter.layOut(b->items(), b->height(), content, position);
        pages.paint(laid, y);
        y += laid.height;
    };
    auto startPage = [&] {
        y = margin;
        if (pageNumber == 1 && title)
            paintBand(title, {rows > 0 ? 0 : -1, pageNumber});
        if (header)
            paintBand(header, {-1, pageNumber});
        // bodyTop lets a page with no rows yet be told apart from one that already holds rows.
        bodyTop = y;
    };
    auto endPage = [&] {
        if (footer) {
            y = footerTop;
            paintBand(footer, {-1, pageNumber});
        }
    };
    auto turnPage = [&] {
        endPage();
        device.newPage();
        ++pageNumber;
        startPage();
    };

    startPage();
    for (int row = 0; detail && row < rows; ++row) {
        const BandLayout laid =
            layouter.layOut(detail->items(), detail->height(), content, {row, pageNumber});
        // The page turns only when it already holds rows; on an empty page, a row that is too tall
        // is split instead of turning pages forever.
        if (y + laid.height > footerTop + Tolerance && y > bodyTop + Tolerance)
            turnPage();
        if (y + laid.height <= footerTop + Tolerance) {
            pages.paint(laid, y);
            y += laid.height;
            continue;
        }
        // Taller than a whole page: whole lines on this page, the rest on the next ones.
        for (double done = 0; done < laid.height - Tolerance;) {
            const double cut = cutAfterWholeLines(laid, done, footerTop - y);
            pages.paint(laid, y, done, cut);
            y += cut - done;
            done = cut;
            if (done < laid.height - Tolerance)
                turnPage();
        }
    }
    // The last page also gets its footer, and the number of that page is the page count.
    endPage();
    return pageNumber;
}

} // namespace platform::ui
