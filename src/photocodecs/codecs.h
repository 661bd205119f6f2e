#pragma once
#include "photos/photocodecs.h"

namespace Codecs {
std::optional<PhotoExif> exifOfFile(const QString &path);
std::optional<PhotoExif> exifOfBytes(const QByteArray &bytes);
std::optional<PhotoExif> exifOfBlock(const QByteArray &block);
bool addPosition(const QString &path, Geo::Coordinate position);
std::expected<PhotoExif, QString> heifExif(const QString &path);
std::expected<QImage, PhotoFile::LoadError> heifImage(const QString &path, QSize bound);
}
