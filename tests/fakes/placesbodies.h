#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Answers of the Overpass API and the Wikipedia geosearch built from the given
// elements, shaped as the real services send them; the fixed ones are sample
// replies (samplereply.h).
namespace PlacesBodies {

struct OsmElement {
    QString type; // "node" carries lat/lon, "way" and "relation" a center
    qint64 id = 0;
    double lat = 0;
    double lon = 0;
    QJsonObject tags;
};
QByteArray overpass(const QList<OsmElement> &elements);

struct Article {
    qint64 pageid = 0;
    QString title;
    double lat = 0;
    double lon = 0;
};
QByteArray geosearch(const QList<Article> &articles);

}
