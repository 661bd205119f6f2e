#pragma once
// Photos made in a test: a small picture saved by Qt, then EXIF written by Exiv2.
#include "platform/geo.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <cmath>
#include <cstring>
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

// A JPEG whose header says it is `size`, over a picture of 64 × 48: what is refused
// must be refused before a pixel is decoded.
inline bool writeJpegSaying(const QString &path, QSize size)
{
    QByteArray bytes;
    {
        QFile file(path);
        if (!bandedPicture(64, 48).save(path) || !file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
    }
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    if (frame < 0 || frame + 9 > bytes.size())
        return false;
    bytes[frame + 5] = char(size.height() >> 8);
    bytes[frame + 6] = char(size.height() & 0xff);
    bytes[frame + 7] = char(size.width() >> 8);
    bytes[frame + 8] = char(size.width() & 0xff);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A HEIC of `picture` with the position in its EXIF; false where this libheif cannot write one.
inline bool writeHeic(const QString &path, const QImage &picture, Geo::Coordinate position)
{
    // The EXIF block: a JPEG of the same tags, read back by Exiv2 and encoded bare.
    const QString carrier = path + u".jpg"_qs;
    if (!writePhoto(carrier, FixtureExif{position}))
        return false;
    auto jpeg = Exiv2::ImageFactory::open(QFile::encodeName(carrier).toStdString());
    jpeg->readMetadata();
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, jpeg->exifData());

    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_image *image = nullptr;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_image_handle *handle = nullptr;
    bool ok = heif_context_encode_image(context, image, encoder, nullptr, &handle).code == heif_error_Ok;
    ok = ok && heif_context_add_exif_metadata(context, handle, blob.data(), int(blob.size())).code == heif_error_Ok;
    ok = ok && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    heif_image_handle_release(handle);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}
