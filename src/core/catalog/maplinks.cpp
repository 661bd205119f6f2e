#include "catalog/maplinks.h"
#include "platform/http.h"
#include "text/displaytext.h"

namespace MapLinks {
namespace {

std::optional<QUrl> link(const QUrl &host, const QList<QPair<QString, QString>> &query,
                         const QString &path = QStringLiteral("/"))
{
    const QUrl url = Http::url(host, path, query, QByteArrayLiteral(","));
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

QString coordinate(double latitude, double longitude)
{
    return DisplayText::real(latitude) + u',' + DisplayText::real(longitude);
}

std::optional<QUrl> place(const KelvoSpot &spot, const QUrl &host)
{
    return place(spot.name, spot.lat, spot.lon, host);
}

std::optional<QUrl> place(const QString &name, double latitude, double longitude, const QUrl &host)
{
    return link(host, {{QStringLiteral("ll"), coordinate(latitude, longitude)}, {QStringLiteral("q"), name}});
}

std::optional<QUrl> walk(const KelvoSpot &from, const KelvoSpot &to, const QUrl &host)
{
    return walk(from.lat, from.lon, to.lat, to.lon, host);
}

std::optional<QUrl> walk(double fromLatitude, double fromLongitude, double toLatitude,
                         double toLongitude, const QUrl &host)
{
    return link(host, {{QStringLiteral("saddr"), coordinate(fromLatitude, fromLongitude)},
                       {QStringLiteral("daddr"), coordinate(toLatitude, toLongitude)},
                       {QStringLiteral("dirflg"), QStringLiteral("w")}});
}

std::optional<QUrl> destination(double latitude, double longitude, const QUrl &host)
{
    return link(host, {{QStringLiteral("daddr"), coordinate(latitude, longitude)}});
}

std::optional<QUrl> openStreetMapWalk(double fromLatitude, double fromLongitude, double toLatitude,
                                      double toLongitude, const QUrl &site)
{
    return link(site,
                {{QStringLiteral("engine"), QStringLiteral("fossgis_osrm_foot")},
                 {QStringLiteral("route"),
                  coordinate(fromLatitude, fromLongitude) + u';' + coordinate(toLatitude, toLongitude)}},
                QStringLiteral("/directions"));
}

std::optional<QUrl> openStreetMapMarker(double latitude, double longitude, const QUrl &site)
{
    const QString lat = DisplayText::real(latitude), lon = DisplayText::real(longitude);
    auto url = link(site, {{QStringLiteral("mlat"), lat}, {QStringLiteral("mlon"), lon}});
    if (url)
        url->setFragment(u"map=18/"_qs + lat + u'/' + lon);
    return url;
}

} // namespace MapLinks
