#pragma once
#include "anime/anitabipoint.h"
#include "platform/geo.h"

#include <QList>
#include <optional>

// Which of a work's landmarks its page lists and maps: a search covers every
// landmark; without one, a nearby centre keeps those within 55 km of it. The
// search keys are made once per work, so typing costs no text transforms.
class LandmarkFilter {
public:
    static constexpr double nearbyMeters = 55000;

    LandmarkFilter() = default;
    explicit LandmarkFilter(QList<AnitabiPoint> points);

    const QList<AnitabiPoint> &points() const { return m_points; }
    // Indexes into points() of the landmarks shown, in the work's order.
    // `searchKey` is a SearchText key (empty = no search).
    QList<qsizetype> shown(const QString &searchKey, std::optional<Geo::Coordinate> nearby) const;

private:
    QList<AnitabiPoint> m_points;
    QStringList m_keys; // the name's key and the original name's, apart
};
