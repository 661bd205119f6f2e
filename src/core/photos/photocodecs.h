#pragma once
#include "photos/photoexif.h"
#include "photos/photofile.h"

#include <QImage>
#include <QString>

#include <expected>

// What needs Exiv2 and libheif lives in a library of its own, loaded at the first
// photo: linked into the app, they and their seven codecs cost megabytes and
// linking time at every start, and most starts touch no photo.
struct PhotoCodecs {
    // The EXIF of a whole file, on disk or in memory, or of a bare EXIF block (a TIFF
    // header and its directories, as a HEIF file carries it); absent when unreadable.
    // A position off the globe is left out.
    std::optional<PhotoExif> (*exifOfFile)(const QString &path);
    std::optional<PhotoExif> (*exifOfBytes)(const QByteArray &bytes);
    std::optional<PhotoExif> (*exifOfBlock)(const QByteArray &block);
    // A HEIF file's EXIF, or why it cannot be read (a sentence for the user).
    std::expected<PhotoExif, QString> (*heifExif)(const QString &path);
    // A HEIF file's primary picture, turned upright, decoded near the size that fits
    // `bound` when one is given (PhotoFile::load scales it the rest of the way).
    std::expected<QImage, PhotoFile::LoadError> (*heifImage)(const QString &path, QSize bound);
    // Writes the GPS position into the picture file at `path`.
    bool (*addPosition)(const QString &path, Geo::Coordinate position);

    // Loaded once, on first use, from any thread; null when the library is missing.
    static const PhotoCodecs *loaded();
};
