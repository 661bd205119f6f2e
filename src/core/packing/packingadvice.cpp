#include "packing/packingadvice.h"

#include <algorithm>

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

} // namespace

namespace PackingAdvice {

QString genericSource()
{
    return u"通用建议 · 正在等待当地气候资料"_qs;
}

QString archiveSource()
{
    return u"Open-Meteo · ERA5 · 2015–2024 年同月平均"_qs;
}

int clampMonth(int month)
{
    return std::clamp(month, 1, 12);
}

QString bandKey(const KelvoCatalog::Sample &sample)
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

KelvoPacking pack(const std::optional<KelvoCatalog::Sample> &sample, const QString &source,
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

KelvoPacking localPacking(const KelvoCity &city, int month, const KelvoCatalog &catalog)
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

ClimateYear localYear(const KelvoCity &city, const KelvoCatalog &catalog)
{
    const auto season = catalog.climate.constFind(city.id);
    if (season == catalog.climate.constEnd())
        return {{}, genericSource(), std::nullopt};
    ClimateYear year{{}, season->source, season->sourceUrl};
    for (qsizetype i = 0; i < season->samples.size() && i < 12; ++i)
        year.months.insert(int(i) + 1, season->samples[i]);
    return year;
}

KelvoPacking forMonth(const ClimateYear &year, const KelvoCity &city, int month, const KelvoCatalog &catalog)
{
    const auto sample = year.months.constFind(clampMonth(month));
    if (sample == year.months.constEnd())
        return localPacking(city, month, catalog);
    return pack(*sample, year.source, year.sourceUrl, catalog);
}

} // namespace PackingAdvice
