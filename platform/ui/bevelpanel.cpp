#include "platform/ui/bevelpanel.h"

#include <QPainter>

namespace platform::ui {

namespace {

// One ring of a bevel: light top and left edges for a raised ring, dark ones for a lowered ring.
// The ring is drawn on the edge of rect, which then shrinks to the ring's inside.
void drawBevelRing(QPainter &painter, QRect &rect, Bevel bevel, const QPalette &palette)
{
    if (bevel == Bevel::None)
        return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    painter.setPen(bevel == Bevel::Raised ? light : dark);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bevel == Bevel::Raised ? dark : light);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
}

} // namespace

BevelPanel::BevelPanel(QWidget *parent) : QWidget(parent) {}

void BevelPanel::setBevelInner(Bevel bevel)
{
    m_bevelInner = bevel;
    update();
}

void BevelPanel::setBevelOuter(Bevel bevel)
{
    m_bevelOuter = bevel;
    update();
}

QColor BevelPanel::color() const
{
    if (m_parentColor && parentWidget())
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    return palette().color(QPalette::Window);
}

void BevelPanel::setColor(const QColor &color)
{
    QPalette own = palette();
    own.setColor(QPalette::Window, color);
    setPalette(own);
    setParentColor(false);
}

void BevelPanel::setParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    setAutoFillBackground(!parentColor);
    update();
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect ring = rect();
    drawBevelRing(painter, ring, m_bevelOuter, palette());
    drawBevelRing(painter, ring, m_bevelInner, palette());
}

} // namespace platform::ui
