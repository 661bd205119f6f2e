#pragma once
#include "export/plandocument.h"

#include <QByteArray>
#include <QHash>

class QIODevice;

// The plan for phone map apps as KML 2.2: a Document named after the work, a
// Placemark per stop in walking order (its name; a description with the
// scene, the work's title and the still), then the walk as one LineString of
// the walked paths, straight legs where none is known. Any thread.
namespace KmlExport {
// The stills linked where Anitabi serves them.
bool writeKml(const PlanDocument &document, QIODevice *out);
// KMZ for use offline: a zip (libzip) of doc.kml first, then every still
// given (JPEG bytes by stop ID) as files/<name>.jpg, which doc.kml names
// relatively. False when the archive cannot be made or the device takes not all.
bool writeKmz(const PlanDocument &document, const QHash<QString, QByteArray> &stills, QIODevice *out);
// Where the still of each of those stops lies in the archive, by stop ID:
// files/ and the ID kept to letters, digits, "-" and "_", made unique.
QHash<QString, QString> stillPaths(const PlanDocument &document, const QHash<QString, QByteArray> &stills);
}
