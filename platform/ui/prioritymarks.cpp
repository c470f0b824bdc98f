/*
 * Draws the two priority marks, each painting one red or blue shape on the same empty 7 x 19
 * transparent pixmap.
 */
#include "platform/ui/prioritymarks.h"

#include <QPainter>

namespace platform::ui {

namespace {

QPixmap blankMark()
{
    QPixmap pixmap(7, 19);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap lowPriorityMark()
{
    QPixmap pixmap = blankMark();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::blue);
    // A downward triangle, 7 pixels wide and 6 tall, in the lower middle of the pixmap.
    p.drawPolygon(QPolygonF({QPointF(0, 9), QPointF(7, 9), QPointF(3.5, 15)}));
    return pixmap;
}

QPixmap highPriorityMark()
{
    QPixmap pixmap = blankMark();
    QPainter p(&pixmap);
    // The mark is a bar over a dot, with a two-pixel gap between them.
    p.fillRect(QRectF(2, 3, 3, 9), Qt::red);
    p.fillRect(QRectF(2, 14, 3, 3), Qt::red);
    return pixmap;
}

} // namespace platform::ui
