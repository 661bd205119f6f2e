#include "photos/photoimageprovider.h"
#include "photos/photofile.h"
#include "photos/photovisits.h"

#include <QFutureWatcher>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The path inside the URL: base64url of its UTF-8, so that no character of a
// path (a "/", "?", "#" or "%") can be read as a part of the URL.
QString pathOf(const QString &id)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

class PhotoResponse final : public QQuickImageResponse {
public:
    explicit PhotoResponse(const QString &error) : m_error(error)
    {
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }

    PhotoResponse(const QString &path, QSize bound, std::shared_ptr<PhotoImageProvider::Failures> failures)
    {
        connect(&m_decoding, &QFutureWatcher<Loaded>::finished, this, [this, path, failures] {
            if (m_decoding.isCanceled()) {
                emit finished();
                return;
            }
            const Loaded loaded = m_decoding.result();
            m_image = loaded.value_or(QImage());
            m_error = loaded ? QString() : PhotoFile::message(loaded.error());
            {
                const QMutexLocker lock(&failures->mutex);
                if (loaded)
                    failures->byPath.remove(path);
                else
                    failures->byPath.insert(path, m_error);
            }
            emit finished();
        });
        m_decoding.setFuture(QtConcurrent::run(&PhotoFile::decodingPool(),
                                               [path, bound] { return PhotoFile::load(path, bound); }));
    }

    // A photo no longer shown (a sheet closed, a list scrolled on) is not decoded
    // when its turn comes: the pool decodes two at a time, in order.
    void cancel() override { m_decoding.cancel(); }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

private:
    using Loaded = std::expected<QImage, PhotoFile::LoadError>;
    QFutureWatcher<Loaded> m_decoding;
    QImage m_image;
    QString m_error;
};

} // namespace

PhotoImageProvider::PhotoImageProvider(const PhotoVisits &visits)
{
    const auto follow = [this, &visits] {
        QList<QString> paths;
        for (const PhotoVisit &visit : visits.visits())
            paths.append(visit.path);
        setPhotos(paths);
    };
    follow();
    connect(&visits, &PhotoVisits::changed, this, follow);
}

QQuickImageResponse *PhotoImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const QString path = pathOf(id);
    if (path.isEmpty() || !imported(path))
        return new PhotoResponse(u"not an imported photo: "_qs + id);
    // One side asked for: the other follows the photo's aspect.
    constexpr int unbounded = 1 << 20;
    QSize bound = requestedSize;
    if (bound.width() > 0 || bound.height() > 0)
        bound = QSize(bound.width() > 0 ? bound.width() : unbounded, bound.height() > 0 ? bound.height() : unbounded);
    else
        bound = {};
    return new PhotoResponse(path, bound, m_failures);
}

QUrl PhotoImageProvider::url(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QUrl(u"image://photo/"_qs
                + QString::fromLatin1(path.toUtf8().toBase64(QByteArray::Base64UrlEncoding)));
}

QString PhotoImageProvider::failure(const QUrl &url) const
{
    if (url.scheme() != u"image" || url.host() != u"photo")
        return {};
    const QMutexLocker lock(&m_failures->mutex);
    return m_failures->byPath.value(pathOf(url.path().mid(1)));
}

void PhotoImageProvider::setPhotos(const QList<QString> &paths)
{
    const QMutexLocker lock(&m_mutex);
    m_paths = QSet<QString>(paths.begin(), paths.end());
}

bool PhotoImageProvider::imported(const QString &path) const
{
    const QMutexLocker lock(&m_mutex);
    return m_paths.contains(path);
}
