#pragma once
#include "photos/photoexif.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <expected>

class QThreadPool;

// The photo files kelvo takes: JPEG, PNG and WebP through Qt, HEIC and HEIF
// through libheif. Safe on any bytes; callable from any thread.
namespace PhotoFile {
// By the name's suffix, in any case.
bool isPhotoName(const QString &path);
bool isHeifName(const QString &path);

// The EXIF of a photo, or why it cannot be taken (a sentence for the user).
std::expected<PhotoExif, QString> readExif(const QString &path);

// Larger pictures are refused before any pixel is decoded: no photo is that
// large, and a small file can hold one (a flat picture compresses to nothing).
inline constexpr qint64 maxPixels = 100'000'000;

// Why a picture is not shown; message() is the sentence the user reads.
enum class LoadError { Unreadable, TooLarge, NoCodecs, NoHeifDecoder };
QString message(LoadError error);

// The picture turned upright, scaled down to fit `bound` when one is given:
// decoded near that size, not at the file's (a camera photo is large).
std::expected<QImage, LoadError> load(const QString &path, QSize bound = {});

// Where photos are decoded, two at a time at most: each may take a hundred
// megabytes while it decodes, and a page can ask for dozens at once.
QThreadPool &decodingPool();
}
