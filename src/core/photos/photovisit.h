#pragma once
#include "anime/landmarkkey.h"
#include "platform/geo.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

// A photo the user imported: where it lies, how it looked when read (so a
// changed file is read again), where and when it was taken, and the landmark
// it shows. Nothing else of its pixels or its EXIF is kept.
struct PhotoVisit {
    QString path;        // absolute
    qint64 size = 0;     // bytes
    QDateTime modified;  // UTC, milliseconds
    std::optional<LandmarkKey> landmark;
    // The user chose the landmark, or took a match away: a new reading keeps it.
    bool byHand = false;
    // From the EXIF, so no view reads the file again. Visits kept before these
    // were stored have neither.
    std::optional<Geo::Coordinate> position;
    std::optional<QDateTime> takenAt; // the camera's clock, with its offset from UTC when known

    bool isValid() const;
    QJsonValue toJson() const;
    // Absent when the value is not that shape.
    static std::optional<PhotoVisit> fromJson(const QJsonValue &value);

    friend bool operator==(const PhotoVisit &, const PhotoVisit &) = default;
};
size_t qHash(const PhotoVisit &visit, size_t seed = 0);
