/*
 * Builds a 32-pixel icon: a rounded tile in the given colour, with the letter centred on it in
 * bold white.
 */
#include "platform/ui/programicon.h"

#include <QPainter>
#include <QPixmap>

namespace platform::ui {

QIcon programIcon(QChar letter, const QColor &tile)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(tile);
    painter.setPen(Qt::NoPen);
    // One transparent pixel on every side keeps the antialiased edge of the tile inside the
    // pixmap.
    painter.drawRoundedRect(1, 1, 30, 30, 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

} // namespace platform::ui
