#include "places/overpassreply.h"
#include "platform/geo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

std::optional<QString> tag(const QJsonObject &tags, QLatin1StringView key)
{
    const QString value = tags.value(key).toString().trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// Nodes carry their coordinate; ways and relations their centre (`out center`).
std::optional<std::pair<double, double>> coordinate(const QJsonObject &element)
{
    const QJsonObject at = element.contains(QLatin1StringView("lat"))
                               ? element
                               : element.value(QLatin1StringView("center")).toObject();
    const QJsonValue lat = at.value(QLatin1StringView("lat"));
    const QJsonValue lon = at.value(QLatin1StringView("lon"));
    if (!lat.isDouble() || !lon.isDouble())
        return std::nullopt;
    const double la = lat.toDouble();
    const double lo = lon.toDouble();
    if (!std::isfinite(la) || !std::isfinite(lo) || std::abs(la) > 90 || std::abs(lo) > 180)
        return std::nullopt;
    return std::pair{la, lo};
}

OverpassReply failure(OverpassReply::Fault fault, const QString &message)
{
    OverpassReply reply;
    reply.fault = fault;
    reply.message = message;
    return reply;
}

} // namespace

OverpassReply OverpassReply::decode(const QByteArray &body, double lat, double lon)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return failure(Fault::Decoding, error.errorString());
    const QJsonObject root = doc.object();
    const QString remark = root.value(QLatin1StringView("remark")).toString();
    if (remark.contains(QLatin1StringView("error")))
        return failure(Fault::ServerRemark, remark);
    const QJsonValue elements = root.value(QLatin1StringView("elements"));
    if (!elements.isArray())
        return failure(Fault::Decoding, QStringLiteral("no elements"));

    struct Found {
        MapItem item;
        double distance;
    };
    QList<Found> found;
    for (const QJsonValue &value : elements.toArray()) {
        const QJsonObject element = value.toObject();
        const auto at = coordinate(element);
        if (!at)
            continue;
        const QJsonObject tags = element.value(QLatin1StringView("tags")).toObject();
        MapItem item;
        item.name = tag(tags, QLatin1StringView("name:zh-Hans"))
                        .or_else([&] { return tag(tags, QLatin1StringView("name:zh")); })
                        .or_else([&] { return tag(tags, QLatin1StringView("name")); })
                        .value_or(QString());
        item.lat = at->first;
        item.lon = at->second;
        item.thoroughfare = tag(tags, QLatin1StringView("addr:street"));
        item.locality = tag(tags, QLatin1StringView("addr:city"));
        found.append({std::move(item), Geo::distanceMeters(lat, lon, at->first, at->second)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.distance < b.distance; });
    OverpassReply reply;
    reply.items.reserve(found.size());
    for (Found &f : found)
        reply.items.append(std::move(f.item));
    return reply;
}
