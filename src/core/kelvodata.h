#pragma once
#include "platform/expiringcache.h"
#include "cities/citydirectory.h"
#include "packing/climate.h"
#include "catalog/kelvocatalog.h"
#include "platform/strictjson.h"
#include "platform/clock.h"
#include "platform/endpoints.h"
#include "platform/http.h"
#include "platform/sharedtask.h"
#include "places/mapservice.h"

#include <QObject>
#include <functional>
#include <memory>

// The shared service for places and climate: the geocoding API, Wikipedia and
// the climate archive, with short-lived in-memory caches. Used on the GUI
// thread only; caches may change across every co_await.
class KelvoData : public QObject {
    Q_OBJECT
public:
    // Called at the first city search, so a directory loaded in the background
    // is not waited for before then.
    using DirectorySource = std::function<const CityDirectory &()>;

    struct Dependencies {
        Endpoints endpoints = Endpoints::defaults();
        const Clock *clock = &Clock::system();
        const KelvoCatalog *catalog = &KelvoCatalog::shared();
        DirectorySource directory;              // required
        std::shared_ptr<MapService> mapService; // required: points of interest
    };

    explicit KelvoData(Dependencies dependencies, QObject *parent = nullptr);
    ~KelvoData() override;

    const KelvoCatalog &catalog() const { return *m_deps.catalog; }

    // Lifetimes of the cache items, in seconds.
    static constexpr qint64 citySearchLifetime = 1800;
    static constexpr qint64 placesLifetime = 1800;
    static constexpr qint64 climateLifetime = 21600;
    static constexpr qint64 failedClimateLifetime = 120;

    // The one web request routine of this service: GET base+path?query with the
    // JSON headers, a 2xx status, and `decode` reading the body strictly.
    template<typename T>
    using Decoder = std::function<T(StrictJson &, const QJsonObject &)>;
    template<typename T>
    QCoro::Task<std::expected<T, WebError>> get(QUrl host, QString path,
                                                QList<QPair<QString, QString>> query,
                                                double timeoutSeconds, Decoder<T> decode,
                                                CancelToken token);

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
    // The cache key of a trimmed query: case and width folded, diacritics kept.
    static QString citySearchKey(const QString &trimmedQuery);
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
    // The nearby places made from a map item and from a Wikipedia article.
    static KelvoSpot spotFromMapItem(const MapItem &item, const QUrl &appleMaps);
    static KelvoSpot spotFromArticle(qint64 pageId, const QString &title, double lat, double lon,
                                     const QUrl &wikipedia);

private:
    QCoro::Task<SpotsResult> mapPlaces(KelvoCity city, CancelToken token);
    QCoro::Task<SpotsResult> wikiPlaces(KelvoCity city, CancelToken token);
    ExpiringCache<QList<KelvoSpot>> m_placesByCity;

public:

    // --- climate and packing ---
    using ClimateResult = std::expected<ClimateMonths, WebError>;
    static constexpr int archiveTimeoutSeconds = 10;
    // The label of advice without any known climate.
    static QString genericSource();
    // The label and link of advice from the archive's climate.
    static QString archiveSource();
    QUrl archiveSourceUrl() const;

    // Advice from packaged data only, at once; reads only the catalog, any thread.
    static KelvoPacking localPacking(const KelvoCity &city, int month,
                                     const KelvoCatalog &catalog = KelvoCatalog::shared());
    // Advice from the archive's climate where it can be had, else the packaged
    // advice. Never fails. Callers of one city share one fetch, which runs to its
    // end and is cached even when every caller has gone.
    QCoro::Task<KelvoPacking> packing(KelvoCity city, int month);
    // The band's advice for a sample, or the generic advice without one.
    static KelvoPacking pack(const std::optional<KelvoCatalog::Sample> &sample,
                             const QString &source, const std::optional<QUrl> &url,
                             const KelvoCatalog &catalog = KelvoCatalog::shared());
    // The band key for a sample's mean of low and high.
    static QString bandKey(const KelvoCatalog::Sample &sample);
    // Months below 1 count as 1, above 12 as 12.
    static int clampMonth(int month);
    // Ten years of the archive's daily data for the city, as twelve monthly means
    // (aggregated off the GUI thread).
    QCoro::Task<ClimateResult> getHistoricalClimate(KelvoCity city);

private:
    ExpiringCache<ClimateMonths> m_climateByCity;
    QHash<QString, SharedTask<ClimateResult>> m_climateRequests;

public:

private:
    // Fetches the response and checks the status; decoding is left to get().
    // (Not Task<expected<QByteArray, ...>>: GCC 12 cannot compile that with QCoro.)
    QCoro::Task<HttpResult> getChecked(QUrl url, double timeoutSeconds, CancelToken token);
    static std::expected<QJsonObject, WebError> parseObject(const QByteArray &body);

    Dependencies m_deps;
};

template<typename T>
QCoro::Task<std::expected<T, WebError>> KelvoData::get(QUrl host, QString path,
                                                       QList<QPair<QString, QString>> query,
                                                       double timeoutSeconds, Decoder<T> decode,
                                                       CancelToken token)
{
    const QUrl url = Http::url(host, path, query);
    if (url.isEmpty())
        co_return std::unexpected(WebError{WebErrorKind::BadUrl, path});
    const HttpResult response = co_await getChecked(url, timeoutSeconds, token);
    if (!response)
        co_return std::unexpected(response.error());
    const auto object = parseObject(response->body);
    if (!object)
        co_return std::unexpected(object.error());
    StrictJson json;
    T value = decode(json, *object);
    if (!json.ok)
        co_return std::unexpected(WebError{WebErrorKind::Decoding, QStringLiteral("missing or mistyped member")});
    co_return value;
}
