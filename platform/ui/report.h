#pragma once

// A small band report in the manner of the class library's report kit: text items placed in
// millimetres on an A4 portrait page, either on the page itself (one page) or on bands (a
// title once, a column header at the top of every page, a detail band for each row, a page
// footer at the bottom of every page, the last included), printed straight to the current
// printer with no dialog and no preview. Fonts are given in points.

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace platform::ui {

// What an item is printing for: the 0-based row of the report's rows (-1 on a report without
// rows), and the 1-based page.
struct ReportPosition
{
    int row = -1;
    int page = 1;
};

enum class ItemAlignment
{
    Left,
    Center,
    Right
};

// A text item: a label, a data text or an expression, a system-data text. Positions are in
// millimetres from the top-left corner of its band, or of the page for an item on the page.
class ReportItem : public QObject
{
    Q_OBJECT
public:
    ReportItem(const QString &name, QObject *band);

    // The text the item prints for a row and page.
    std::function<QString(const ReportPosition &)> text;

    double left = 0;
    double top = 0;
    double width = 0;
    double height = 4.5;
    // Sized to its text: the edge named by the alignment stays where left and width put it
    // (the left edge, the right edge, or the middle).
    bool autoSize = true;
    ItemAlignment alignment = ItemAlignment::Left;
    // Placed on the band's whole width by the alignment (left and width are then unused).
    bool alignToBand = false;
    // Long text wraps onto further lines, which grow the band by whole lines; line breaks in
    // the text break lines. Without it the text stays on one line (a line break reads as a
    // space) and is cut at the band's right edge.
    bool wordWrap = false;
    // A frame line along the item's bottom edge.
    bool frameBottom = false;
    QFont font;

    // A fixed text.
    void setCaption(const QString &caption);
};

enum class BandKind
{
    Title,        // once, at the start
    ColumnHeader, // at the top of every page
    Detail,       // once for every row
    PageFooter    // at the bottom of every page
};

class ReportBand : public QObject
{
    Q_OBJECT
public:
    ReportBand(const QString &name, BandKind kind, double height, QObject *report);

    BandKind kind() const { return m_kind; }
    // The designed height, in millimetres; a detail band grows with wrapped lines.
    double height() const { return m_height; }
    QList<ReportItem *> items() const;

private:
    BandKind m_kind;
    double m_height;
};

class Report : public QObject
{
    Q_OBJECT
public:
    Report(const QString &name, QObject *parent);

    // The job's title in the spooler.
    QString title;
    // Margins on all four sides, millimetres; the bands are as wide as the page between them.
    double margin = 10;
    // The rows of a report on bands; unset, it has no rows and prints one page. A report on
    // bands whose count is 0 prints nothing at all.
    std::function<int()> rowCount;
    // Runs first when the report is printed, before the rows are counted.
    std::function<void()> beforePrint;

    // The items on the page itself and the bands (children made with this report as parent).
    QList<ReportItem *> pageItems() const;
    QList<ReportBand *> bands() const;

    // A4 portrait, the whole page (its origin the paper's top-left corner).
    static QPageLayout pageLayout();

    // Prints to the current printer at once (printJob), after beforePrint; nothing when there
    // are no rows to print. Throws what printJob throws.
    void Print();

    // Paints every page on the device (turning pages with newPage); returns the page count.
    int paint(QPainter &painter, QPagedPaintDevice &device) const;

private:
    ReportBand *band(BandKind kind) const;
};

} // namespace platform::ui
