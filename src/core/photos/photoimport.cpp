#include "photos/photoimport.h"
#include "photos/photofile.h"
#include "platform/workerthread.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

QDateTime modifiedTime(const QFileInfo &file)
{
    return QDateTime::fromMSecsSinceEpoch(file.lastModified().toMSecsSinceEpoch(), Qt::UTC);
}

struct Listing {
    QStringList paths;
    QList<SkippedPhoto> skipped;
};

struct StepResult {
    QList<PhotoReading> read;
    QList<PhotoVisit> unchanged;
};

Listing listPhotos(QStringList chosen)
{
    Listing found;
    found.paths = PhotoImport::photoPaths(chosen, &found.skipped);
    return found;
}

StepResult readStep(QStringList step, QHash<QString, PhotoVisit> known)
{
    StepResult out;
    for (const QString &path : step) {
        const auto visit = known.constFind(path);
        if (visit != known.cend()) {
            const QFileInfo info(path);
            if (info.size() == visit->size && modifiedTime(info) == visit->modified) {
                out.unchanged.append(*visit);
                continue;
            }
        }
        out.read.append(PhotoImport::read(path));
    }
    return out;
}

} // namespace

namespace PhotoImport {

QStringList photoPaths(const QStringList &chosen, QList<SkippedPhoto> *skipped)
{
    QStringList paths;
    QSet<QString> seen;
    auto take = [&](const QString &path) {
        if (!seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    };
    for (const QString &name : chosen) {
        const QFileInfo info(name);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(info.absoluteFilePath(), QDir::Files | QDir::Readable,
                            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext())
                if (const QString path = it.next(); PhotoFile::isPhotoName(path))
                    found.append(QFileInfo(path).absoluteFilePath());
            // The order of a walk depends on the file system: the user's is by name.
            found.sort();
            for (const QString &path : found)
                take(path);
        } else if (!info.isFile()) {
            skipped->append({info.absoluteFilePath(), QStringLiteral("找不到此文件")});
        } else if (!PhotoFile::isPhotoName(name)) {
            skipped->append({info.absoluteFilePath(), QStringLiteral("不是 JPEG、PNG、WebP 或 HEIC 照片")});
        } else {
            take(info.absoluteFilePath());
        }
    }
    return paths;
}

PhotoReading read(const QString &path)
{
    const QFileInfo info(path);
    return {path, info.size(), modifiedTime(info), PhotoFile::readExif(path)};
}

QCoro::Task<PhotoImportResult> readAll(QStringList chosen, QHash<QString, PhotoVisit> known,
                                       std::function<void(int, int)> progress, CancelToken token)
{
    PhotoImportResult result;
    // A folder of thousands takes a while to walk, too.
    const Listing found = co_await onWorkerThread(&listPhotos, chosen);
    result.skipped = found.skipped;
    if (token.isCancelled()) {
        result.cancelled = true;
        co_return result;
    }
    const int total = int(found.paths.size());
    progress(0, total);
    for (int start = 0; start < total; start += stepSize) {
        const QStringList step = found.paths.mid(start, stepSize);
        const StepResult done = co_await onWorkerThread(&readStep, step, known);
        if (token.isCancelled()) {
            result.cancelled = true;
            co_return result;
        }
        result.read.append(done.read);
        result.unchanged.append(done.unchanged);
        progress(std::min(start + stepSize, total), total);
    }
    co_return result;
}

}

#include "anime/landmarkgrid.h"

std::optional<PhotoVisit> PhotoImport::visit(const PhotoReading &reading, const std::optional<PhotoVisit> &previous,
                                             const LandmarkGrid &grid, double radiusMeters)
{
    if (!reading.exif)
        return std::nullopt;
    PhotoVisit visit{reading.path, reading.size, reading.modified, std::nullopt, false, reading.exif->position,
                     reading.exif->takenAt};
    if (previous && previous->byHand) {
        visit.landmark = previous->landmark;
        visit.byHand = true;
        return visit;
    }
    if (const auto position = reading.exif->position) {
        if (const auto match = grid.nearest(*position, radiusMeters))
            visit.landmark = LandmarkKey{match->landmark.workId, match->landmark.id};
    }
    return visit;
}
