#include "places/mapservice.h"

#include <QUrlQuery>

namespace {

// The OpenStreetMap tag that stands for each category.
QString osmFilter(PoiCategory category)
{
    switch (category) {
    case PoiCategory::Museum: return QStringLiteral(R"(["tourism"="museum"])");
    case PoiCategory::NationalPark: return QStringLiteral(R"(["boundary"="national_park"])");
    case PoiCategory::Park: return QStringLiteral(R"(["leisure"="park"])");
    case PoiCategory::Aquarium: return QStringLiteral(R"(["tourism"="aquarium"])");
    case PoiCategory::Zoo: return QStringLiteral(R"(["tourism"="zoo"])");
    case PoiCategory::AmusementPark: return QStringLiteral(R"(["tourism"="theme_park"])");
    }
    return {};
}

// Server-side time-outs and memory limits arrive as status 200 with a remark.
constexpr int timeoutSeconds = 20;

} // namespace

OverpassMapService::OverpassMapService(Endpoints endpoints) : m_endpoints(std::move(endpoints)) {}

QString OverpassMapService::query(const PointsOfInterestRequest &request)
{
    const QString around = QStringLiteral("(around:%1,%2,%3);")
                               .arg(QString::number(request.radiusMeters, 'f', 0),
                                    QString::number(request.lat, 'f', 7),
                                    QString::number(request.lon, 'f', 7));
    QString ql = QStringLiteral("[out:json][timeout:%1];\n(\n").arg(timeoutSeconds);
    // Unnamed parks and playgrounds crowd out everything else; only named
    // places are worth showing.
    for (const PoiCategory category : request.categories)
        ql += QStringLiteral("  nwr") + osmFilter(category) + QStringLiteral(R"(["name"])") + around
              + u'\n';
    ql += QStringLiteral(");\nout center tags;\n");
    return ql;
}

MapItemsResult OverpassMapService::parse(const QByteArray &body, double lat, double lon)
{
    OverpassReply reply = OverpassReply::decode(body, lat, lon);
    switch (reply.fault) {
    case OverpassReply::Fault::None:
        break;
    case OverpassReply::Fault::Decoding:
        return std::unexpected(WebError{WebErrorKind::Decoding, reply.message});
    case OverpassReply::Fault::ServerRemark:
        return std::unexpected(WebError{WebErrorKind::BadServerResponse, reply.message});
    }
    return std::move(reply.items);
}

QCoro::Task<MapItemsResult> OverpassMapService::pointsOfInterest(PointsOfInterestRequest request,
                                                                 CancelToken token)
{
    HttpRequest http;
    http.url = Http::url(m_endpoints.overpassApi, QStringLiteral("/api/interpreter"), {});
    if (http.url.isEmpty())
        co_return std::unexpected(WebError{WebErrorKind::BadUrl, QStringLiteral("/api/interpreter")});
    http.method = "POST";
    http.headers = {{"Accept", "application/json"},
                    {"Content-Type", "application/x-www-form-urlencoded"},
                    {"User-Agent", m_endpoints.userAgent()}};
    http.body = "data=" + QUrl::toPercentEncoding(query(request));
    http.timeoutMs = (timeoutSeconds + 5) * 1000;
    http.totalLimitMs = http.timeoutMs;
    const HttpResult result = co_await Http::send(http, token);
    if (!result)
        co_return std::unexpected(result.error());
    if (result->status < 200 || result->status > 299)
        co_return std::unexpected(WebError{WebErrorKind::BadServerResponse,
                                           QStringLiteral("status %1").arg(result->status)});
    co_return parse(result->body, request.lat, request.lon);
}
