/*
 * Builds packing advice for a trip by merging forecast days and monthly normals into one
 * temperature range. advise() first walks the days, taking a forecast where there is one and
 * otherwise noting the month, then widens the range with the normals of the noted months. The
 * merged sample goes to PackingAdvice::pack(), and the text helpers describe which sources were
 * used.
 */
#include "packing/tripplanning.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace TripPlanning {

bool reachesForecast(const TripDates &dates, const QDate &today)
{
    if (!dates.isValid() || dates.isPast(today))
        return false;
    // Today is the first of the reachDays, hence the - 1. A trip already under way passes too,
    // since its departure lies before today.
    return dates.departure <= today.addDays(Forecast::reachDays - 1);
}

TripPacking advise(const TripDates &dates, const QDate &today, const QList<ForecastDay> &forecast,
                   const ClimateYear &normals, const std::optional<QUrl> &forecastUrl,
                   const KelvoCatalog &catalog)
{
    TripPacking out;
    const bool past = dates.isPast(today);
    std::optional<double> low, high;
    // The first pair sets the range and later ones can only extend it: 3 to 9 followed by 5 to 12
    // gives 3 to 12.
    auto widen = [&](double l, double h) {
        low = low ? std::min(*low, l) : l;
        high = high ? std::max(*high, h) : h;
    };

    QList<ForecastDay> used;
    QList<int> unforecastMonths;
    // With an invalid trip the loop never runs, so no days, no months and no range come out and
    // the basis stays Generic.
    for (QDate d = dates.departure; dates.isValid() && d <= dates.returnDate; d = d.addDays(1)) {
        TripDay day{d, std::nullopt};
        if (!past) {
            const auto found = std::find_if(forecast.cbegin(), forecast.cend(),
                                            [&d](const ForecastDay &f) { return f.date == d; });
            if (found != forecast.cend())
                day.forecast = *found;
        }
        if (day.forecast) {
            used.append(*day.forecast);
            widen(day.forecast->low, day.forecast->high);
        } else if (!unforecastMonths.contains(d.month())) {
            // Each month is noted once, in trip order. For 30 December to 2 January with a
            // forecast up to 31 December, two days are used and only month 1 is noted.
            unforecastMonths.append(d.month());
        }
        out.days.append(day);
    }

    std::optional<qint64> rain;
    bool normalsUsed = false;
    for (int month : unforecastMonths) {
        const auto sample = normals.months.constFind(month);
        if (sample == normals.months.constEnd())
            continue;
        normalsUsed = true;
        widen(double(sample->low), double(sample->high));
        // Rain comes from the normals alone; a month without a figure leaves the maximum as it is.
        if (sample->rain)
            rain = rain ? std::max(*rain, *sample->rain) : *sample->rain;
    }

    std::optional<KelvoCatalog::Sample> sample;
    // Rounded only after merging, halves away from zero: -2.5 to 11.4 becomes -3 to 11. Without
    // any data the sample stays absent.
    if (low && high)
        sample = KelvoCatalog::Sample{qint64(std::round(*low)), qint64(std::round(*high)), rain};
    const bool forecastUsed = !used.isEmpty();
    const QString forecastPart = forecastUsed ? rangeText(used.first().date, used.last().date) + u"天气预报"_qs
                                              : QString();
    QString normalsPart;
    if (normalsUsed) {
        const QString years = period(normals.source);
        normalsPart = monthsText(unforecastMonths) + u"常年气候"_qs
                      + (years.isEmpty() ? QString() : u"（"_qs + years + u"）"_qs);
    }

    if (forecastUsed && normalsUsed) {
        out.basis = TripBasis::ForecastAndNormals;
        out.basisText = u"按 "_qs + forecastPart + u"、"_qs + normalsPart;
    } else if (forecastUsed) {
        out.basis = TripBasis::Forecast;
        out.basisText = u"按 "_qs + forecastPart;
    } else if (normalsUsed) {
        out.basis = TripBasis::Normals;
        out.basisText = u"按 "_qs + normalsPart;
    }
    // Mixed advice carries the source of the normals; the forecast's credit is used only when the
    // forecast stands alone. With neither, pack() gets no sample.
    if (normalsUsed || !forecastUsed)
        out.packing = PackingAdvice::pack(sample, normals.source, normals.sourceUrl, catalog);
    else
        out.packing = PackingAdvice::pack(sample, forecastCredit(), forecastUrl, catalog);

    // A day without a chance of rain does not count as wet; exactly 50 does. A trip that has ended
    // has no used days, so it never adds rain gear here.
    const bool wet = std::any_of(used.cbegin(), used.cend(), [](const ForecastDay &d) {
        return d.precipitationChance && *d.precipitationChance >= rainGearChance;
    });
    const KelvoPackingItem gear = rainGear();
    // Compared by name, so gear the band's advice already lists is not added twice.
    const bool listed = std::any_of(out.packing.items.cbegin(), out.packing.items.cend(),
                                    [&gear](const KelvoPackingItem &i) { return i.name == gear.name; });
    if (wet && !listed)
        out.packing.items.append(gear);
    return out;
}

QString rangeText(const QDate &from, const QDate &to)
{
    const QString start = QStringLiteral("%1 月 %2 日").arg(from.month()).arg(from.day());
    if (to == from)
        return start;
    // The year is compared as well, or 5 January 2027 to 8 January 2028 would read as four days of
    // one month.
    if (to.month() == from.month() && to.year() == from.year())
        return QStringLiteral("%1 月 %2–%3 日").arg(from.month()).arg(from.day()).arg(to.day());
    return start + QStringLiteral("–%1 月 %2 日").arg(to.month()).arg(to.day());
}

QString monthsText(const QList<int> &months)
{
    if (months.isEmpty())
        return {};
    const QString first = QStringLiteral("%1 月").arg(months.first());
    if (months.size() == 1)
        return first;
    const QString last = QStringLiteral("%1 月").arg(months.last());
    // Months are taken in the order given, not sorted: 12, 1, 2 names only 12 and 2, while 12, 1
    // names both.
    return first + (months.size() == 2 ? u"和 "_qs : u"至 "_qs) + last;
}

QString period(const QString &source)
{
    // Accepts an en dash or a hyphen, with or without spaces; period() always joins the years with
    // an en dash, so "1991 - 2020" becomes "1991–2020".
    static const QRegularExpression years(QStringLiteral("(\\d{4})\\s*[–-]\\s*(\\d{4})"));
    const QRegularExpressionMatch m = years.match(source);
    return m.hasMatch() ? m.captured(1) + u'–' + m.captured(2) : QString();
}

QString forecastCredit()
{
    return u"天气数据 Open-Meteo.com"_qs;
}

KelvoPackingItem rainGear()
{
    return {u"雨具"_qs, u"预报有雨，带上折叠伞或轻便雨衣。"_qs};
}

} // namespace TripPlanning
