#pragma once
#include "photos/photoexif.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <expected>

// The photo files kelvo takes: JPEG, PNG and WebP through Qt, HEIC and HEIF
// through libheif. Safe on any bytes; callable from any thread.
namespace PhotoFile {
// By the name's suffix, in any case.
bool isPhotoName(const QString &path);
bool isHeifName(const QString &path);

// The EXIF of a photo, or why it cannot be taken (a sentence for the user).
std::expected<PhotoExif, QString> readExif(const QString &path);

// The picture turned upright, scaled down to fit `bound` when one is given;
// a null image when it cannot be decoded.
QImage load(const QString &path, QSize bound = {});
}
