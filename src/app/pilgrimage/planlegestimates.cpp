#include "pilgrimage/planlegestimates.h"
#include "plans/walkingroutes.h"

PlanLegEstimates::PlanLegEstimates(WalkingRoutes &routes, QObject *parent) : QObject(parent), m_routes(routes) {}

// Entries are discarded with their tasks, which cancels every running estimate.
PlanLegEstimates::~PlanLegEstimates() = default;

void PlanLegEstimates::setLegs(const QList<PilgrimageLeg> &legs)
{
    m_legs = legs;
    std::erase_if(m_entries, [&](const auto &item) { return !legs.contains(item.first); });
    m_batch.removeIf([&](const PilgrimageLeg &leg) { return !legs.contains(leg); });
    emit changed();
}

const PlanLegEstimates::Entry *PlanLegEstimates::entry(const PilgrimageLeg &leg) const
{
    const auto it = m_entries.find(leg);
    return it == m_entries.end() ? nullptr : &it->second;
}

PlanLegEstimates::State PlanLegEstimates::state(const PilgrimageLeg &leg) const
{
    const Entry *e = entry(leg);
    return e ? e->state : State::Idle;
}

const PilgrimageWalkEstimate *PlanLegEstimates::known(const PilgrimageLeg &leg) const
{
    const Entry *e = entry(leg);
    return e && e->state == State::Success && e->estimate ? &*e->estimate : nullptr;
}

QString PlanLegEstimates::text(const PilgrimageLeg &leg) const
{
    if (const PilgrimageWalkEstimate *estimate = known(leg))
        return walkEstimateText(*estimate);
    return state(leg) == State::Unavailable ? walkEstimateFailureText() : QString();
}

QString PlanLegEstimates::failureReason(const PilgrimageLeg &leg) const
{
    const Entry *e = entry(leg);
    return e && e->state == State::Unavailable ? walkFailureText(e->failure) : QString();
}

PlanLegEstimates::Counts PlanLegEstimates::counts() const
{
    Counts counts;
    for (const PilgrimageLeg &leg : m_legs) {
        if (leg.samePlace())
            continue;
        const Entry *e = entry(leg);
        switch (e ? e->state : State::Idle) {
        case State::Success:
            counts.known.append(*known(leg));
            break;
        case State::Unavailable:
            counts.failures.append(e->failure);
            break;
        case State::Loading:
            ++counts.loading;
            break;
        case State::Idle:
            ++counts.idle;
            break;
        }
    }
    return counts;
}

QString PlanLegEstimates::progressText() const
{
    if (m_batch.isEmpty())
        return {};
    const qsizetype done = std::count_if(m_batch.cbegin(), m_batch.cend(),
                                         [this](const PilgrimageLeg &leg) { return state(leg) != State::Loading; });
    return u"正在估算 %1 / %2 段…"_qs.arg(std::min(done + 1, m_batch.size())).arg(m_batch.size());
}

QString PlanLegEstimates::totalText() const
{
    const Counts c = counts();
    return c.known.isEmpty() ? QString() : walkTotalText(c.known);
}

QString PlanLegEstimates::failureText() const
{
    const Counts c = counts();
    if (!m_batch.isEmpty() || c.failures.isEmpty())
        return {};
    // The most frequent reason; on a tie, the one met first along the walk.
    WalkFailure reason = c.failures.first();
    for (WalkFailure failure : c.failures)
        if (c.failures.count(failure) > c.failures.count(reason))
            reason = failure;
    return u"%1 段未能估算：%2"_qs.arg(c.failures.size()).arg(walkFailureText(reason));
}

QString PlanLegEstimates::missingText() const
{
    const Counts c = counts();
    const int missing = c.idle + c.loading;
    if (m_batch.isEmpty() && !c.known.isEmpty() && missing > 0)
        return u"另有 %1 段暂未取得估算"_qs.arg(missing);
    return {};
}

QString PlanLegEstimates::estimateAllLabel() const
{
    const Counts c = counts();
    if (!m_batch.isEmpty() || c.failures.size() + c.idle == 0)
        return {};
    return c.failures.isEmpty() ? u"估算全程"_qs : u"重试估算"_qs;
}

void PlanLegEstimates::entryChanged(const PilgrimageLeg &leg)
{
    emit legChanged(leg);
    // "估算全程" is over once none of its legs is loading.
    if (std::none_of(m_batch.cbegin(), m_batch.cend(),
                     [this](const PilgrimageLeg &l) { return state(l) == State::Loading; }))
        m_batch.clear();
    emit changed();
}

void PlanLegEstimates::estimate(const PilgrimageLeg &leg)
{
    if (!m_legs.contains(leg))
        return;
    Entry &e = m_entries[leg];
    const QUuid id = QUuid::createUuid();
    e.requestID = id;
    e.task->restart(id.toString(), [this, leg, id](CancelToken token) { return load(std::move(token), leg, id); });
}

void PlanLegEstimates::cancel(const PilgrimageLeg &leg)
{
    const auto it = m_entries.find(leg);
    if (it == m_entries.end())
        return;
    it->second.requestID.reset();
    it->second.task->cancel();
    it->second.state = State::Idle;
    entryChanged(leg);
}

void PlanLegEstimates::estimateAll()
{
    if (!m_batch.isEmpty())
        return;
    for (const PilgrimageLeg &leg : m_legs) {
        const State s = state(leg);
        if (!leg.samePlace() && (s == State::Idle || s == State::Unavailable) && !m_batch.contains(leg))
            m_batch.append(leg);
    }
    // Each request takes its place in the routes' line at once, in plan order.
    for (const PilgrimageLeg &leg : QList(m_batch))
        estimate(leg);
    emit changed();
}

void PlanLegEstimates::cancelAll()
{
    const QList<PilgrimageLeg> batch = std::exchange(m_batch, {});
    for (const PilgrimageLeg &leg : batch)
        if (state(leg) == State::Loading)
            cancel(leg);
    emit changed();
}

QCoro::Task<> PlanLegEstimates::load(CancelToken token, PilgrimageLeg leg, QUuid id)
{
    const auto current = [&]() -> Entry * {
        const auto it = m_entries.find(leg);
        return !token.isCancelled() && it != m_entries.end() && it->second.requestID == id ? &it->second : nullptr;
    };
    if (!current() || leg.samePlace())
        co_return;
    current()->state = State::Loading;
    entryChanged(leg);
    const WalkEstimateResult result = co_await m_routes.request(leg, token);
    // The owner may be gone by now: a cancelled token says so before any member is touched.
    if (token.isCancelled())
        co_return;
    Entry *e = current();
    if (!e)
        co_return;
    if (result) {
        e->state = State::Success;
        e->estimate = *result;
    } else {
        e->state = State::Unavailable;
        e->failure = result.error();
        // Without a connection the legs waiting in line would each find the
        // same, one request a second.
        if (result.error() == WalkFailure::Offline)
            failLoading(WalkFailure::Offline);
    }
    entryChanged(leg);
}

void PlanLegEstimates::failLoading(WalkFailure failure)
{
    QList<PilgrimageLeg> failed;
    for (auto &[leg, e] : m_entries) {
        if (e.state != State::Loading)
            continue;
        e.requestID.reset();
        e.task->cancel();
        e.state = State::Unavailable;
        e.failure = failure;
        failed.append(leg);
    }
    for (const PilgrimageLeg &leg : failed)
        emit legChanged(leg);
}
