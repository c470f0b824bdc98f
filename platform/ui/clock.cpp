#include "platform/ui/clock.h"

#include "platform/os/systemclock.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace platform::ui {

namespace {

// The timer of the control: hands each tick to the user-interface thread.
constexpr int DefaultTickInterval = 450;

} // namespace

Clock::Clock(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(DefaultTickInterval);
    connect(m_timer, &QTimer::timeout, this, &Clock::tick);
    m_timer->start();
    m_shown = currentTime().time();
}

void Clock::setTimeSource(TimeSource source)
{
    m_source = std::move(source);
}

QDateTime Clock::currentTime() const
{
    return m_source ? m_source() : os::localNow();
}

int Clock::tickInterval() const
{
    return m_timer->interval();
}

void Clock::setTickInterval(int milliseconds)
{
    m_timer->setInterval(milliseconds);
}

void Clock::setFace(Face face)
{
    m_face = face;
    update();
}

void Clock::setGetTime(GetTime hook)
{
    m_getTime = std::move(hook);
    m_shown = timeToShow(currentTime().time());
    update();
}

QTime Clock::timeToShow(QTime local) const
{
    return m_getTime ? m_getTime(local) : local;
}

void Clock::tick()
{
    const QDateTime now = currentTime();
    m_shown = timeToShow(now.time());
    if (isVisible())
        update();
    const QTime local = now.time();
    if (!m_alarmEnabled || m_alarmDay == now.date() || local.hour() != m_alarmTime.hour() ||
        local.minute() != m_alarmTime.minute())
        return;
    // Marked first: a handler that runs the event loop sees further ticks as done.
    m_alarmDay = now.date();
    emit OnAlarm();
}

QSize Clock::sizeHint() const
{
    if (m_face == Face::Analog)
        return {100, 100};
    return fontMetrics().size(0, QStringLiteral("00:00:00")) + QSize(8, 4);
}

void Clock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_face == Face::Analog)
        paintAnalog(painter);
    else
        painter.drawText(rect(), Qt::AlignCenter, m_shown.toString(QStringLiteral("HH:mm:ss")));
}

// The face fills the largest square in the middle of the control, on the control's own
// background: the marks on a circle near its edge, the hands from its centre.
void Clock::paintAnalog(QPainter &painter) const
{
    const qreal radius = std::min(width(), height()) / 2.0 - 1;
    if (radius <= 2)
        return;
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setRenderHint(QPainter::Antialiasing);
    // On the middle of a pixel, so that upright and level hands are crisp.
    const int centreX = width() / 2, centreY = height() / 2;
    painter.translate(centreX + 0.5, centreY + 0.5);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (int mark = 0; mark < 12; ++mark) {
        // The quarters a little larger.
        const qreal size = radius * (mark % 3 == 0 ? 0.09 : 0.055);
        painter.save();
        painter.rotate(mark * 30.0);
        painter.drawRect(QRectF(-size / 2, -radius * 0.92, size, size));
        painter.restore();
    }

    const int seconds = m_shown.second();
    const qreal minutes = m_shown.minute() + seconds / 60.0;
    const qreal hours = m_shown.hour() % 12 + minutes / 60.0;
    auto hand = [&](qreal degrees, qreal length, qreal width, const QColor &colour) {
        painter.save();
        painter.rotate(degrees);
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, radius * 0.1), QPointF(0, -length));
        painter.restore();
    };
    hand(hours * 30.0, radius * 0.5, std::max(3.0, radius * 0.08), ink);
    hand(minutes * 6.0, radius * 0.78, std::max(2.0, radius * 0.05), ink);
    hand(seconds * 6.0, radius * 0.85, 1.0, QColor(0xc0, 0x00, 0x00));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const qreal hub = std::max(2.0, radius * 0.06);
    painter.drawEllipse(QPointF(0, 0), hub, hub);
}

} // namespace platform::ui
