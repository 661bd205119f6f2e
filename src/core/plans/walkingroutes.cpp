#include "plans/walkingroutes.h"
#include "platform/geo.h"
#include "text/displaytext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// Statuses whose body or number tells why no answer came.
QList<int> failureStatuses()
{
    QList<int> statuses{400, 429};
    for (int status = 500; status < 600; ++status)
        statuses.append(status);
    return statuses;
}

// Why a status other than 200 came: a 400 names its reason in "code".
WalkFailure failureOf(int status, const QByteArray &body)
{
    if (status == 429 || (status >= 500 && status < 600))
        return WalkFailure::Busy;
    if (status == 400) {
        const auto object = Http::object(body);
        const QString code = object ? object->value(QLatin1StringView("code")).toString() : QString();
        if (code == QLatin1StringView("NoRoute") || code == QLatin1StringView("NoSegment"))
            return WalkFailure::NoRoute;
    }
    return WalkFailure::Unrecognised;
}

QString lonLat(const Geo::Coordinate &c)
{
    return DisplayText::real(c.longitude) + u',' + DisplayText::real(c.latitude);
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

WalkEstimateResult readRoute(const HttpResponse &response)
{
    return WalkingRoutes::read(response.status, response.body);
}

struct ReadTable {
    qsizetype size;
    WalkTableResult operator()(const HttpResponse &response) const
    {
        return WalkingRoutes::readTable(response.status, response.body, size);
    }
};

} // namespace

WalkingRoutes::WalkingRoutes(Endpoints endpoints, const Clock &clock, std::chrono::milliseconds minInterval,
                             RequestLimits limits, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_clock(clock), m_minInterval(minInterval),
      m_limits(limits)
{
}

QString WalkingRoutes::path(const PilgrimageLeg &leg)
{
    return QStringLiteral("/routed-foot/route/v1/foot/") + lonLat({leg.from.latitude, leg.from.longitude}) + u';'
           + lonLat({leg.to.latitude, leg.to.longitude});
}

QString WalkingRoutes::tablePath(const QList<Geo::Coordinate> &places)
{
    QStringList parts;
    for (const Geo::Coordinate &c : places)
        parts.append(lonLat(c));
    return QStringLiteral("/routed-foot/table/v1/foot/") + parts.join(u';');
}

WalkEstimateResult WalkingRoutes::read(int status, const QByteArray &body)
{
    if (status != 200)
        return std::unexpected(failureOf(status, body));
    const auto object = Http::object(body);
    if (!object || object->value(QLatin1StringView("code")).toString() != QLatin1StringView("Ok"))
        return std::unexpected(WalkFailure::Unrecognised);
    const QJsonObject route = object->value(QLatin1StringView("routes")).toArray().first().toObject();
    const QJsonValue distance = route.value(QLatin1StringView("distance"));
    const QJsonValue duration = route.value(QLatin1StringView("duration"));
    if (!distance.isDouble() || !duration.isDouble())
        return std::unexpected(WalkFailure::Unrecognised);
    const PilgrimageWalkEstimate estimate{distance.toDouble(), duration.toDouble(),
                                          lineString(route.value(QLatin1StringView("geometry")))};
    if (!std::isfinite(estimate.meters) || !std::isfinite(estimate.seconds)
        || estimate.meters <= 0 || estimate.seconds <= 0)
        return std::unexpected(WalkFailure::Unrecognised);
    return estimate;
}

WalkTableResult WalkingRoutes::readTable(int status, const QByteArray &body, qsizetype size)
{
    if (status != 200)
        return std::unexpected(failureOf(status, body));
    const auto object = Http::object(body);
    if (!object || object->value(QLatin1StringView("code")).toString() != QLatin1StringView("Ok"))
        return std::unexpected(WalkFailure::Unrecognised);
    const QJsonArray rows = object->value(QLatin1StringView("durations")).toArray();
    if (rows.size() != size)
        return std::unexpected(WalkFailure::Unrecognised);
    WalkTable table{size, {}};
    table.seconds.reserve(size * size);
    for (const QJsonValue &row : rows) {
        const QJsonArray entries = row.toArray();
        if (entries.size() != size)
            return std::unexpected(WalkFailure::Unrecognised);
        for (const QJsonValue &entry : entries) {
            if (entry.isNull()) {
                table.seconds.append(std::nullopt);
                continue;
            }
            const double seconds = entry.toDouble(-1);
            if (!entry.isDouble() || !std::isfinite(seconds) || seconds < 0)
                return std::unexpected(WalkFailure::Unrecognised);
            table.seconds.append(seconds);
        }
    }
    return table;
}

QCoro::Task<WalkEstimateResult> WalkingRoutes::request(PilgrimageLeg leg, CancelToken token)
{
    QList<QPair<QString, QString>> query{{QStringLiteral("overview"), QStringLiteral("full")},
                                         {QStringLiteral("geometries"), QStringLiteral("geojson")}};
    auto asking = inTurn(path(leg), std::move(query), &readRoute, token);
    WalkEstimateResult estimate = co_await asking;
    co_return estimate;
}

QCoro::Task<WalkTableResult> WalkingRoutes::table(QList<Geo::Coordinate> places, CancelToken token)
{
    if (token.isCancelled())
        co_return std::unexpected(WalkFailure::Cancelled);
    if (places.size() > maxTablePlaces)
        co_return std::unexpected(WalkFailure::Unrecognised);
    QList<QPair<QString, QString>> query{{QStringLiteral("annotations"), QStringLiteral("duration,distance")}};
    const ReadTable read{places.size()};
    auto asking = inTurn(tablePath(places), std::move(query), read, token);
    WalkTableResult table = co_await asking;
    co_return table;
}

template<typename Read>
QCoro::Task<std::invoke_result_t<const Read &, const HttpResponse &>>
WalkingRoutes::inTurn(QString path, QList<QPair<QString, QString>> query, Read read, CancelToken token)
{
    if (!co_await awaitTurn(token))
        co_return std::unexpected(WalkFailure::Cancelled);
    JsonRequest request;
    request.base = m_endpoints.osrmApi;
    request.path = std::move(path);
    request.query = std::move(query);
    request.userAgent = m_endpoints.userAgent(Endpoints::Client::Kelvo);
    request.alsoAccepted = failureStatuses();
    request.limits = m_limits;
    auto fetching = Http::fetch(std::move(request), std::move(read), token);
    auto answer = co_await fetching;
    if (token.isCancelled())
        co_return std::unexpected(WalkFailure::Cancelled);
    if (!answer) {
        switch (answer.error().kind) {
        case WebErrorKind::Transport:
            co_return std::unexpected(WalkFailure::Offline);
        case WebErrorKind::TooManyRedirects:
            co_return std::unexpected(WalkFailure::Redirected);
        default:
            co_return std::unexpected(WalkFailure::Unrecognised);
        }
    }
    co_return std::move(*answer);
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
        co_await timerFired(wake);
        if (!self)
            co_return false;
    }
}

void WalkingRoutes::wakeFirst()
{
    if (!m_line.isEmpty())
        m_line.first()->start(0);
}
