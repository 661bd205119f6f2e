/*
 * Asks the engine's "photo" image provider why a URL failed; without such a provider the answer is
 * empty.
 */
#include "photos/photofailures.h"
#include "photos/photoimageprovider.h"

PhotoFailures::PhotoFailures(QQmlEngine &engine) : m_engine(engine) { }

QString PhotoFailures::of(const QUrl &url) const
{
    const auto *photos = dynamic_cast<const PhotoImageProvider *>(m_engine.imageProvider(u"photo"_qs));
    return photos ? photos->failure(url) : QString();
}
