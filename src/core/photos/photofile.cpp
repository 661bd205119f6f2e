#include "photos/photofile.h"
#include "photos/photocodecs.h"

#include <QFileInfo>
#include <QImageReader>

namespace PhotoFile {

bool isHeifName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"heic" || suffix == u"heif";
}

bool isPhotoName(const QString &path)
{
    static const QStringList suffixes{u"jpg"_qs, u"jpeg"_qs, u"png"_qs, u"webp"_qs};
    return isHeifName(path) || suffixes.contains(QFileInfo(path).suffix().toLower());
}

std::expected<PhotoExif, QString> readExif(const QString &path)
{
    if (!isPhotoName(path))
        return std::unexpected(QStringLiteral("不是 JPEG、PNG、WebP 或 HEIC 照片"));
    if (isHeifName(path)) {
        const PhotoCodecs *codecs = PhotoCodecs::loaded();
        if (!codecs)
            return std::unexpected(QStringLiteral("kelvo 的照片组件缺失，无法读取 HEIC 照片"));
        return codecs->heifExif(path);
    }
    const auto exif = PhotoExif::readFile(path);
    if (!exif)
        return std::unexpected(QStringLiteral("无法读取此照片"));
    return *exif;
}

QImage load(const QString &path, QSize bound)
{
    QImage image;
    if (isHeifName(path)) {
        if (const PhotoCodecs *codecs = PhotoCodecs::loaded())
            image = codecs->heifImage(path);
    } else {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // Decoded near the size shown: a camera photo is large.
        const QSize size = reader.size();
        if (bound.isValid() && size.isValid() && (size.width() > 2 * bound.width() || size.height() > 2 * bound.height())
            && !(reader.transformation() & QImageIOHandler::TransformationRotate90))
            reader.setScaledSize(size.scaled(bound * 2, Qt::KeepAspectRatio));
        image = reader.read();
    }
    if (image.isNull() || !bound.isValid())
        return image;
    if (image.width() <= bound.width() && image.height() <= bound.height())
        return image;
    return image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}
