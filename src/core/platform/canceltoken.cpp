#include "platform/canceltoken.h"

#include <QTimer>

void CancelToken::cancel() const
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    emit m_state->cancelRequested();
}

QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, CancelToken token)
{
    if (token.isCancelled())
        co_return false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(token.notifier(), &CancelState::cancelRequested, &timer,
                     [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timerFired(timer);
    co_return !token.isCancelled();
}

void TimerFired::await_suspend(std::coroutine_handle<> waiting) const
{
    QObject::connect(timer, &QTimer::timeout, timer, [waiting] { waiting.resume(); }, Qt::SingleShotConnection);
}

void ViewTask::cancel()
{
    if (m_running)
        m_token.cancel();
    m_running = false;
}
