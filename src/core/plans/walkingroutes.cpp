#include "plans/walkingroutes.h"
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

} // namespace

WalkingRoutes::WalkingRoutes(Endpoints endpoints, std::chrono::milliseconds minInterval, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_minInterval(minInterval)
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
    const PilgrimageWalkEstimate estimate{distance.toDouble(), duration.toDouble()};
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
    request.query = {{QStringLiteral("overview"), QStringLiteral("false")}};
    request.userAgent = m_endpoints.userAgent(Endpoints::Client::Kelvo);
    const HttpResult response = co_await Http::json(std::move(request), token);
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    if (!response)
        co_return std::unexpected(response.error());
    co_return read(response->status, response->body);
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
            const auto now = std::chrono::steady_clock::now();
            if (now >= m_nextStart) {
                m_line.removeFirst();
                m_nextStart = now + m_minInterval;
                wakeFirst();
                co_return true;
            }
            wake.start(std::chrono::ceil<std::chrono::milliseconds>(m_nextStart - now));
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
