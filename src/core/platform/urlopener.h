#pragma once
#include <QUrl>

// Opens web links in the system browser; anything but http and https is refused.
// Local folders open in the file manager.
namespace UrlOpener {
bool isOpenable(const QUrl &url);
bool open(const QUrl &url);
// Shows a folder of this computer in the file manager; anything but an
// existing local folder is refused.
bool isOpenableFolder(const QUrl &folder);
bool openFolder(const QUrl &folder);
}
