#include "platform/clock.h"

#include <QTimer>

void Clock::startTimer(QTimer &timer, std::chrono::milliseconds wait) const
{
    timer.start(wait);
}

const Clock &Clock::system()
{
    static const Clock clock;
    return clock;
}

void ManualClock::startTimer(QTimer &timer, std::chrono::milliseconds wait) const
{
    m_now = m_now.addMSecs(wait.count());
    timer.start(0);
}
