#pragma once
#include "platform/geo.h"

#include <QList>

#include <optional>

// One landmark of the packaged works with a position: the work, the place of
// the landmark in that work's list, and where it is.
struct PlacedLandmark {
    qint64 workID = 0;
    qsizetype pointIndex = 0;
    Geo::Coordinate coordinate;
    friend bool operator==(const PlacedLandmark &, const PlacedLandmark &) = default;
};

struct LandmarkMatch {
    PlacedLandmark landmark;
    double meters = 0;
    friend bool operator==(const LandmarkMatch &, const LandmarkMatch &) = default;
};

// The landmark nearest to where a photo was taken. Immutable once built, so
// any thread may ask.
class LandmarkMatcher {
public:
    LandmarkMatcher() = default;
    // Landmarks without a valid coordinate are left out.
    explicit LandmarkMatcher(QList<PlacedLandmark> landmarks);

    // The nearest within `maxMeters` (ends included); of equally near ones the
    // first by work and then by place in the work.
    std::optional<LandmarkMatch> nearest(Geo::Coordinate place, double maxMeters) const;
    qsizetype size() const { return m_byLatitude.size(); }

private:
    QList<PlacedLandmark> m_byLatitude; // sorted by latitude
};
