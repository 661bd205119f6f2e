#pragma once
#include "platform/expiringcache.h"
#include "cities/citydirectory.h"
#include "packing/climate.h"
#include "packing/forecast.h"
#include "packing/packingadvice.h"
#include "catalog/kelvocatalog.h"
#include "platform/clock.h"
#include "platform/endpoints.h"
#include "platform/http.h"
#include "platform/sharedtask.h"
#include "places/mapservice.h"

#include <QObject>
#include <functional>
#include <memory>

// The shared service for places and climate: fetches from the geocoding API,
// Wikipedia, the points-of-interest search and the climate archive, with
// short-lived in-memory caches. Used on the GUI thread only; caches may change
// across every co_await.
class KelvoData : public QObject {
    Q_OBJECT
public:
    // Called at the first city search, so a directory loaded in the background
    // is not waited for before then.
    using DirectorySource = std::function<const CityDirectory &()>;

    // What each request may take. The caps are several times the largest
    // honest reply: 15 geocoding results with their postcodes (under 50 KB), 8
    // geosearch articles (about 2 KB), ten years of three daily values with
    // their dates (about 110 KB), sixteen days of five daily values (about 2 KB).
    static constexpr RequestLimits geocodingLimits{.stall = std::chrono::seconds(6),
                                                   .ceiling = std::chrono::seconds(15),
                                                   .maxBytes = 1024 * 1024};
    static constexpr RequestLimits geosearchLimits{.stall = std::chrono::seconds(6),
                                                   .ceiling = std::chrono::seconds(15),
                                                   .maxBytes = 256 * 1024};
    static constexpr RequestLimits archiveLimits{.stall = std::chrono::seconds(10),
                                                 .ceiling = std::chrono::seconds(30),
                                                 .maxBytes = 1024 * 1024};
    static constexpr RequestLimits forecastLimits{.stall = std::chrono::seconds(10),
                                                  .ceiling = std::chrono::seconds(15),
                                                  .maxBytes = 64 * 1024};

    struct Dependencies {
        Endpoints endpoints = Endpoints::defaults();
        // Tests shorten them.
        RequestLimits geocoding = geocodingLimits;
        RequestLimits geosearch = geosearchLimits;
        RequestLimits archive = archiveLimits;
        RequestLimits forecast = forecastLimits;
        const Clock *clock = &Clock::system();
        const KelvoCatalog *catalog = &KelvoCatalog::shared();
        DirectorySource directory;              // required
        std::shared_ptr<MapService> mapService; // required: points of interest
    };

    explicit KelvoData(Dependencies dependencies, QObject *parent = nullptr);
    ~KelvoData() override;

    const KelvoCatalog &catalog() const { return *m_deps.catalog; }
    const Clock &clock() const { return *m_deps.clock; }

    // Lifetimes of the cache items, in seconds.
    static constexpr qint64 citySearchLifetime = 1800;
    static constexpr qint64 placesLifetime = 1800;
    static constexpr qint64 climateLifetime = 21600;
    static constexpr qint64 failedClimateLifetime = 120;
    static constexpr qint64 forecastLifetime = 3600;

    // --- city search ---
    using CitiesResult = std::expected<QList<KelvoCity>, WebError>;
    // The catalog's cities for the query, then the directory's, without the
    // places the catalog already lists.
    QList<KelvoCity> localMatches(const QString &query) const;
    // `including`, then the geocoding service's populated places that are not
    // already listed; cached for 30 minutes per folded query. A query of one
    // character returns `including` at once. A cancelled search stores nothing.
    QCoro::Task<CitiesResult> searchCities(QString query, QList<KelvoCity> including,
                                           CancelToken token);
    const CityDirectory &directory() const;

private:
    ExpiringCache<QList<KelvoCity>> m_citiesByQuery;

public:

    // --- nearby places ---
    using SpotsResult = std::expected<QList<KelvoSpot>, WebError>;
    static constexpr int nearbyLimit = 8;
    static constexpr double nearbyRadiusMeters = 7000;
    // The city's curated spots; else a fresh cached Wikipedia list; else points of
    // interest; else the Wikipedia geosearch. Fails with Wikipedia's error or when
    // cancelled.
    QCoro::Task<SpotsResult> nearbySpots(KelvoCity city, CancelToken token);

private:
    QCoro::Task<SpotsResult> mapPlaces(KelvoCity city, CancelToken token);
    QCoro::Task<SpotsResult> wikiPlaces(KelvoCity city, CancelToken token);
    ExpiringCache<QList<KelvoSpot>> m_placesByCity;

public:

    // --- climate and packing ---
    using ClimateResult = std::expected<ClimateMonths, WebError>;
    // The link of advice from the archive's climate.
    QUrl archiveSourceUrl() const;
    // Advice from the archive's climate where it can be had, else the packaged
    // advice. Never fails. Callers of one city share one fetch, which runs to its
    // end and is cached even when every caller has gone.
    QCoro::Task<KelvoPacking> packing(KelvoCity city, int month);
    // The city's months: the packaged ones for the cities that always use them,
    // else the archive's, else the packaged ones with the archive's failure.
    // `retryFailed` asks the archive again though its failure is remembered.
    struct ClimateOutcome {
        ClimateYear year;
        std::optional<WebError> failure;
    };
    QCoro::Task<ClimateOutcome> climate(KelvoCity city, bool retryFailed = false);
    // Ten years of the archive's daily data for the city, as twelve monthly means
    // (aggregated off the GUI thread).
    QCoro::Task<ClimateResult> getHistoricalClimate(KelvoCity city);

private:
    QCoro::Task<ClimateResult> archiveMonths(KelvoCity city, bool retryFailed);
    // A failure is kept for failedClimateLifetime.
    ExpiringCache<ClimateResult> m_climateByCity;
    QHash<QString, SharedTask<ClimateResult>> m_climateRequests;

public:

    // --- the forecast of the next days ---
    // Why no forecast came: the request's failure, and the service's own
    // reason where it gave one.
    struct ForecastError {
        WebErrorKind kind;
        QString reason;
    };
    using ForecastResult = std::expected<QList<ForecastDay>, ForecastError>;
    // The link of the forecast's credit.
    QUrl forecastSourceUrl() const;
    // Sixteen days from today at the city, cached for an hour per city.
    QCoro::Task<ForecastResult> forecast(KelvoCity city, CancelToken token);

private:
    ExpiringCache<QList<ForecastDay>> m_forecastByCity;

    Dependencies m_deps;
};
