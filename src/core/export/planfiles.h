#pragma once
#include "export/booklet.h"
#include "platform/canceltoken.h"
#include "platform/http.h"

#include <QCoroTask>
#include <QHash>

#include <functional>

class MapTiles;

// The files a plan is taken along in, made in two steps: the stills and map
// tiles they show fetched through the app's caches, two at a time (the stills
// then held there for their stops), then the file written off the GUI thread
// (a QSaveFile: a cancelled or failed file leaves nothing).
namespace PlanFiles {
inline constexpr int atOnce = 2;

// What the caller shows while a file is made: a line and how far (0 to 1;
// below 0 while the file is written).
using Report = std::function<void(const QString &line, double progress)>;

struct Outcome {
    QString failure; // why there is no file, for the user; empty when written
    QString missing; // "3 张剧照未能载入：未联网", empty when nothing was
};

// The booklet; `photos` are the user's photos of the stops (file paths by
// stop ID), read off the GUI thread.
QCoro::Task<Outcome> booklet(MapTiles &pictures, PlanDocument document, QHash<QString, QString> photos,
                             Booklet::Format format, QString path, Report report, CancelToken token);
// KMZ with the stills inside when `path` ends in ".kmz", else KML linking them.
QCoro::Task<Outcome> mapFile(MapTiles &pictures, PlanDocument document, QString path, Report report,
                             CancelToken token);

// Why a picture did not come, for the user: "未联网", ...
QString failureText(WebErrorKind kind);
}
