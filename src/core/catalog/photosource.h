#pragma once
#include <QString>
#include <QUrl>
#include <optional>

class Resources;

// Where a picture reference points: an https URL is loaded from the web; anything
// else names a packaged picture by its last path component. Empty: placeholder.
namespace PhotoSource {
QUrl resolve(const std::optional<QString> &path, const Resources &resources);
}
