#include "photos/photofile.h"
#include "photos/photocodecs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

namespace PhotoFile {

namespace {

std::expected<QImage, LoadError> loadThroughQt(const QString &path, QSize bound)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > maxPixels)
        return std::unexpected(LoadError::TooLarge);
    if (bound.isValid() && stored.isValid()) {
        // The reader scales the picture as stored, then turns it: one stored on its
        // side (EXIF orientation 5 to 8) is scaled into the bound turned likewise.
        const QSize asStored = reader.transformation() & QImageIOHandler::TransformationRotate90 ? bound.transposed()
                                                                                                 : bound;
        if (stored.width() > 2 * asStored.width() || stored.height() > 2 * asStored.height())
            reader.setScaledSize(stored.scaled(asStored * 2, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(LoadError::Unreadable);
    return image;
}

} // namespace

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
            return std::unexpected(message(LoadError::NoCodecs));
        return codecs->heifExif(path);
    }
    const auto exif = PhotoExif::readFile(path);
    if (!exif)
        return std::unexpected(message(LoadError::Unreadable));
    return *exif;
}

QString message(LoadError error)
{
    switch (error) {
    case LoadError::Unreadable:
        return QStringLiteral("无法读取此照片");
    case LoadError::TooLarge:
        return QStringLiteral("照片超过 1 亿像素，无法显示");
    case LoadError::NoCodecs:
        return QStringLiteral("kelvo 的照片组件缺失，无法读取 HEIC 照片");
    case LoadError::NoHeifDecoder:
        return QStringLiteral("这台电脑缺少 HEIC 解码器");
    }
    return {};
}

std::expected<QImage, LoadError> load(const QString &path, QSize bound)
{
    std::expected<QImage, LoadError> image = std::unexpected(LoadError::NoCodecs);
    if (!isHeifName(path))
        image = loadThroughQt(path, bound);
    else if (const PhotoCodecs *codecs = PhotoCodecs::loaded())
        image = codecs->heifImage(path, bound);
    if (!image || !bound.isValid())
        return image;
    if (image->width() <= bound.width() && image->height() <= bound.height())
        return image;
    return image->scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QThreadPool &decodingPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        // No decode may run on while the process unloads the codecs and image
        // plugins it is in: at the application's end the queued ones are
        // dropped and the running ones waited for.
        qAddPostRoutine([] {
            pool->clear();
            pool->waitForDone();
        });
        return made;
    }();
    return *pool;
}

}
