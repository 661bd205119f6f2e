/*
 * Fetches the pictures a plan's booklet or map file shows, then hands copies of the data to a
 * worker thread that writes the file. Two lanes work through one list and gather results and
 * failures in a shared job; its counters have no lock, so the lanes must stay on one thread. A
 * picture that fails does not stop the file: it is left out and told of in the outcome. A cancel
 * during the fetching ends in an empty outcome before anything is written.
 */
#include "export/planfiles.h"
#include "export/kmlexport.h"
#include "map/maptiles.h"
#include "photos/photofile.h"
#include "plans/planstills.h"
#include "platform/workerthread.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <memory>

namespace {

// One fetch of the whole list, shared by its lanes.
struct Fetching {
    // A reference: the MapTiles must outlive the coroutines that hold the job.
    MapTiles &pictures;
    qint64 workId;
    QList<PlanDocumentStop> stills; // stops with a still to fetch
    QList<TileId> tiles;
    PlanFiles::Report report;
    int next = 0;
    int done = 0;
    QHash<QString, QImage> gotStills;
    QHash<TileId, QImage> gotTiles;
    QList<WebErrorKind> stillFailures;
    QList<WebErrorKind> tileFailures;

    int total() const { return int(stills.size() + tiles.size()); }
};

// Takes the next picture of the list until none is left: two lanes, two at once.
QCoro::Task<> lane(std::shared_ptr<Fetching> job, CancelToken token)
{
    while (!token.isCancelled() && job->next < job->total()) {
        // Claimed before the first co_await, so the other lane cannot take the same picture.
        // Stills come first, then tiles: with 3 stills and 5 tiles, index 4 is tile 1.
        const int index = job->next++;
        if (index < job->stills.size()) {
            const PlanDocumentStop stop = job->stills[index];
            // The task is named before it is awaited, as in MapTiles, because of GCC 12's handling
            // of temporaries in a co_await.
            auto fetching = job->pictures.fetchPicture(*stop.still, token, PlanStills::holder(job->workId, stop.stop.id));
            const auto still = co_await fetching;
            if (still)
                job->gotStills.insert(stop.stop.id, *still);
            else if (!still.error().isCancelled())
                job->stillFailures.append(still.error().kind);
        } else {
            const TileId tile = job->tiles[index - job->stills.size()];
            auto fetching = job->pictures.fetch(tile, token);
            const auto image = co_await fetching;
            if (image)
                job->gotTiles.insert(tile, *image);
            else if (!image.error().isCancelled())
                job->tileFailures.append(image.error().kind);
        }
        if (token.isCancelled())
            co_return;
        // Failed pictures count as done too, so the progress still reaches 1.
        ++job->done;
        job->report(QStringLiteral("正在载入剧照与地图 %1 / %2…").arg(job->done).arg(job->total()),
                    double(job->done) / job->total());
    }
}

QCoro::Task<std::shared_ptr<Fetching>> fetchAll(std::shared_ptr<Fetching> job, CancelToken token)
{
    // An empty list reports nothing, and both lanes then end at once.
    if (job->total() > 0)
        job->report(QStringLiteral("正在载入剧照与地图 0 / %1…").arg(job->total()), 0);
    static_assert(PlanFiles::atOnce == 2);
    // A QCoro task runs as soon as it is called, so both lanes are under way before the first is
    // awaited. Awaiting each call directly would fetch one picture at a time.
    auto first = lane(job, token);
    auto second = lane(job, token);
    co_await first;
    co_await second;
    co_return job;
}

// The list must not be empty. On a tie the kind met first wins: Transport, Decoding gives
// Transport, while a second Decoding would give Decoding.
WebErrorKind mostCommon(const QList<WebErrorKind> &kinds)
{
    WebErrorKind reason = kinds.first();
    for (const WebErrorKind kind : kinds)
        if (kinds.count(kind) > kinds.count(reason))
            reason = kind;
    return reason;
}

QString missingLine(const Fetching &job)
{
    // Stills go first, so their reason wins a tie. One reason speaks for both sorts: three stills
    // lost to Transport and one tile to Decoding read as "3 张剧照和地图底图未能载入：未联网".
    const QList<WebErrorKind> all = job.stillFailures + job.tileFailures;
    if (all.isEmpty())
        return {};
    const QString why = PlanFiles::failureText(mostCommon(all));
    if (job.stillFailures.isEmpty())
        return u"地图底图未能载入："_qs + why;
    const QString stills = QStringLiteral("%1 张剧照").arg(job.stillFailures.size());
    return (job.tileFailures.isEmpty() ? stills : stills + u"和地图底图"_qs) + u"未能载入："_qs + why;
}

QString writeFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("无法写入 %1：%2").arg(QFileInfo(path).fileName(), reason);
}

// On a worker thread: the photos read, the booklet written.
QString writeBooklet(PlanDocument document, BookletPictures pictures, QHash<QString, QString> photos,
                     Booklet::Format format, QString path, std::shared_ptr<std::atomic_bool> stop)
{
    // A photo that cannot be loaded is passed over, and the booklet is written without it.
    for (auto photo = photos.cbegin(); photo != photos.cend(); ++photo) {
        if (const auto image = PhotoFile::load(*photo, QSize(1280, 1280)))
            pictures.photos.insert(photo.key(), *image);
    }
    // QSaveFile writes to a temporary file and replaces the target only at commit, so each early
    // return leaves an older file at the path as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return writeFailure(path, out.errorString());
    // A stopped write returns an empty string, just as a finished one does; the caller has to look
    // at its token to tell them apart.
    if (!Booklet::write(document, pictures, format, &out, stop.get()))
        return stop->load() ? QString() : writeFailure(path, out.errorString());
    return out.commit() ? QString() : writeFailure(path, out.errorString());
}

// On a worker thread: the stills as JPEG, the map file written.
QString writeMapFile(PlanDocument document, QHash<QString, QImage> stills, QString path)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return writeFailure(path, out.errorString());
    bool written = false;
    // Has to agree with the test in mapFile, which fetches stills for this suffix only.
    if (path.endsWith(u".kmz", Qt::CaseInsensitive)) {
        QHash<QString, QByteArray> jpegs;
        for (auto still = stills.cbegin(); still != stills.cend(); ++still) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // A still that cannot be encoded is left out of the archive's pictures.
            if (still->save(&buffer, "JPEG", 85))
                jpegs.insert(still.key(), bytes);
        }
        written = KmlExport::writeKmz(document, jpegs, &out);
    } else {
        written = KmlExport::writeKml(document, &out);
    }
    // Commit is reached only after a complete write.
    return written && out.commit() ? QString() : writeFailure(path, out.errorString());
}

std::shared_ptr<Fetching> jobOf(MapTiles &pictures, const PlanDocument &document, QList<TileId> tiles,
                                PlanFiles::Report report)
{
    auto job = std::shared_ptr<Fetching>(new Fetching{pictures, document.workId, {}, std::move(tiles), std::move(report)});
    // Results are kept by stop ID, so a stop listed twice is fetched once. Stops without a still
    // are dropped here, which lets the lanes dereference it untested.
    for (const PlanDocumentStop &stop : document.stops)
        if (stop.still && std::ranges::none_of(job->stills, [&](const auto &s) { return s.stop.id == stop.stop.id; }))
            job->stills.append(stop);
    return job;
}

} // namespace

namespace PlanFiles {

QString failureText(WebErrorKind kind)
{
    switch (kind) {
    case WebErrorKind::Transport:
        return u"未联网"_qs;
    case WebErrorKind::TooManyRedirects:
        return u"图片地址重定向过多"_qs;
    case WebErrorKind::BadServerResponse:
        return u"图片服务器暂时无法提供"_qs;
    case WebErrorKind::Decoding:
        return u"图片不完整或已损坏"_qs;
    case WebErrorKind::BadUrl:
        return u"图片地址无效"_qs;
    // Has no text: the lanes do not record a cancelled fetch as a failure.
    case WebErrorKind::Cancelled:
        break;
    }
    return {};
}

QCoro::Task<Outcome> booklet(MapTiles &pictures, PlanDocument document, QHash<QString, QString> photos,
                             Booklet::Format format, QString path, Report report, CancelToken token)
{
    QList<TileId> tiles;
    for (const PlacedTile &placed : Booklet::map(document, format).tiles)
        tiles.append(placed.tile);
    auto fetching = fetchAll(jobOf(pictures, document, tiles, report), token);
    const std::shared_ptr<Fetching> job = co_await fetching;
    if (token.isCancelled())
        co_return Outcome{};
    // The photos stay empty here and are filled in on the worker thread.
    BookletPictures shown{job->gotStills, {}, job->gotTiles,
                          job->tileFailures.isEmpty() ? QString() : failureText(mostCommon(job->tileFailures))};
    report(u"正在生成巡礼手册…"_qs, -1);
    // The writer stops between pages once the task is cancelled.
    const auto stop = std::make_shared<std::atomic_bool>(false);
    // The flag is atomic because it is set from the cancel signal while the worker reads it. The
    // lambda and the worker each share ownership, so it lasts as long as either needs it.
    const QMetaObject::Connection cancelled =
        QObject::connect(token.notifier(), &CancelState::cancelRequested, [stop] { stop->store(true); });
    const QString failure = co_await onWorkerThread(&writeBooklet, document, shown, photos, format, path, stop);
    QObject::disconnect(cancelled);
    co_return Outcome{failure, failure.isEmpty() ? missingLine(*job) : QString()};
}

QCoro::Task<Outcome> mapFile(MapTiles &pictures, PlanDocument document, QString path, Report report,
                             CancelToken token)
{
    QHash<QString, QImage> stills;
    // Stays null for KML, which fetches nothing; the last line tests for that before asking what
    // is missing.
    std::shared_ptr<Fetching> job;
    if (path.endsWith(u".kmz", Qt::CaseInsensitive)) {
        auto fetching = fetchAll(jobOf(pictures, document, {}, report), token);
        job = co_await fetching;
        if (token.isCancelled())
            co_return Outcome{};
        stills = job->gotStills;
    }
    report(u"正在生成地图文件…"_qs, -1);
    const QString failure = co_await onWorkerThread(&writeMapFile, document, stills, path);
    co_return Outcome{failure, failure.isEmpty() && job ? missingLine(*job) : QString()};
}

}
