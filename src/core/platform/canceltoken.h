#pragma once
#include <QObject>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>

class QTimer;

class CancelState : public QObject {
    Q_OBJECT
public:
    bool cancelled = false;
signals:
    void cancelRequested();
};

// Cooperative cancellation shared by a task and whoever started it. Copies share
// one state; after every co_await a task checks isCancelled() before writing.
class CancelToken {
public:
    CancelToken() : m_state(std::make_shared<CancelState>()) {}
    bool isCancelled() const { return m_state->cancelled; }
    void cancel() const;
    // Emits cancelRequested() once, on cancel(); for aborting replies and timers.
    const CancelState *notifier() const { return m_state.get(); }

private:
    std::shared_ptr<CancelState> m_state;
};

// Resumes at the timer's next timeout, once: the one way a coroutine waits on a
// timer. QCoro's signal awaiter binds QTimer::timeout's private argument
// through a null pointer, which UndefinedBehaviorSanitizer stops at.
struct TimerFired {
    QTimer *timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const;
    void await_resume() const noexcept {}
};
inline TimerFired timerFired(QTimer &timer)
{
    return {&timer};
}

// Waits, ending early on cancellation; true when the full time passed.
QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, CancelToken token);

// The task of a view: identity + token. A new identity cancels the running task
// and starts anew; the same identity leaves it running. Destruction cancels.
class ViewTask {
public:
    ViewTask() = default;
    ViewTask(const ViewTask &) = delete;
    ViewTask &operator=(const ViewTask &) = delete;
    ~ViewTask() { cancel(); }

    template<typename Start>
    bool restart(const QString &identity, Start start)
    {
        if (m_running && identity == m_identity)
            return false;
        cancel();
        m_identity = identity;
        m_token = CancelToken();
        m_running = true;
        start(m_token); // eager coroutine: runs until its first wait, then detaches
        return true;
    }
    void cancel();
    const QString &identity() const { return m_identity; }

private:
    QString m_identity;
    CancelToken m_token;
    bool m_running = false;
};
