#include "photos/photolibrary.h"
#include "anime/landmarkgrid.h"
#include "platform/workerthread.h"

namespace {

struct Matched {
    QList<PhotoVisit> visits;
    QList<SkippedPhoto> skipped; // photos whose EXIF could not be read
};

Matched matchAll(QList<PhotoReading> readings, QHash<QString, PhotoVisit> previous, double radiusMeters,
                 PhotoLibrary::Landmarks landmarks)
{
    const LandmarkGrid &grid = landmarks.grid();
    Matched out;
    for (const PhotoReading &reading : std::as_const(readings)) {
        const auto before = previous.constFind(reading.path);
        const auto visit = PhotoImport::visit(
            reading, before == previous.cend() ? std::nullopt : std::optional(*before), grid, radiusMeters);
        if (visit)
            out.visits.append(*visit);
        else
            out.skipped.append({reading.path, reading.exif.error()});
    }
    return out;
}

QString summary(const QList<PhotoVisit> &visits, const QList<SkippedPhoto> &skipped, bool saved)
{
    if (!saved)
        return QStringLiteral("无法保存导入的照片，请稍后再试。");
    const qsizetype matched = std::ranges::count_if(visits, [](const PhotoVisit &v) { return v.landmark.has_value(); });
    QString line = QStringLiteral("已导入 %1 张照片：%2 张在取景地附近，%3 张未匹配。")
                       .arg(visits.size())
                       .arg(matched)
                       .arg(visits.size() - matched);
    const qsizetype folders = std::ranges::count_if(skipped, &SkippedPhoto::folder);
    const qsizetype files = skipped.size() - folders;
    if (files > 0 && folders > 0)
        line += QStringLiteral("%1 个文件、%2 个文件夹已跳过。").arg(files).arg(folders);
    else if (files > 0)
        line += QStringLiteral("%1 个文件已跳过。").arg(files);
    else if (folders > 0)
        line += QStringLiteral("%1 个文件夹已跳过。").arg(folders);
    return line;
}

} // namespace

PhotoLibrary::Landmarks PhotoLibrary::packaged()
{
    return {&LandmarkGrid::packaged, [](qint64 workId) { return AnitabiLandmarkPack::shared().landmarks(workId); }};
}

PhotoLibrary::PhotoLibrary(KeyValueStore &store, Landmarks landmarks, QObject *parent)
    : QObject(parent), m_visits(store), m_landmarks(std::move(landmarks))
{
    // Connected before any view can connect, so a view that asks on these
    // signals finds the visits anew.
    connect(&m_visits, &PhotoVisits::changed, this, [this] { m_visited.clear(); });
    connect(&m_visits, &PhotoVisits::matchRadiusChanged, this, [this] { m_visited.clear(); });
    connect(&m_visits, &PhotoVisits::changed, this, &PhotoLibrary::recountLastImport);
}

void PhotoLibrary::recountLastImport()
{
    if (m_importing || m_lastImport.isEmpty())
        return;
    QList<PhotoVisit> visits;
    for (const QString &path : std::as_const(m_lastImport))
        if (const auto visit = m_visits.visit(path))
            visits.append(*visit);
    const QString line = summary(visits, m_skipped, m_lastImportSaved);
    if (line == m_resultLine)
        return;
    m_resultLine = line;
    emit progressChanged();
}

void PhotoLibrary::import(const QStringList &chosen)
{
    start(chosen, false);
}

void PhotoLibrary::cancel()
{
    if (!m_importing)
        return;
    m_task.cancel();
    m_importing = false;
    m_chosen.clear();
    m_skipped.clear();
    m_lastImport.clear();
    m_resultLine = QStringLiteral("已取消导入，未保存任何照片。");
    emit progressChanged();
    emit importFinished();
}

QString PhotoLibrary::progressLine() const
{
    if (!m_importing)
        return {};
    if (m_total == 0)
        return QStringLiteral("正在查找照片…");
    return QStringLiteral("正在读取照片 %1 / %2…").arg(m_done).arg(m_total);
}

bool PhotoLibrary::setMatchRadius(int meters)
{
    const int before = m_visits.matchRadius();
    if (!m_visits.setMatchRadius(meters))
        return false;
    if (meters != before && !m_visits.visits().isEmpty()) {
        QStringList paths;
        for (const PhotoVisit &visit : m_visits.visits())
            paths.append(visit.path);
        start(paths, true);
    }
    return true;
}

QHash<QString, QList<PhotoVisit>> PhotoLibrary::visitedLandmarks(qint64 workId)
{
    if (const auto known = m_visited.constFind(workId); known != m_visited.cend())
        return *known;
    const WorkLandmarks *work = m_works.object(workId);
    if (!work) {
        auto *made = new WorkLandmarks(workId, m_landmarks.ofWork(workId));
        m_works.insert(workId, made);
        work = made;
    }
    return *m_visited.insert(workId, work->visited(m_visits.visits(), m_visits.matchRadius()));
}

void PhotoLibrary::start(QStringList chosen, bool rereadAll)
{
    // A running import is started again with the new photos, not lost.
    if (m_importing) {
        chosen = m_chosen + chosen;
        rereadAll = rereadAll || m_rereadAll;
    }
    m_chosen = chosen;
    m_rereadAll = rereadAll;
    m_importing = true;
    m_done = 0;
    m_total = 0;
    emit progressChanged();
    m_task.restart(QString::number(++m_runs), [this, chosen, rereadAll](CancelToken token) {
        return run(std::move(token), chosen, rereadAll);
    });
}

QCoro::Task<> PhotoLibrary::run(CancelToken token, QStringList chosen, bool rereadAll)
{
    QHash<QString, PhotoVisit> known;
    for (const PhotoVisit &visit : m_visits.visits())
        known.insert(visit.path, visit);
    auto progress = [this, token](int done, int total) {
        if (token.isCancelled())
            return;
        m_done = done;
        m_total = total;
        emit progressChanged();
    };
    // Tasks and futures are named before they are awaited: GCC 12 destroys
    // temporaries of a co_await twice.
    auto reading = PhotoImport::readAll(chosen, rereadAll ? QHash<QString, PhotoVisit>() : known, progress, token);
    const PhotoImportResult result = co_await reading;
    if (token.isCancelled())
        co_return;

    // Re-read after the wait: a photo may have been assigned meanwhile.
    known.clear();
    for (const PhotoVisit &visit : m_visits.visits())
        known.insert(visit.path, visit);
    const double radius = m_visits.matchRadius();
    const Matched matched = co_await onWorkerThread(&matchAll, result.read, known, radius, m_landmarks);
    if (token.isCancelled())
        co_return;

    // A hand-made choice made during the import stays.
    QHash<QString, std::optional<LandmarkKey>> byHand;
    for (const PhotoVisit &visit : m_visits.visits())
        if (visit.byHand)
            byHand.insert(visit.path, visit.landmark);
    QList<PhotoVisit> visits;
    visits.reserve(matched.visits.size());
    for (PhotoVisit visit : matched.visits) {
        if (const auto chosen = byHand.constFind(visit.path); chosen != byHand.cend()) {
            visit.landmark = *chosen;
            visit.byHand = true;
        }
        visits.append(visit);
    }
    const bool saved = m_visits.store(visits);
    m_skipped = result.skipped + matched.skipped;
    m_importing = false;
    m_chosen.clear();
    const QList<PhotoVisit> imported = visits + result.unchanged;
    m_lastImport.clear();
    for (const PhotoVisit &visit : imported)
        m_lastImport.append(visit.path);
    m_lastImportSaved = saved;
    m_resultLine = summary(imported, m_skipped, saved);
    emit progressChanged();
    emit importFinished();
}
