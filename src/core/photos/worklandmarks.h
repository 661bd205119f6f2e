#pragma once
#include "anime/landmarkgrid.h"
#include "photos/photovisit.h"

#include <QHash>
#include <QStringList>

// One work's own landmarks by place, to tell which of them the user's photos
// show. A photo counts at the work's landmark nearest to where it was taken,
// so a place two works share is visited in both, whichever is nearer overall.
// Immutable once made; safe from any thread.
class WorkLandmarks {
public:
    WorkLandmarks() = default;
    // The work's landmarks with a place; landmarks of other works are left out.
    WorkLandmarks(qint64 workID, QList<LandmarkGrid::Landmark> landmarks);

    qint64 workID() const { return m_workID; }

    // The work's landmarks that have a photo, by point ID, each with its photos
    // in the order given: a photo at the nearest landmark within `radiusMeters`;
    // one placed or taken away by hand, or kept without a place, at its own landmark.
    QHash<QString, QList<PhotoVisit>> visited(const QList<PhotoVisit> &visits, double radiusMeters) const;

private:
    std::optional<QString> nearest(Geo::Coordinate place, double radiusMeters) const;

    qint64 m_workID = 0;
    LandmarkGrid m_grid;
};
