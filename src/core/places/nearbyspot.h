#pragma once
#include "catalog/kelvospot.h"
#include "places/overpassreply.h"

#include <QUrl>

// The nearby places shown for a city, made from what the searches return.
namespace NearbySpot {
// A point of interest, linked to the map at `appleMaps`.
KelvoSpot fromMapItem(const MapItem &item, const QUrl &appleMaps);
// A Wikipedia article, linked to it by page id on `wikipedia`.
KelvoSpot fromArticle(qint64 pageId, const QString &title, double lat, double lon, const QUrl &wikipedia);
}
