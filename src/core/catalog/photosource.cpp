#include "catalog/photosource.h"
#include "platform/resources.h"

namespace PhotoSource {

QUrl resolve(const std::optional<QString> &path, const Resources &resources)
{
    if (!path)
        return {};
    const QUrl url(*path, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == u"https" && !url.host().isEmpty())
        return url;
    const QStringList pieces = path->split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    const auto file = resources.findFile(pieces.last());
    if (!file)
        return {};
    if (file->startsWith(u':'))
        return QUrl(QStringLiteral("qrc") + *file);
    return QUrl::fromLocalFile(*file);
}

} // namespace PhotoSource
