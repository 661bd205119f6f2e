/*
 * Builds the links and numbered stops that describe a spot or a route. The static methods return
 * typed structs, and the instance methods convert those into variant lists for QML, so both carry
 * the same content. A link without a URL is left out of the link lists, while a stop without one
 * stays in its list.
 */
#include "explore/placelinks.h"
#include "catalog/maplinks.h"

namespace {

QVariantMap toMap(const DetailLinks::Link &link)
{
    return {{QStringLiteral("label"), link.label},
            {QStringLiteral("url"), link.url},
            {QStringLiteral("symbol"), link.symbol}};
}

QVariantList toList(const QList<DetailLinks::Link> &links)
{
    QVariantList out;
    for (const auto &link : links)
        out.append(toMap(link));
    return out;
}

} // namespace

QList<DetailLinks::Link> DetailLinks::forSpot(const KelvoSpot &spot)
{
    QList<Link> links;
    if (const auto map = MapLinks::place(spot))
        links.append({QStringLiteral("在 Apple 地图中查看"), *map, QStringLiteral("map")});
    if (spot.source)
        links.append({QStringLiteral("地点来源"), *spot.source, {}});
    return links;
}

QList<DetailLinks::Link> DetailLinks::forRoute(const KelvoRoute &route)
{
    QList<Link> links;
    // The reference and source below are compared as optionals: without a reference the two
    // differ, so a source is still listed.
    if (route.referenceUrl)
        links.append({QStringLiteral("Anitabi 取景参考"), *route.referenceUrl, {}});
    // The same page is not offered twice.
    if (route.source && route.source != route.referenceUrl)
        links.append({route.sourceLabel.value_or(QStringLiteral("路线资料")), *route.source, {}});
    return links;
}

QList<DetailLinks::Stop> DetailLinks::stops(const KelvoRoute &route)
{
    QList<Stop> out;
    for (qsizetype i = 0; i < route.stops.size(); ++i) {
        const KelvoSpot &stop = route.stops[i];
        // Displayed numbers start at 1, and the link stays empty unless a URL can be made below.
        Stop row{int(i + 1), stop, std::nullopt};
        // The first stop has no predecessor, so it links to the place itself, which also keeps i -
        // 1 in range below. With three stops, rows 2 and 3 get the walks from 1 to 2 and from 2 to
        // 3.
        if (i == 0) {
            if (const auto url = MapLinks::place(stop))
                row.link = Link{QStringLiteral("查看起点"), *url, {}};
        } else if (const auto url = MapLinks::walk(route.stops[i - 1], stop)) {
            row.link = Link{QStringLiteral("从上一站步行到这里"), *url, {}};
        }
        out.append(row);
    }
    return out;
}

QVariantList DetailLinks::spotLinks(const KelvoSpot &spot) const
{
    return toList(forSpot(spot));
}

QVariantList DetailLinks::routeLinks(const KelvoRoute &route) const
{
    return toList(forRoute(route));
}

QVariantList DetailLinks::routeStops(const KelvoRoute &route) const
{
    QVariantList out;
    // A stop without a link still gets both link keys, with an empty label and URL, so QML finds
    // the same keys in every row.
    for (const Stop &stop : stops(route))
        out.append(QVariantMap{{QStringLiteral("number"), stop.number},
                               {QStringLiteral("name"), stop.spot.name},
                               {QStringLiteral("subtitle"), stop.spot.subtitle},
                               {QStringLiteral("description"), stop.spot.description},
                               {QStringLiteral("linkLabel"), stop.link ? stop.link->label : QString()},
                               {QStringLiteral("linkUrl"), stop.link ? stop.link->url : QUrl()}});
    return out;
}
