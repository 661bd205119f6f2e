#include "plans/walkingroutes.h"
#include "platform/geo.h"
#include "text/displaytext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QCoroSignal>

#include <cmath>

namespace {

WalkEstimateResult badResponse(const QString &detail)
{
    return std::unexpected(WebError{WebErrorKind::BadServerResponse, detail});
}

// {"type":"LineString","coordinates":[[lon,lat],...]}: all of it or nothing, so
// that no line is drawn through a point that is not on the walk.
QList<Geo::Coordinate> lineString(const QJsonValue &geometry)
{
    const QJsonObject object = geometry.toObject();
    if (object.value(QLatin1StringView("type")).toString() != QLatin1StringView("LineString"))
        return {};
    const QJsonArray points = object.value(QLatin1StringView("coordinates")).toArray();
    if (points.size() < 2)
        return {};
    QList<Geo::Coordinate> path;
    path.reserve(points.size());
    for (const QJsonValue &point : points) {
        const QJsonArray pair = point.toArray();
        if (pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble())
            return {};
        const Geo::Coordinate c{pair[1].toDouble(), pair[0].toDouble()};
        if (!Geo::isValid(c.latitude, c.longitude))
            return {};
        path.append(c);
    }
    return path;
}

} // namespace

WalkingRoutes::WalkingRoutes(Endpoints endpoints, const Clock &clock, std::chrono::milliseconds minInterval,
                             RequestLimits limits, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_clock(clock), m_minInterval(minInterval),
      m_limits(limits)
{
}

QString WalkingRoutes::path(const PilgrimageLeg &leg)
{
    return QStringLiteral("/routed-foot/route/v1/foot/") + DisplayText::real(leg.from.longitude)
           + u',' + DisplayText::real(leg.from.latitude) + u';'
           + DisplayText::real(leg.to.longitude) + u',' + DisplayText::real(leg.to.latitude);
}

WalkEstimateResult WalkingRoutes::read(int status, const QByteArray &body)
{
    if (status != 200)
        return badResponse(QStringLiteral("status %1").arg(status));
    const auto object = Http::object(body);
    if (!object)
        return badResponse(object.error().detail);
    if (object->value(QLatin1StringView("code")).toString() != QLatin1StringView("Ok"))
        return badResponse(QStringLiteral("code is not Ok"));
    const QJsonObject route = object->value(QLatin1StringView("routes")).toArray().first().toObject();
    const QJsonValue distance = route.value(QLatin1StringView("distance"));
    const QJsonValue duration = route.value(QLatin1StringView("duration"));
    if (!distance.isDouble() || !duration.isDouble())
        return badResponse(QStringLiteral("no route"));
    const PilgrimageWalkEstimate estimate{distance.toDouble(), duration.toDouble(),
                                          lineString(route.value(QLatin1StringView("geometry")))};
    if (!std::isfinite(estimate.meters) || !std::isfinite(estimate.seconds)
        || estimate.meters <= 0 || estimate.seconds <= 0)
        return badResponse(QStringLiteral("no usable distance or duration"));
    return estimate;
}

QCoro::Task<WalkEstimateResult> WalkingRoutes::request(PilgrimageLeg leg, CancelToken token)
{
    if (!co_await awaitTurn(token))
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    JsonRequest request;
    request.base = m_endpoints.osrmApi;
    request.path = path(leg);
    request.query = {{QStringLiteral("overview"), QStringLiteral("full")},
                     {QStringLiteral("geometries"), QStringLiteral("geojson")}};
    request.userAgent = m_endpoints.userAgent(Endpoints::Client::Kelvo);
    request.totalLimitMs = int(m_limits.ceiling.count());
    request.maxBytes = m_limits.maxBytes;
    const HttpResult response = co_await Http::json(std::move(request), token);
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    if (!response)
        co_return std::unexpected(response.error());
    // Named: a temporary holding captures is fragile in a co_await with GCC 12.
    const auto readReply = [status = response->status, body = response->body] { return read(status, body); };
    WalkEstimateResult estimate = co_await Http::readBody(response->body.size(), readReply);
    co_return estimate;
}

QCoro::Task<bool> WalkingRoutes::awaitTurn(CancelToken token)
{
    if (token.isCancelled())
        co_return false;
    QPointer<WalkingRoutes> self(this);
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(token.notifier(), &CancelState::cancelRequested, &wake, [&wake] { wake.start(0); });
    m_line.append(&wake);
    while (true) {
        if (token.isCancelled()) {
            m_line.removeOne(&wake);
            wakeFirst();
            co_return false;
        }
        if (m_line.first() == &wake) {
            const QDateTime now = m_clock.now();
            // A clock set back holds the line up for one interval at most: the
            // next start moves back with it, or every wake would wait again.
            if (m_nextStart.isValid() && now.msecsTo(m_nextStart) > m_minInterval.count())
                m_nextStart = now.addMSecs(m_minInterval.count());
            const qint64 wait = m_nextStart.isValid() ? now.msecsTo(m_nextStart) : 0;
            if (wait <= 0) {
                m_line.removeFirst();
                m_nextStart = now.addMSecs(m_minInterval.count());
                wakeFirst();
                co_return true;
            }
            m_clock.startTimer(wake, std::chrono::milliseconds(wait));
        }
        co_await qCoro(&wake, &QTimer::timeout);
        if (!self)
            co_return false;
    }
}

void WalkingRoutes::wakeFirst()
{
    if (!m_line.isEmpty())
        m_line.first()->start(0);
}
