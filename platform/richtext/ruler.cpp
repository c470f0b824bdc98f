/*
 * Paints the indent ruler and lets the mouse drag its three markers, the handle under the left
 * marker and the two margin edges. A press picks the target with hit(). Each move passes the new
 * position through the same checks the setters use. The release reports what was dragged, and the
 * owner then reads the positions back with the getters.
 */
#include "platform/richtext/ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cstdlib>

namespace platform::richtext {

namespace {
// How many pixels either side of a marker or margin edge a press still picks it.
constexpr int HitDistance = 4;
}

TanlRuler::TanlRuler(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(25);
    QFont f(QStringLiteral("Small Fonts"));
    f.setPixelSize(9);
    setFont(f);
}

QSize TanlRuler::sizeHint() const
{
    return QSize(300, 25);
}

bool TanlRuler::acceptsFirstOrLeft(int position) const
{
    // The first-line and left markers are checked only against the right marker, not against each
    // other, so either may stand right of the other.
    return inRange(position) && position < m_right;
}

bool TanlRuler::acceptsRight(int position) const
{
    // A right marker must stay strictly right of both left-hand markers: with first=10 and
    // left=30, 31 is taken and 30 is refused.
    return inRange(position) && position > m_first && position > m_left;
}

bool TanlRuler::setFirstIndent(int position)
{
    if (!acceptsFirstOrLeft(position))
        return false;
    m_first = position;
    update();
    return true;
}

bool TanlRuler::setLeftIndent(int position)
{
    if (!acceptsFirstOrLeft(position))
        return false;
    m_left = position;
    update();
    return true;
}

bool TanlRuler::setRightIndent(int position)
{
    if (!acceptsRight(position))
        return false;
    m_right = position;
    update();
    return true;
}

void TanlRuler::setLeftMargin(int position)
{
    // Margins are clamped at zero rather than refused, and are not checked against the markers.
    m_leftMargin = std::max(0, position);
    update();
}

void TanlRuler::setRightMargin(int position)
{
    m_rightMargin = std::max(0, position);
    update();
}

TanlRuler::Drag TanlRuler::hit(const QPoint &p) const
{
    const int x = p.x(), y = p.y();
    auto near = [x](int m) { return std::abs(x - m) <= HitDistance; };
    // The order of the tests matters. The top band picks the first-line marker, rows from 19 (the
    // box under the left triangle) pick the handle, and the middle band prefers left over right.
    // Margin edges are tried only after every marker missed.
    if (y < 9 && near(m_first))
        return Drag::First;
    if (y >= 19 && near(m_left))
        return Drag::Both;
    if (y >= 9 && near(m_left))
        return Drag::Left;
    if (y >= 9 && near(m_right))
        return Drag::Right;
    if (near(m_leftMargin))
        return Drag::LeftMarginEdge;
    const int rightEdge = m_rightMargin > 0 ? m_rightMargin : width() - 1;
    if (near(rightEdge))
        return Drag::RightMarginEdge;
    return Drag::None;
}

void TanlRuler::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drag = hit(event->position().toPoint());
    m_dragOrigin = event->position().toPoint().x();
    m_moved = false;
}

void TanlRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return;
    const int x = event->position().toPoint().x();
    // m_dragOrigin moves only when a step is taken, so a refused step keeps adding up its delta
    // until the whole distance fits.
    const int delta = x - m_dragOrigin;
    bool taken = false;
    switch (m_drag) {
    case Drag::First:
        taken = setFirstIndent(x);
        break;
    case Drag::Left:
        taken = setLeftIndent(x);
        break;
    case Drag::Right:
        taken = setRightIndent(x);
        break;
    case Drag::Both:
    case Drag::LeftMarginEdge:
        // Moving the handle or the left margin carries both left-hand markers.
        if (acceptsFirstOrLeft(m_first + delta) && acceptsFirstOrLeft(m_left + delta)) {
            m_first += delta;
            m_left += delta;
            // Only the left-margin drag moves the margin too: first=10, left=30, margin=0, origin
            // 50, moved to 55 gives 15, 35 and margin 5.
            if (m_drag == Drag::LeftMarginEdge)
                m_leftMargin = std::max(0, m_leftMargin + delta);
            taken = true;
        }
        break;
    case Drag::RightMarginEdge:
        if (acceptsRight(m_right + delta)) {
            m_right += delta;
            // A right margin of 0 is first turned into width()-1, so the edge moves from where it
            // was drawn.
            m_rightMargin = std::max(0, (m_rightMargin > 0 ? m_rightMargin : width() - 1) + delta);
            taken = true;
        }
        break;
    case Drag::None:
        break;
    }
    if (taken) {
        m_dragOrigin = x;
        m_moved = true;
        update();
    }
}

void TanlRuler::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    // The drag is cleared before emitting, so later moves do nothing until the next press. A
    // release is reported even when no step was taken.
    m_drag = Drag::None;
    switch (drag) {
    case Drag::First:
        emit indentChange(FirstMarker);
        break;
    case Drag::Left:
        emit indentChange(LeftMarker);
        break;
    case Drag::Right:
        emit indentChange(RightMarker);
        break;
    case Drag::Both:
        emit indentChange(BothMarker);
        break;
    case Drag::LeftMarginEdge:
        emit marginChange(LeftMargin);
        break;
    case Drag::RightMarginEdge:
        emit marginChange(RightMargin);
        break;
    case Drag::None:
        break;
    }
}

void TanlRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int rightEdge = m_rightMargin > 0 ? m_rightMargin : width() - 1;
    p.fillRect(QRect(QPoint(m_leftMargin, 4), QPoint(rightEdge, 16)), palette().base());
    p.setPen(palette().color(QPalette::WindowText));
    // A tick every quarter inch (24 pixels at 96 dpi), longer every inch.
    for (int x = m_leftMargin, i = 0; x < rightEdge; x += 24, ++i)
        p.drawLine(x, i % 4 ? 9 : 6, x, i % 4 ? 11 : 14);
    p.setBrush(palette().button());
    // A downward triangle in rows 1 to 7, then an upward one in rows 13 to 18 with the handle's
    // box in rows 19 to 23, matching the bands hit() tests.
    p.drawPolygon(QPolygon({QPoint(m_first - 4, 1), QPoint(m_first + 4, 1), QPoint(m_first, 7)}));
    p.drawPolygon(QPolygon({QPoint(m_left, 13), QPoint(m_left - 4, 18), QPoint(m_left + 4, 18)}));
    p.drawRect(m_left - 4, 19, 8, 4);
    p.drawPolygon(
        QPolygon({QPoint(m_right, 13), QPoint(m_right - 4, 18), QPoint(m_right + 4, 18)}));
}

} // namespace platform::richtext
