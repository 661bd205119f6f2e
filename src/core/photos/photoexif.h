#pragma once
#include "platform/geo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What kelvo reads from a photo's EXIF: where and when it was taken, and how
// it is turned. Read with Exiv2; nothing is written back.
struct PhotoExif {
    std::optional<Geo::Coordinate> position; // only a valid one, references applied
    // DateTimeOriginal: with OffsetTimeOriginal as an offset from UTC when the
    // camera recorded one, else the camera's wall clock as local time.
    std::optional<QDateTime> takenAt;
    int orientation = 1; // the EXIF Orientation, 1 to 8

    // Absent when the file cannot be opened or is no picture Exiv2 knows.
    static std::optional<PhotoExif> readFile(const QString &path);
    // The same from a whole file in memory.
    static std::optional<PhotoExif> readBytes(const QByteArray &bytes);
    // From a bare EXIF block (a TIFF header and its directories), as a HEIF file carries it.
    static std::optional<PhotoExif> readExifBlock(const QByteArray &block);

    friend bool operator==(const PhotoExif &, const PhotoExif &) = default;
};
