/*
 * Lays out the visible child windows of an MDI area. Each arrangement collects the children
 * topmost first and splits them into normal and minimised ones. place() takes a maximised child
 * out of that state before giving it new bounds. Tiling keeps one icon height free at the bottom
 * when icons exist. Cascading steps the children bottom first by cascadeStep(), and arrangeIcons()
 * packs the icons upward from the bottom edge.
 */
#include "platform/ui/mdiarrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Visible children, topmost first.
QList<QMdiSubWindow *> topmostFirst(const QMdiArea *area)
{
    QList<QMdiSubWindow *> list = area->subWindowList(QMdiArea::StackingOrder);
    // StackingOrder lists the bottommost child first, so reversing puts the topmost (active) child
    // at index 0.
    std::reverse(list.begin(), list.end());
    list.removeIf([](const QMdiSubWindow *w) { return !w->isVisible(); });
    return list;
}

QList<QMdiSubWindow *> normalWindows(const QMdiArea *area)
{
    QList<QMdiSubWindow *> list = topmostFirst(area);
    list.removeIf([](const QMdiSubWindow *w) { return w->isMinimized(); });
    return list;
}

QList<QMdiSubWindow *> minimisedWindows(const QMdiArea *area)
{
    QList<QMdiSubWindow *> list = topmostFirst(area);
    list.removeIf([](const QMdiSubWindow *w) { return !w->isMinimized(); });
    return list;
}

void place(QMdiSubWindow *window, const QRect &bounds)
{
    // setGeometry alone does not leave the maximised state, so the child is restored first.
    if (window->isMaximized())
        window->showNormal();
    window->setGeometry(bounds);
}

} // namespace

int cascadeStep(const QMdiArea *area)
{
    QStyleOptionTitleBar option;
    option.initFrom(area);
    const QStyle *style = area->style();
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, area);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
    // Kept at least 1 so that the division by three steps in cascadeSubWindows never divides by
    // zero.
    return std::max(1, caption + frame - 1);
}

void tileSubWindows(QMdiArea *area, TileMode mode)
{
    const QList<QMdiSubWindow *> windows = normalWindows(area);
    const int total = int(windows.size());
    if (total == 0)
        return;
    QRect client = area->viewport()->rect();
    const QList<QMdiSubWindow *> icons = minimisedWindows(area);
    if (!icons.isEmpty())
        client.setBottom(client.bottom() - icons.first()->height());

    // A near-square grid; horizontal tiling exchanges its rows and columns.
    int rows = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(total))));
    // Example: 5 windows give rows 2 and columns 2; 3 windows give rows 1 and columns 3, which
    // Horizontal swaps into a single column of three.
    int columns = total / rows;
    if (mode == TileMode::Horizontal)
        std::swap(rows, columns);
    // The last column takes the windows left over.
    const int width = client.width() / columns;
    int index = 0;
    for (int c = 0; c < columns && index < total; ++c) {
        // The last column takes total - index, so windows lost to rounding in columns still get a
        // cell; with 5 windows, column 0 holds 2 and column 1 holds 3.
        const int inColumn = c == columns - 1 ? total - index : rows;
        const int height = client.height() / inColumn;
        for (int r = 0; r < inColumn && index < total; ++r, ++index)
            place(windows[index],
                  QRect(client.left() + c * width, client.top() + r * height, width, height));
    }
}

void cascadeSubWindows(QMdiArea *area)
{
    QList<QMdiSubWindow *> windows = normalWindows(area);
    std::reverse(windows.begin(), windows.end()); // bottom first
    const QRect client = area->viewport()->rect();
    const int step = cascadeStep(area);
    // The number of steps that fit in a third of the height; with height 600 and step 20 this is
    // 10, so each child is 200 px smaller each way and every 11th child wraps back to the top
    // left.
    const int stagger = std::max(0, client.height() / (3 * step));
    const QSize size(std::max(1, client.width() - stagger * step),
                     std::max(1, client.height() - stagger * step));
    for (int n = 0; n < windows.size(); ++n) {
        const int offset = step * (n % (stagger + 1));
        place(windows[n], QRect(client.topLeft() + QPoint(offset, offset), size));
    }
}

void minimizeSubWindows(QMdiArea *area, const QList<QMdiSubWindow *> &windows)
{
    // The option is forced on only while minimising, then set back to what the caller had.
    const bool keep = area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    for (QMdiSubWindow *window : windows)
        if (window)
            window->showMinimized();
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, keep);
}

void arrangeIcons(QMdiArea *area)
{
    const QList<QMdiSubWindow *> icons = minimisedWindows(area);
    const QRect client = area->viewport()->rect();
    int x = client.left();
    // Starts one below the bottom so the first row ends on the bottom line; each wrap moves up by
    // the tallest icon of the row just filled.
    int y = client.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow *icon : icons) {
        const QSize size = icon->size();
        // Wraps only when the row already holds an icon, so an icon wider than the area still gets
        // a row of its own.
        if (x > client.left() && x + size.width() > client.right() + 1) {
            x = client.left();
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        icon->move(x, y - size.height());
        x += size.width();
    }
}

} // namespace platform::ui
