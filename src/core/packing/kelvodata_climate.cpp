#include "kelvodata.h"
#include "text/displaytext.h"

#include <QPointer>
#include <QtConcurrent>
#include <QCoroFuture>

namespace {

const QList<KelvoPackingItem> &genericClothing()
{
    static const QList<KelvoPackingItem> list{
        {u"便于增减的衣物"_qs, u"按出发前的当地预报决定外套和内层厚度。"_qs},
        {u"舒适步行鞋"_qs, u"选已磨合的鞋，兼顾步行与乘车。"_qs},
    };
    return list;
}

const QList<KelvoPackingItem> &genericItems()
{
    static const QList<KelvoPackingItem> list{
        {u"随身水瓶"_qs, u"方便在外出步行时补水。"_qs},
        {u"充电线和电源"_qs, u"确保手机可以使用地图和电子车票。"_qs},
    };
    return list;
}

const KelvoPackingItem &wetMonthItem()
{
    static const KelvoPackingItem item{u"轻便防水袋"_qs, u"这个月通常较湿，把证件和电子设备单独收好。"_qs};
    return item;
}

constexpr qint64 wetMonthRain = 100;

// Cities whose packaged climate is always used, without asking the archive.
bool alwaysPackaged(const QString &cityId)
{
    return cityId == u"kyoto" || cityId == u"uji" || cityId == u"sydney";
}

WeatherResponse readWeather(StrictJson &json, const QJsonObject &o)
{
    return WeatherResponse::read(json, o);
}

} // namespace

QString KelvoData::genericSource()
{
    return u"通用建议 · 正在等待当地气候资料"_qs;
}

QString KelvoData::archiveSource()
{
    return u"Open-Meteo · ERA5 · 2015–2024 年同月平均"_qs;
}

QUrl KelvoData::archiveSourceUrl() const
{
    return Http::url(m_deps.endpoints.openMeteoSite, u"/en/docs/historical-weather-api"_qs, {});
}

int KelvoData::clampMonth(int month)
{
    return std::clamp(month, 1, 12);
}

QString KelvoData::bandKey(const KelvoCatalog::Sample &sample)
{
    const double t = (double(sample.low) + double(sample.high)) / 2.0;
    if (t < 8)
        return u"cold"_qs;
    if (t < 18)
        return u"mild"_qs;
    if (t < 28)
        return u"warm"_qs;
    return u"tropical"_qs;
}

KelvoPacking KelvoData::pack(const std::optional<KelvoCatalog::Sample> &sample, const QString &source,
                             const std::optional<QUrl> &url, const KelvoCatalog &catalog)
{
    KelvoPacking generic;
    generic.source = source;
    generic.sourceUrl = url;
    generic.clothing = genericClothing();
    generic.items = genericItems();
    if (!sample)
        return generic;
    const auto band = catalog.packingByBand.constFind(bandKey(*sample));
    if (band == catalog.packingByBand.constEnd())
        return generic;

    KelvoPacking packing;
    packing.low = sample->low;
    packing.high = sample->high;
    packing.rain = sample->rain;
    packing.source = source;
    packing.sourceUrl = url;
    packing.clothing = band->clothing;
    packing.items = band->items;
    if (sample->rain && *sample->rain >= wetMonthRain)
        packing.items.append(wetMonthItem());
    return packing;
}

KelvoPacking KelvoData::localPacking(const KelvoCity &city, int month, const KelvoCatalog &catalog)
{
    const auto season = catalog.climate.constFind(city.id);
    if (season == catalog.climate.constEnd())
        return pack(std::nullopt, genericSource(), std::nullopt, catalog);
    const int m = clampMonth(month);
    std::optional<KelvoCatalog::Sample> sample;
    if (season->samples.size() >= m)
        sample = season->samples[m - 1];
    return pack(sample, season->source, season->sourceUrl, catalog);
}

QCoro::Task<KelvoPacking> KelvoData::packing(KelvoCity city, int month)
{
    const KelvoPacking local = localPacking(city, month, catalog());
    const int m = clampMonth(month);
    if (alwaysPackaged(city.id))
        co_return local;

    std::optional<ClimateMonths> months = m_climateByCity.fresh(city.id, m_deps.clock->now());
    if (!months) {
        // Join the city's running fetch, or start and register one; no wait in
        // between, so two callers never both start one.
        SharedTask<ClimateResult> fetch = m_climateRequests.value(city.id);
        if (!fetch.isValid()) {
            fetch = SharedTask<ClimateResult>::start([this, city] { return getHistoricalClimate(city); });
            m_climateRequests.insert(city.id, fetch);
        }
        const QPointer<KelvoData> self(this);
        const ClimateResult outcome = co_await fetch.result();
        if (!self)
            co_return local;
        // Every waiter stores the one outcome; the last store wins.
        const QDateTime now = m_deps.clock->now();
        if (outcome)
            m_climateByCity.store(city.id, *outcome, now, climateLifetime);
        else
            m_climateByCity.store(city.id, {}, now, failedClimateLifetime);
        const auto registered = m_climateRequests.constFind(city.id);
        if (registered != m_climateRequests.constEnd() && registered->sameAs(fetch))
            m_climateRequests.erase(registered);
        if (!outcome)
            co_return local;
        months = *outcome;
    }

    const auto sample = months->constFind(m);
    if (sample == months->constEnd())
        co_return local;
    co_return pack(*sample, archiveSource(), archiveSourceUrl(), catalog());
}

QCoro::Task<KelvoData::ClimateResult> KelvoData::getHistoricalClimate(KelvoCity city)
{
    const QList<QPair<QString, QString>> query{
        {u"latitude"_qs, DisplayText::real(city.lat)},
        {u"longitude"_qs, DisplayText::real(city.lon)},
        {u"start_date"_qs, u"2015-01-01"_qs},
        {u"end_date"_qs, u"2024-12-31"_qs},
        {u"daily"_qs, u"temperature_2m_min,temperature_2m_max,precipitation_sum"_qs},
        {u"timezone"_qs, u"auto"_qs},
        {u"models"_qs, u"era5"_qs},
    };
    // Its own token: the fetch is shared and never cancelled by a caller.
    const std::expected<WeatherResponse, WebError> response =
        co_await get<WeatherResponse>(m_deps.endpoints.archiveApi, u"/v1/archive"_qs, query,
                                      archiveTimeoutSeconds, &readWeather, CancelToken());
    if (!response)
        co_return std::unexpected(response.error());
    co_return co_await QtConcurrent::run(&Climate::aggregate, response->daily);
}
