#include "platform/urlopener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace UrlOpener {

bool isOpenable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == u"http" || scheme == u"https");
}

bool open(const QUrl &url)
{
    return isOpenable(url) && QDesktopServices::openUrl(url);
}

bool isOpenableFolder(const QUrl &folder)
{
    return folder.isLocalFile() && QFileInfo(folder.toLocalFile()).isDir();
}

bool openFolder(const QUrl &folder)
{
    return isOpenableFolder(folder) && QDesktopServices::openUrl(folder);
}

} // namespace UrlOpener
