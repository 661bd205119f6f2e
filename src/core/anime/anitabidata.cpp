#include "anime/anitabidata.h"

namespace {

bool isFresh(const AnitabiWork &work, const QDateTime &now)
{
    // A time in the future counts as fresh.
    return work.fetchedAt
        && work.fetchedAt->msecsTo(now) < AnitabiData::lifetimeSeconds * 1000;
}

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
    SharedTask<Outcome> task = m_pending.value(id);
    if (!task.isValid()) {
        task = SharedTask<Outcome>::start(
            [self = QPointer<AnitabiData>(this), deps = m_deps, id] { return fetchWork(self, deps, id); });
        if (!task.isFinished())
            m_pending.insert(id, task);
    }
    const Outcome outcome = co_await task.result();
    if (!outcome)
        co_return std::unexpected(Failure{outcome.error()});
    if (token.isCancelled())
        co_return std::unexpected(Failure{});
    co_return *outcome;
}

// The shared fetch: runs to its end whoever waits, and keeps the books itself
// so that a live result is cached even when every caller has gone.
QCoro::Task<AnitabiData::Outcome> AnitabiData::fetchWork(QPointer<AnitabiData> self,
                                                         Dependencies deps, qint64 id)
{
    Outcome outcome = co_await online(deps, id);
    if (!outcome) {
        if (auto packaged = packagedWork(deps, id))
            outcome = std::move(*packaged);
    }
    if (self)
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

QCoro::Task<AnitabiData::Outcome> AnitabiData::online(Dependencies deps, qint64 id)
{
    using namespace AnitabiDocuments;
    // Both requests are under way before either is awaited.
    // Caps a few times the largest honest reply. The lite document holds ten
    // landmarks (about 3 KB). A landmark of the detail list is about 350 bytes
    // with its origin link: 577 landmarks are 200 KB, a work of 1,000 about
    // 350 KB; 4 MiB holds more than ten thousand.
    auto liteRequest = fetch(deps, id, u"lite"_qs, 256 * 1024);
    auto detailRequest = fetch(deps, id, u"points/detail"_qs, 4 * 1024 * 1024);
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
                                                                        QString path, qint64 maxBytes)
{
    using Reply = EndpointResult<QJsonValue>;
    const QUrl base = deps.endpoints.anitabiApi;
    JsonRequest request;
    request.base = base;
    request.path = u"/bangumi/"_qs + QString::number(id) + u'/' + path;
    request.userAgent = deps.endpoints.userAgent(Endpoints::Client::Anitabi);
    request.alsoAccepted = {404, 410}; // no such work
    request.timeoutMs = deps.requestTimeoutMs;
    request.bypassCache = true;
    request.maxBytes = maxBytes;
    const HttpResult result = co_await Http::json(request, CancelToken());
    if (!result)
        co_return Reply{Reply::Failed, std::nullopt};
    // A reply from anywhere else is not Anitabi's.
    const QUrl &final = result->finalUrl;
    if (final.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0
        || final.host().compare(base.host(), Qt::CaseInsensitive) != 0)
        co_return Reply{Reply::Failed, std::nullopt};
    switch (result->status) {
    case 200: {
        if (result->body.isEmpty())
            co_return Reply{Reply::Missing, std::nullopt};
        // Named: a temporary holding captures is fragile in a co_await with GCC 12.
        const auto parse = [body = result->body] { return AnitabiDocuments::parse(body); };
        const auto value = co_await Http::readBody(result->body.size(), parse);
        if (!value)
            co_return Reply{Reply::Failed, std::nullopt};
        if (value->isNull())
            co_return Reply{Reply::Missing, std::nullopt};
        co_return Reply{Reply::Value, *value};
    }
    case 204:
    case 404:
    case 410:
        co_return Reply{Reply::Missing, std::nullopt};
    default:
        co_return Reply{Reply::Failed, std::nullopt};
    }
}

AnitabiData::Packaged AnitabiData::fromPack(const AnitabiLandmarkPack &pack)
{
    return [&pack](qint64 id, const QString &imageHost) { return pack.work(id, imageHost); };
}

std::optional<AnitabiWork> AnitabiData::packagedWork(const Dependencies &deps, qint64 id)
{
    return deps.packaged(id, deps.endpoints.anitabiImages.host());
}
