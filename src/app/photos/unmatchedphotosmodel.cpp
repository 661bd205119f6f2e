/*
 * Derives what a row shows from the photo's path alone: the path, its image provider URL and the
 * bare file name. An index without a photo gives an empty value.
 */
#include "photos/unmatchedphotosmodel.h"
#include "photos/photoimageprovider.h"

#include <QFileInfo>

QVariant UnmatchedPhotosModel::data(const QModelIndex &index, int role) const
{
    const UnmatchedPhoto *photo = rowAt(index);
    if (!photo)
        return {};
    switch (role) {
    case PathRole: return photo->path;
    case UrlRole: return PhotoImageProvider::url(photo->path);
    case NameRole: return QFileInfo(photo->path).fileName();
    default: return {};
    }
}

QHash<int, QByteArray> UnmatchedPhotosModel::roleNames() const
{
    return {{PathRole, "path"}, {UrlRole, "url"}, {NameRole, "name"}};
}
