#pragma once
#include "platform/canceltoken.h"
#include "platform/endpoints.h"
#include "platform/http.h"
#include "places/overpassreply.h"

#include <QList>
#include <QString>

// Kinds of attraction a points-of-interest search can be restricted to.
enum class PoiCategory { Museum, NationalPark, Park, Aquarium, Zoo, AmusementPark };

struct PointsOfInterestRequest {
    double lat = 0;
    double lon = 0;
    double radiusMeters = 0;
    QList<PoiCategory> categories;
};

using MapItemsResult = std::expected<QList<MapItem>, WebError>;

// What the app asks of a map provider. Called on the GUI thread.
class MapService {
public:
    virtual ~MapService() = default;
    // One search; the items in the provider's order. An error means a failed search.
    virtual QCoro::Task<MapItemsResult> pointsOfInterest(PointsOfInterestRequest request,
                                                         CancelToken token) = 0;
};

// Points of interest from OpenStreetMap through the Overpass API, nearest first.
class OverpassMapService : public MapService {
public:
    // The time the server may spend on a query (its time-outs arrive as status
    // 200 with a remark).
    static constexpr int serverTimeoutSeconds = 20;
    // Ours to wait for progress, a little longer, and a minute in all. Every
    // named place within a few kilometres of a city centre, with all its tags,
    // is tens of thousands of elements of about 400 bytes: a real answer can be
    // megabytes, so the largest cap of any service.
    static constexpr RequestLimits defaultLimits{.stall = std::chrono::seconds(serverTimeoutSeconds + 5),
                                                 .ceiling = std::chrono::seconds(60),
                                                 .maxBytes = Http::maxBodyBytes};

    explicit OverpassMapService(Endpoints endpoints = Endpoints::defaults(),
                                RequestLimits limits = defaultLimits);

    QCoro::Task<MapItemsResult> pointsOfInterest(PointsOfInterestRequest request,
                                                 CancelToken token) override;

    // The Overpass QL of a request.
    static QString query(const PointsOfInterestRequest &request);
    // The items of an Overpass JSON answer, nearest to (lat, lon) first.
    static MapItemsResult parse(const QByteArray &body, double lat, double lon);

private:
    Endpoints m_endpoints;
    RequestLimits m_limits;
};
