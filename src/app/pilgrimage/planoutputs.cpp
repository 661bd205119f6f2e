#include "pilgrimage/planoutputs.h"
#include "anime/anitabidata.h"
#include "export/planexport.h"
#include "map/maptiles.h"
#include "photos/photolibrary.h"
#include "pilgrimage/pilgrimageitinerarymodel.h"
#include "platform/urlopener.h"
#include "services/appservices.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

PlanOutputs::PlanOutputs(QObject *parent)
    : PlanOutputs(AppServices::current().anitabi, AppServices::current().tiles, AppServices::current().photos, parent)
{
}

PlanOutputs::PlanOutputs(AnitabiData &anitabi, MapTiles &pictures, PhotoLibrary &photos, QObject *parent)
    : QObject(parent), m_anitabi(anitabi), m_pictures(pictures), m_photos(photos)
{
}

void PlanOutputs::setPlan(PilgrimageItineraryModel *plan)
{
    if (plan == m_plan)
        return;
    if (m_plan)
        disconnect(m_plan, nullptr, this, nullptr);
    m_plan = plan;
    m_work.reset();
    m_export.cancel();
    setWork(false);
    if (m_plan) {
        connect(m_plan, &PilgrimageItineraryModel::workTitleChanged, this, &PlanOutputs::planChanged);
        connect(m_plan, &PilgrimageItineraryModel::planChanged, this, &PlanOutputs::countFrames);
    }
    countFrames();
    emit planChanged();
}

QString PlanOutputs::fileName(const QString &kind) const
{
    QString name = m_plan ? m_plan->workTitle() : QString();
    // A suggestion for the save dialog: no folder in it.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return (name.trimmed().isEmpty() ? QString() : name.trimmed() + u' ') + kind;
}

QUrl PlanOutputs::gpxFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(!documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
}

QUrl PlanOutputs::gpxFile() const
{
    return QUrl::fromLocalFile(QDir(gpxFolder().toLocalFile()).filePath(fileName(u"步行路线.gpx"_qs)));
}

QUrl PlanOutputs::bookletFile() const
{
    return QUrl::fromLocalFile(QDir(gpxFolder().toLocalFile()).filePath(fileName(u"巡礼手册.pdf"_qs)));
}

QUrl PlanOutputs::mapFile() const
{
    return QUrl::fromLocalFile(QDir(gpxFolder().toLocalFile()).filePath(fileName(u"步行路线.kmz"_qs)));
}

QString PlanOutputs::exportedText() const
{
    return m_exported.isEmpty() ? QString() : u"已导出到 "_qs + m_exported.fileName();
}

bool PlanOutputs::startExport(const QUrl &file, const QString &kind)
{
    m_export.cancel();
    setWork(false);
    m_exported.clear();
    m_failure.clear();
    m_missing.clear();
    if (!m_plan)
        m_failure = u"没有可导出的路线。"_qs;
    else if (!file.isLocalFile())
        m_failure = kind + u"只能保存在本机。"_qs;
    emit exportChanged();
    return m_failure.isEmpty();
}

void PlanOutputs::exportGpx(const QUrl &file)
{
    if (!startExport(file, u"GPX 文件"_qs))
        return;
    QSaveFile out(file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly))
        m_failure = u"无法创建 GPX 文件 %1：%2"_qs.arg(file.fileName(), out.errorString());
    else if (out.write(PlanExport::gpx(m_plan->outline())) < 0 || !out.commit())
        m_failure = u"无法写入 GPX 文件 %1：%2"_qs.arg(file.fileName(), out.errorString());
    else
        m_exported = file;
    emit exportChanged();
}

void PlanOutputs::exportBooklet(const QUrl &file, bool phone)
{
    if (!startExport(file, u"巡礼手册"_qs))
        return;
    const Booklet::Format format = phone ? Booklet::Format::Phone : Booklet::Format::A4;
    m_export.restart(u"booklet-"_qs + QString::number(++m_runs),
                     [this, file, format](CancelToken token) { return makeBooklet(std::move(token), file, format); });
}

void PlanOutputs::exportMapFile(const QUrl &file)
{
    if (!startExport(file, u"地图文件"_qs))
        return;
    m_export.restart(u"map-"_qs + QString::number(++m_runs),
                     [this, file](CancelToken token) { return makeMapFile(std::move(token), file); });
}

void PlanOutputs::cancelExport()
{
    m_export.cancel();
    setWork(false);
}

QCoro::Task<std::optional<AnitabiWork>> PlanOutputs::work(CancelToken token)
{
    const qint64 id = m_plan ? qint64(m_plan->workIdValue()) : 0;
    if (!m_work || m_work->id != id) {
        auto loading = m_anitabi.load(id, false, token);
        const AnitabiData::Result loaded = co_await loading;
        if (token.isCancelled())
            co_return std::nullopt;
        // Without the service, the packaged landmarks; without those, the stops alone.
        if (loaded)
            m_work = *loaded;
        else
            m_work = m_anitabi.bundled(id);
    }
    std::optional<AnitabiWork> known = m_work;
    co_return known;
}

QCoro::Task<> PlanOutputs::makeBooklet(CancelToken token, QUrl file, Booklet::Format format)
{
    setWork(true, u"正在准备巡礼手册…"_qs);
    auto loading = work(token);
    const std::optional<AnitabiWork> known = co_await loading;
    if (token.isCancelled() || !m_plan)
        co_return;
    const qint64 id = qint64(m_plan->workIdValue());
    const PlanDocument document = PlanDocument::of(id, m_plan->outline(), known, QDate::currentDate());
    QHash<QString, QString> photos;
    const QHash<QString, QList<PhotoVisit>> visited = m_photos.visitedLandmarks(id);
    for (const PlanDocumentStop &stop : document.stops)
        if (const auto found = visited.constFind(stop.stop.id); found != visited.cend() && !found->isEmpty())
            photos.insert(stop.stop.id, found->first().path);
    const PlanFiles::Report report = [this](const QString &line, double progress) { setWork(true, line, progress); };
    auto making = PlanFiles::booklet(m_pictures, document, photos, format, file.toLocalFile(), report, token);
    const PlanFiles::Outcome outcome = co_await making;
    if (token.isCancelled())
        co_return;
    finish(file, outcome);
}

QCoro::Task<> PlanOutputs::makeMapFile(CancelToken token, QUrl file)
{
    setWork(true, u"正在准备地图文件…"_qs);
    auto loading = work(token);
    const std::optional<AnitabiWork> known = co_await loading;
    if (token.isCancelled() || !m_plan)
        co_return;
    const PlanDocument document =
        PlanDocument::of(qint64(m_plan->workIdValue()), m_plan->outline(), known, QDate::currentDate());
    const PlanFiles::Report report = [this](const QString &line, double progress) { setWork(true, line, progress); };
    auto making = PlanFiles::mapFile(m_pictures, document, file.toLocalFile(), report, token);
    const PlanFiles::Outcome outcome = co_await making;
    if (token.isCancelled())
        co_return;
    finish(file, outcome);
}

void PlanOutputs::finish(const QUrl &file, const PlanFiles::Outcome &outcome)
{
    setWork(false);
    m_failure = outcome.failure;
    m_missing = outcome.missing;
    if (m_failure.isEmpty())
        m_exported = file;
    emit exportChanged();
    countFrames();
}

void PlanOutputs::setWork(bool working, const QString &line, double progress)
{
    if (working == m_working && line == m_workLine && progress == m_workProgress)
        return;
    m_working = working;
    m_workLine = working ? line : QString();
    m_workProgress = working ? progress : -1;
    emit workChanged();
}

void PlanOutputs::countFrames()
{
    m_frames.restart(u"frames-"_qs + QString::number(++m_runs),
                     [this](CancelToken token) { return count(std::move(token)); });
}

QCoro::Task<> PlanOutputs::count(CancelToken token)
{
    if (!m_plan || m_plan->stopCount() == 0) {
        if (!m_framesLine.isEmpty()) {
            m_framesLine.clear();
            emit framesChanged();
        }
        co_return;
    }
    auto loading = work(token);
    const std::optional<AnitabiWork> known = co_await loading;
    if (token.isCancelled() || !m_plan)
        co_return;
    const PlanDocument document = PlanDocument::of(0, m_plan->outline(), known, {});
    int stills = 0, kept = 0;
    for (const PlanDocumentStop &stop : document.stops) {
        if (!stop.still)
            continue;
        ++stills;
        kept += m_pictures.isOnDisk(*stop.still) ? 1 : 0;
    }
    const QString line = stills == 0 ? QString() : QStringLiteral("离线可用：%1 / %2 张剧照").arg(kept).arg(stills);
    if (line != m_framesLine) {
        m_framesLine = line;
        emit framesChanged();
    }
}

void PlanOutputs::openExportFolder() const
{
    if (!m_exported.isEmpty())
        UrlOpener::openFolder(QUrl::fromLocalFile(QFileInfo(m_exported.toLocalFile()).absolutePath()));
}

void PlanOutputs::dismissExport()
{
    if (m_exported.isEmpty() && m_failure.isEmpty() && m_missing.isEmpty())
        return;
    m_exported.clear();
    m_failure.clear();
    m_missing.clear();
    emit exportChanged();
}

void PlanOutputs::copyPlan() const
{
    if (m_plan)
        QGuiApplication::clipboard()->setText(PlanExport::text(m_plan->outline()));
}
