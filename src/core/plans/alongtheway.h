#pragma once
#include "anime/landmarkgrid.h"
#include "platform/geo.h"

#include <QList>
#include <QString>

// The landmarks of other works that lie near a plan's walk: within `meters` of
// one of its stops or of a walked path. Safe from any thread.
struct AlongTheWay {
    QList<LandmarkGrid::Landmark> landmarks; // each once, by work then landmark ID
    qsizetype workCount = 0;

    // "沿途还有 4 部作品的 12 个取景地"; empty when there are none.
    QString text() const;

    static constexpr double defaultMeters = 300;
    static AlongTheWay find(const LandmarkGrid &grid, qint64 workId, const QList<Geo::Coordinate> &stops,
                            const QList<QList<Geo::Coordinate>> &paths, double meters = defaultMeters);
};
