#pragma once
// Photos made in a test: a small picture saved by Qt, then EXIF written by Exiv2.
#include "platform/geo.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <numbers>
#include <optional>

struct FixtureExif {
    std::optional<Geo::Coordinate> position; // written with N/S and E/W references
    bool withReferences = true;
    QString takenAt;  // "2024:04:20 15:30:00"
    QString offset;   // "+09:00"
    int orientation = 0; // not written when 0
    QString cameraMake;
};

// A place `meters` north of `from`.
inline Geo::Coordinate northOf(Geo::Coordinate from, double meters)
{
    return {from.latitude + meters / (Geo::earthRadiusMeters * std::numbers::pi / 180), from.longitude};
}

// Degrees as degrees, minutes and seconds to a ten-thousandth.
inline std::string fixtureDegrees(double degrees)
{
    degrees = std::abs(degrees);
    const long whole = long(degrees);
    const double minutes = (degrees - whole) * 60;
    const long wholeMinutes = long(minutes);
    const long seconds = std::lround((minutes - wholeMinutes) * 60 * 10000);
    return std::to_string(whole) + "/1 " + std::to_string(wholeMinutes) + "/1 " + std::to_string(seconds) + "/10000";
}

// Top third red, middle green, bottom blue: shows which part a crop kept.
inline QImage bandedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width, height / 3, Qt::red);
    painter.fillRect(0, height / 3, width, height - 2 * (height / 3), Qt::green);
    painter.fillRect(0, height - height / 3, width, height / 3, Qt::blue);
    return image;
}

inline void writeExif(const QString &path, const FixtureExif &tags)
{
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    Exiv2::ExifData exif;
    if (tags.position) {
        if (tags.withReferences) {
            exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(tags.position->latitude < 0 ? "S" : "N");
            exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(tags.position->longitude < 0 ? "W" : "E");
        }
        exif["Exif.GPSInfo.GPSLatitude"] = fixtureDegrees(tags.position->latitude);
        exif["Exif.GPSInfo.GPSLongitude"] = fixtureDegrees(tags.position->longitude);
    }
    if (!tags.takenAt.isEmpty())
        exif["Exif.Photo.DateTimeOriginal"] = tags.takenAt.toStdString();
    if (!tags.offset.isEmpty())
        exif["Exif.Photo.OffsetTimeOriginal"] = tags.offset.toStdString();
    if (tags.orientation)
        exif["Exif.Image.Orientation"] = uint16_t(tags.orientation);
    if (!tags.cameraMake.isEmpty()) {
        exif["Exif.Image.Make"] = tags.cameraMake.toStdString();
        exif["Exif.Image.Model"] = std::string("Test Camera");
    }
    file->setExifData(exif);
    file->writeMetadata();
}

// A picture saved in the format its suffix names, with `tags` written into it.
inline bool writePhoto(const QString &path, const FixtureExif &tags, const QImage &picture = bandedPicture(60, 40))
{
    if (!picture.save(path))
        return false;
    writeExif(path, tags);
    return true;
}
