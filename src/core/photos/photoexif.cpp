#include "photos/photoexif.h"
#include "photos/photocodecs.h"

std::optional<PhotoExif> PhotoExif::readFile(const QString &path)
{
    const PhotoCodecs *codecs = PhotoCodecs::loaded();
    return codecs ? codecs->exifOfFile(path) : std::nullopt;
}

std::optional<PhotoExif> PhotoExif::readBytes(const QByteArray &bytes)
{
    const PhotoCodecs *codecs = PhotoCodecs::loaded();
    return codecs ? codecs->exifOfBytes(bytes) : std::nullopt;
}

std::optional<PhotoExif> PhotoExif::readExifBlock(const QByteArray &block)
{
    const PhotoCodecs *codecs = PhotoCodecs::loaded();
    return codecs ? codecs->exifOfBlock(block) : std::nullopt;
}
