#pragma once
#include "photos/photoexif.h"
#include "photos/photovisit.h"
#include "platform/canceltoken.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QStringList>

#include <expected>
#include <functional>

// A file, or a folder whose files were not looked at, left out of an import.
struct SkippedPhoto {
    QString path;   // a name that is no UTF-8 shows its bytes as U+FFFD
    QString reason; // short, for the user
    bool folder = false;
    friend bool operator==(const SkippedPhoto &, const SkippedPhoto &) = default;
};

// One photo file as found: its size and time, and its EXIF or why it was skipped.
struct PhotoReading {
    QString path;
    qint64 size = 0;
    QDateTime modified; // UTC, milliseconds
    std::expected<PhotoExif, QString> exif = PhotoExif{};
};

struct PhotoImportResult {
    QList<PhotoReading> read;      // new photos and photos changed since their visit
    QList<PhotoVisit> unchanged;   // known photos as they were: not read again
    QList<SkippedPhoto> skipped;
    bool cancelled = false;        // what was read until then is still here
};

// Reads photos the user chose: the EXIF only, off the GUI thread, a few at a
// time so the progress moves and a cancel ends it soon. Nothing is copied.
namespace PhotoImport {
// Photos read per step on the worker thread.
inline constexpr int stepSize = 20;

// Chosen files and folders as photo paths, each once. Folders are walked to
// any depth without leaving them: a link to a folder is never followed (one
// inside is walked where it lies), a link to a file is. Every other entry met
// is skipped with its reason: no photo, hidden, a name that is no UTF-8, a
// device or pipe, a link in a loop, broken or out of the chosen folders, a
// folder that cannot be opened. A chosen file or link is taken as chosen.
QStringList photoPaths(const QStringList &chosen, QList<SkippedPhoto> *skipped);

// One photo's size, time and EXIF, or why it cannot be read.
PhotoReading read(const QString &path);

// `progress(done, total)` after each step, on the GUI thread. A photo whose
// size and time match its visit in `known` is not read again.
QCoro::Task<PhotoImportResult> readAll(QStringList chosen, QHash<QString, PhotoVisit> known,
                                       std::function<void(int, int)> progress, CancelToken token);
}

class LandmarkGrid;

namespace PhotoImport {
// A photo read anew as a visit with its place and time: a landmark chosen or
// taken away by hand stays, else the nearest landmark of `grid` within `radiusMeters`.
std::optional<PhotoVisit> visit(const PhotoReading &reading, const std::optional<PhotoVisit> &previous,
                                const LandmarkGrid &grid, double radiusMeters);
}
