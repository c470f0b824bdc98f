#include "platform/ui/clock.h"

#include "platform/os/systemclock.h"

#include <QPainter>
#include <QTimer>

#include <utility>

namespace platform::ui {

Clock::Clock(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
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

void Clock::tick()
{
    const QDateTime now = currentTime();
    m_shown = now.time();
    if (isVisible())
        update();
    if (!m_alarmEnabled || m_alarmDay == now.date() || m_shown.hour() != m_alarmTime.hour() ||
        m_shown.minute() != m_alarmTime.minute())
        return;
    // Marked first: a handler that runs the event loop sees further ticks as done.
    m_alarmDay = now.date();
    emit OnAlarm();
}

QSize Clock::sizeHint() const
{
    return fontMetrics().size(0, QStringLiteral("00:00:00")) + QSize(8, 4);
}

void Clock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter, m_shown.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace platform::ui
