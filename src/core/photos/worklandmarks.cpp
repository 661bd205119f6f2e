/*
 * Keeps only one work's landmarks before the grid is built, so a nearer landmark of another work
 * cannot win the search, and groups photos by the landmark each one counts at.
 */
#include "photos/worklandmarks.h"

namespace {

QList<LandmarkGrid::Landmark> ofWork(qint64 workID, QList<LandmarkGrid::Landmark> landmarks)
{
    landmarks.removeIf([workID](const LandmarkGrid::Landmark &l) { return l.workId != workID; });
    return landmarks;
}

} // namespace

WorkLandmarks::WorkLandmarks(qint64 workID, QList<LandmarkGrid::Landmark> landmarks)
    : m_workID(workID), m_grid(ofWork(workID, std::move(landmarks)))
{
}

std::optional<QString> WorkLandmarks::nearest(Geo::Coordinate place, double radiusMeters) const
{
    const auto found = m_grid.nearest(place, radiusMeters);
    if (!found)
        return std::nullopt;
    return found->landmark.id;
}

QHash<QString, QList<PhotoVisit>> WorkLandmarks::visited(const QList<PhotoVisit> &visits, double radiusMeters) const
{
    QHash<QString, QList<PhotoVisit>> photos;
    for (const PhotoVisit &visit : visits) {
        std::optional<QString> point;
        if (visit.byHand || !visit.position) {
            // A photo whose match was taken away by hand has no landmark here and counts nowhere,
            // even if it was taken right beside one.
            if (visit.landmark && visit.landmark->workID == m_workID)
                point = visit.landmark->pointID;
        } else {
            // The stored landmark is not consulted: a photo 80 m from the nearest landmark counts
            // at a radius of 100 but not at 50.
            point = nearest(*visit.position, radiusMeters);
        }
        if (point)
            photos[*point].append(visit);
    }
    return photos;
}
