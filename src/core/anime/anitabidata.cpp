#include "anime/anitabidata.h"

namespace {

bool isFresh(const AnitabiWork &work, const QDateTime &now)
{
    // A time in the future counts as fresh.
    return work.fetchedAt
        && work.fetchedAt->msecsTo(now) < AnitabiData::lifetimeSeconds * 1000;
}

using Reply = AnitabiData::EndpointResult<QJsonValue>;

// One endpoint's answer: a document, nothing (no such work), or no usable
// answer. A reply from anywhere but `base` is not Anitabi's.
struct ReadEndpoint {
    QUrl base;
    Reply operator()(const HttpResponse &response) const
    {
        const QUrl &final = response.finalUrl;
        if (final.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0
            || final.host().compare(base.host(), Qt::CaseInsensitive) != 0)
            return {Reply::Failed, std::nullopt};
        switch (response.status) {
        case 200: {
            if (response.body.isEmpty())
                return {Reply::Missing, std::nullopt};
            const auto value = AnitabiDocuments::parse(response.body);
            if (!value)
                return {Reply::Failed, std::nullopt};
            if (value->isNull())
                return {Reply::Missing, std::nullopt};
            return {Reply::Value, *value};
        }
        case 204:
        case 404:
        case 410:
            return {Reply::Missing, std::nullopt};
        default:
            return {Reply::Failed, std::nullopt};
        }
    }
};

} // namespace

AnitabiData::AnitabiData(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
}

QCoro::Task<AnitabiData::Result> AnitabiData::load(qint64 id, bool refresh, CancelToken token)
{
    if (id < 1)
        co_return std::unexpected(Failure{AnitabiError::InvalidWorkID});
    if (token.isCancelled())
        co_return std::unexpected(Failure{});
    if (!refresh) {
        const auto cached = m_cache.constFind(id);
        if (cached != m_cache.constEnd() && isFresh(*cached, m_deps.clock->now()))
            co_return *cached;
    }
    Fetch running = m_pending.value(id);
    // The running fetch may hang on a slow server: a refresh ends it, which
    // frees its connections, and asks again.
    if (refresh && running.task.isValid()) {
        m_pending.remove(id);
        running.stop.cancel();
        running = {};
    }
    if (!running.task.isValid()) {
        running.task = SharedTask<Outcome>::start(
            [self = QPointer<AnitabiData>(this), deps = m_deps, id, stop = running.stop] {
                return fetchWork(self, deps, id, stop);
            });
        if (!running.task.isFinished())
            m_pending.insert(id, running);
    }
    const Outcome outcome = co_await running.task.result();
    if (!outcome)
        co_return std::unexpected(Failure{outcome.error()});
    if (token.isCancelled())
        co_return std::unexpected(Failure{});
    co_return *outcome;
}

// The shared fetch: runs to its end whoever waits, and keeps the books itself
// so that a live result is cached even when every caller has gone. Ended by a
// refresh, it leaves the books to the fetch that took its place.
QCoro::Task<AnitabiData::Outcome> AnitabiData::fetchWork(QPointer<AnitabiData> self,
                                                         Dependencies deps, qint64 id, CancelToken stop)
{
    Outcome outcome = co_await online(deps, id, stop);
    if (!outcome) {
        if (auto packaged = packagedWork(deps, id))
            outcome = std::move(*packaged);
    }
    if (self && !stop.isCancelled())
        self->finish(id, outcome);
    co_return outcome;
}

void AnitabiData::finish(qint64 id, const Outcome &outcome)
{
    m_pending.remove(id);
    if (!outcome)
        return;
    const QDateTime now = m_deps.clock->now();
    m_cache.removeIf([&](const auto &item) { return !isFresh(item.value(), now); });
    if (outcome->source == AnitabiWork::Source::Live)
        m_cache.insert(id, *outcome);
}

QCoro::Task<AnitabiData::Outcome> AnitabiData::online(Dependencies deps, qint64 id, CancelToken stop)
{
    using namespace AnitabiDocuments;
    // Both requests are under way before either is awaited.
    auto liteRequest = fetch(deps, id, u"lite"_qs, deps.lite, stop);
    auto detailRequest = fetch(deps, id, u"points/detail"_qs, deps.detail, stop);
    const EndpointResult<QJsonValue> liteReply = co_await liteRequest;
    const EndpointResult<QJsonValue> detailReply = co_await detailRequest;

    const QString imageHost = deps.endpoints.anitabiImages.host();
    EndpointResult<Lite> lite{EndpointResult<Lite>::Kind(liteReply.kind), std::nullopt};
    if (liteReply.document) {
        lite.document = readLite(*liteReply.document, imageHost);
        if (!lite.document)
            lite.kind = EndpointResult<Lite>::Failed;
    }
    EndpointResult<PointList> detail{EndpointResult<PointList>::Kind(detailReply.kind), std::nullopt};
    if (detailReply.document) {
        detail.document = readPointList(*detailReply.document, imageHost);
        if (!detail.document)
            detail.kind = EndpointResult<PointList>::Failed;
    }

    const auto work = assemble(id, lite.document, detail.document, AnitabiWork::Source::Live,
                               deps.clock->now());
    if (!work) {
        if (lite.kind == EndpointResult<Lite>::Failed || detail.kind == EndpointResult<PointList>::Failed)
            co_return std::unexpected(AnitabiError::Unavailable);
        co_return std::unexpected(AnitabiError::NoData);
    }
    // The service often returns fewer landmarks than its map holds.
    if (const auto packaged = packagedWork(deps, id))
        co_return withPackaged(*work, *packaged);
    co_return *work;
}

QCoro::Task<AnitabiData::EndpointResult<QJsonValue>> AnitabiData::fetch(Dependencies deps, qint64 id,
                                                                        QString path, RequestLimits limits,
                                                                        CancelToken stop)
{
    JsonRequest request;
    request.base = deps.endpoints.anitabiApi;
    request.path = u"/bangumi/"_qs + QString::number(id) + u'/' + path;
    request.userAgent = deps.endpoints.userAgent(Endpoints::Client::Anitabi);
    request.alsoAccepted = {404, 410}; // no such work
    request.limits = limits;
    request.bypassCache = true;
    const ReadEndpoint read{request.base};
    auto fetching = Http::fetch(std::move(request), read, stop);
    const std::expected<Reply, WebError> reply = co_await fetching;
    co_return reply.value_or(Reply{Reply::Failed, std::nullopt});
}

AnitabiData::Packaged AnitabiData::fromPack(const AnitabiLandmarkPack &pack)
{
    return [&pack](qint64 id, const QString &imageHost) { return pack.work(id, imageHost); };
}

std::optional<AnitabiWork> AnitabiData::packagedWork(const Dependencies &deps, qint64 id)
{
    return deps.packaged(id, deps.endpoints.anitabiImages.host());
}
