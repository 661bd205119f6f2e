#include "photos/photoimport.h"
#include "photos/photofile.h"
#include "platform/workerthread.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opened as the codecs will open it, but never waiting: a pipe would block.
std::optional<QString> whyUnreadable(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case EACCES:
        case EPERM: return QStringLiteral("没有读取此文件的权限");
        case ENOENT: return QStringLiteral("找不到此文件");
        case ELOOP: return QStringLiteral("链接循环");
        default: return QStringLiteral("无法读取此文件");
        }
    }
    struct stat file {};
    const bool regular = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
    ::close(fd);
    if (!regular)
        return QStringLiteral("不是普通文件");
    return std::nullopt;
}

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

PhotoReading read(const QString &path)
{
    const QFileInfo info(path);
    PhotoReading reading{path, info.size(), modifiedTime(info)};
    if (const auto reason = whyUnreadable(path))
        reading.exif = std::unexpected(*reason);
    else
        reading.exif = PhotoFile::readExif(path);
    return reading;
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
