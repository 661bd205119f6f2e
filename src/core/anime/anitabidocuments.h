#pragma once
#include "anime/anitabiwork.h"
#include "platform/geo.h"

#include <QByteArray>
#include <QJsonValue>

// The JSON documents Anitabi publishes for a work, read leniently field by
// field (the service is outside our control; the packaged landmarks are kept in
// the same documents). Nothing here fails on any input bytes.
namespace AnitabiDocuments {

using Coordinate = Geo::Coordinate;

// One landmark as the documents carry it.
struct RawPoint {
    std::optional<QString> id, name, chinese;
    std::optional<Coordinate> coordinate;
    std::optional<QString> episode;
    std::optional<qint64> seconds;
    std::optional<QUrl> image; // already the thumbnail form
    std::optional<QString> origin;
    std::optional<QUrl> originURL;
    friend bool operator==(const RawPoint &, const RawPoint &) = default;
};

// The summary ("lite") document of a work.
struct Lite {
    std::optional<qint64> id;
    std::optional<QString> chinese, title, city;
    std::optional<qint64> pointCount;
    std::optional<QDateTime> modified;
    QList<RawPoint> points;
};

// The full landmark list ("points/detail").
struct PointList {
    QList<RawPoint> values;
};

// The two lenient readers: a missing key, null or another kind is absent.
std::optional<QString> text(const QJsonValue &value);
std::optional<double> number(const QJsonValue &value);

// `imageHost` is the Anitabi image host that scene stills must come from.
RawPoint readPoint(const QJsonObject &object, const QString &imageHost);
// Absent when the value is not an object / not an array.
std::optional<Lite> readLite(const QJsonValue &value, const QString &imageHost);
std::optional<PointList> readPointList(const QJsonValue &value, const QString &imageHost);

// Any JSON value, top-level scalars and null included; absent when the bytes
// are not JSON.
std::optional<QJsonValue> parse(const QByteArray &bytes);


// One work from its documents; absent when no landmark can be shown.
std::optional<AnitabiWork> assemble(qint64 subjectID, const std::optional<Lite> &lite,
                                    const std::optional<PointList> &detail,
                                    AnitabiWork::Source source,
                                    const std::optional<QDateTime> &fetchedAt);

// A live work joined with the packaged one: the union by landmark ID, live
// fields winning field by field (a live landmark without a name, a coordinate,
// a still, an episode or a time takes the packaged one; a work without its
// summary, the packaged title and city), the live order first, then the
// landmarks only the package has.
AnitabiWork withPackaged(AnitabiWork live, const AnitabiWork &packaged);

} // namespace AnitabiDocuments
