#pragma once
#include "plans/pilgrimagestop.h"
#include "plans/walkingestimate.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>
#include <QUuid>

#include <memory>
#include <unordered_map>

class WalkingRoutes;

// The walking estimate of each leg of a plan, asked for one leg at a time or
// for every leg in one go ("估算全程"). A leg's state belongs to the leg value:
// when its pair of stops changes it starts afresh, untouched legs keep theirs.
// A leg that finds no connection fails the legs still loading with it.
class PlanLegEstimates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the plan")
    Q_PROPERTY(bool estimatingAll READ estimatingAll NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // "3 段未能估算：未联网" once a failed leg is left; beside "重试估算".
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString missingText READ missingText NOTIFY changed)
    // The button that asks for every leg without an estimate; empty when there is none.
    Q_PROPERTY(QString estimateAllLabel READ estimateAllLabel NOTIFY changed)

public:
    enum class State { Idle, Loading, Success, Unavailable };
    Q_ENUM(State)

    explicit PlanLegEstimates(WalkingRoutes &routes, QObject *parent = nullptr);
    ~PlanLegEstimates() override;

    // The plan's legs now: legs no longer in it are dropped with their requests.
    void setLegs(const QList<PilgrimageLeg> &legs);

    State state(const PilgrimageLeg &leg) const;
    // The estimate while it stands.
    const PilgrimageWalkEstimate *known(const PilgrimageLeg &leg) const;
    // The estimate line, or "暂未取得步行估算。" once it failed.
    QString text(const PilgrimageLeg &leg) const;
    // Why it failed, under that line.
    QString failureReason(const PilgrimageLeg &leg) const;

    void estimate(const PilgrimageLeg &leg);
    void cancel(const PilgrimageLeg &leg);
    // Every leg without an estimate, in plan order through the routes' line.
    Q_INVOKABLE void estimateAll();
    Q_INVOKABLE void cancelAll();

    bool estimatingAll() const { return !m_batch.isEmpty(); }
    QString progressText() const;
    QString totalText() const;
    QString failureText() const;
    QString missingText() const;
    QString estimateAllLabel() const;

signals:
    void legChanged(const PilgrimageLeg &leg);
    void changed();

private:
    struct Entry {
        State state = State::Idle;
        std::optional<PilgrimageWalkEstimate> estimate;
        WalkFailure failure = WalkFailure::Unrecognised;
        std::optional<QUuid> requestID;
        std::unique_ptr<ViewTask> task = std::make_unique<ViewTask>();
    };
    struct LegHash {
        size_t operator()(const PilgrimageLeg &leg) const { return qHash(leg); }
    };
    // The legs' states counted, same-place legs left out.
    struct Counts {
        QList<PilgrimageWalkEstimate> known;
        QList<WalkFailure> failures;
        int idle = 0;
        int loading = 0;
    };

    const Entry *entry(const PilgrimageLeg &leg) const;
    Counts counts() const;
    void entryChanged(const PilgrimageLeg &leg);
    QCoro::Task<> load(CancelToken token, PilgrimageLeg leg, QUuid id);
    // Every leg still loading fails at once for `failure`, its request dropped.
    void failLoading(WalkFailure failure);

    WalkingRoutes &m_routes;
    QList<PilgrimageLeg> m_legs;
    std::unordered_map<PilgrimageLeg, Entry, LegHash> m_entries;
    // The legs "估算全程" asked for, while any of them is still loading.
    QList<PilgrimageLeg> m_batch;
};
