#include "places/mapservice.h"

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

} // namespace

OverpassMapService::OverpassMapService(Endpoints endpoints, RequestLimits limits)
    : m_endpoints(std::move(endpoints)), m_limits(limits)
{
}

QString OverpassMapService::query(const PointsOfInterestRequest &request)
{
    const QString around = QStringLiteral("(around:%1,%2,%3);")
                               .arg(QString::number(request.radiusMeters, 'f', 0),
                                    QString::number(request.lat, 'f', 7),
                                    QString::number(request.lon, 'f', 7));
    QString ql = QStringLiteral("[out:json][timeout:%1];\n(\n").arg(serverTimeoutSeconds);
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
    JsonRequest http;
    http.method = "POST";
    http.base = m_endpoints.overpassApi;
    http.path = QStringLiteral("/api/interpreter");
    http.body = "data=" + QUrl::toPercentEncoding(query(request));
    http.contentType = "application/x-www-form-urlencoded";
    http.userAgent = m_endpoints.userAgent();
    http.limits = m_limits;
    const auto read = [lat = request.lat, lon = request.lon](const HttpResponse &response) {
        return parse(response.body, lat, lon);
    };
    auto fetching = Http::fetch(std::move(http), read, token);
    MapItemsResult items = co_await fetching;
    co_return items;
}
