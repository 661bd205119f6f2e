/*
 * Keeps one work's view of the photo visits: update refills the visited landmarks, readUnmatched
 * the photos without a landmark. A change of the visits refreshes both, while a new work or match
 * radius refreshes only the visited landmarks. assign and unassign write to the visits alone, and
 * the state here follows through their changed signal.
 */
#include "photos/workphotosmodel.h"
#include "photos/photoimageprovider.h"
#include "anime/anitabilandmarkpack.h"
#include "photos/photolibrary.h"
#include "services/appservices.h"

#include <QFileInfo>

WorkPhotosModel::WorkPhotosModel(QObject *parent)
    : WorkPhotosModel(AppServices::current().photos, parent)
{
}

WorkPhotosModel::WorkPhotosModel(PhotoLibrary &library, QObject *parent)
    : QObject(parent), m_library(library)
{
    // Unmatched photos belong to no work, so they can be read before a work ID is set.
    readUnmatched();
    connect(&m_library.visits(), &PhotoVisits::changed, this, &WorkPhotosModel::visitsChanged);
    // The places are kept, so a new distance shows at once.
    connect(&m_library.visits(), &PhotoVisits::matchRadiusChanged, this, &WorkPhotosModel::update);
}

void WorkPhotosModel::setWorkId(double id)
{
    if (qint64(id) == m_workId)
        return;
    m_workId = qint64(id);
    update();
}

void WorkPhotosModel::readUnmatched()
{
    QList<UnmatchedPhoto> photos;
    for (const PhotoVisit &visit : m_library.visits().visits())
        if (!visit.landmark)
            photos.append({visit.path});
    m_unmatched.setPhotos(std::move(photos));
}

void WorkPhotosModel::visitsChanged()
{
    readUnmatched();
    update();
    emit unmatchedChanged();
}

void WorkPhotosModel::update()
{
    m_visited = m_library.visitedLandmarks(m_workId);
    // The keys come in the hash's order, which is arbitrary.
    m_visitedPoints = m_visited.keys();
    emit changed();
}

void WorkPhotosModel::setPointId(const QString &id)
{
    if (id == m_pointId)
        return;
    // The visited landmarks cover the whole work, so another point needs no refill, only a new
    // lookup in photo().
    m_pointId = id;
    emit changed();
}

QString WorkPhotosModel::visitedLine() const
{
    const qsizetype visited = m_visited.size();
    if (visited == 0)
        return {};
    // The total never falls below the visited count: with 3 visited and a pack count of 0 the line
    // reads 3 / 3.
    const qsizetype total = std::max<qsizetype>(visited, AnitabiLandmarkPack::shared().pointCount(m_workId));
    return QStringLiteral("已巡礼 %1 / %2").arg(visited).arg(total);
}

QStringList WorkPhotosModel::visitedPoints() const
{
    return m_visitedPoints;
}

std::optional<PhotoVisit> WorkPhotosModel::photo() const
{
    const auto photos = m_visited.constFind(m_pointId);
    if (photos == m_visited.cend())
        return std::nullopt;
    // The first photo stands for a landmark that has several. first() needs a non-empty list, so
    // visitedLandmarks must not return a landmark without photos.
    return photos->first();
}

QString WorkPhotosModel::photoPath() const
{
    const auto visit = photo();
    return visit ? visit->path : QString();
}

QUrl WorkPhotosModel::photoUrl() const
{
    // Without a photo the path is empty, and url() turns that into an empty URL.
    return PhotoImageProvider::url(photoPath());
}

QString WorkPhotosModel::photoLine() const
{
    const auto visit = photo();
    if (!visit)
        return {};
    const QString name = QFileInfo(visit->path).fileName();
    // A photo without a known time shows its file name alone.
    if (!visit->takenAt)
        return name;
    return visit->takenAt->date().toString(Qt::ISODate) + QStringLiteral(" · ") + name;
}

bool WorkPhotosModel::assign(const QString &path, double workId, const QString &pointId)
{
    // An empty point ID is refused before the visits are asked.
    return !pointId.isEmpty() && m_library.visits().assign(path, LandmarkKey{qint64(workId), pointId});
}

bool WorkPhotosModel::unassign(const QString &path)
{
    // No landmark in place of a key is what marks the photo as unmatched.
    return m_library.visits().assign(path, std::nullopt);
}
