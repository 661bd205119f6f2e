#pragma once
#include <QDateTime>

#include <chrono>

class QTimer;

// The current instant and waiting for a later one, injectable so cache
// lifetimes and pacing are tested without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }
    // Starts `timer` (single shot) to fire once `wait` has passed on this clock.
    virtual void startTimer(QTimer &timer, std::chrono::milliseconds wait) const;
    static const Clock &system();
};

// A clock that stands still until moved (tests, benchmarks). A wait on it is
// over at once: the clock moves on by the wait.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC))
        : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void startTimer(QTimer &timer, std::chrono::milliseconds wait) const override;
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    void set(QDateTime instant) { m_now = std::move(instant); }

private:
    mutable QDateTime m_now;
};
