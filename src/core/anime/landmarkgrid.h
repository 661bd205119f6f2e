#pragma once
#include "anime/anitabilandmarkpack.h"

#include <QList>

#include <optional>

// Landmarks of any work found by place: cells of a fixed size sorted by row and
// column, so a query looks at the few cells its circle touches. Immutable once
// built; safe from any thread.
class LandmarkGrid {
public:
    using Landmark = AnitabiLandmarkPack::Landmark;
    struct Found {
        Landmark landmark;
        double meters = 0;
        friend bool operator==(const Found &, const Found &) = default;
    };

    // Degrees per cell side: about 550 m north to south.
    static constexpr double cellDegrees = 0.005;

    LandmarkGrid() = default;
    explicit LandmarkGrid(QList<Landmark> landmarks);
    // Every packaged landmark, built on first use (a worker thread may build it
    // first; later callers wait for that one build).
    static const LandmarkGrid &packaged();

    qsizetype size() const { return m_landmarks.size(); }
    // Within `meters` of `centre`, nearest first (equals by work, then landmark).
    QList<Found> within(Geo::Coordinate centre, double meters) const;
    // The nearest within `maxMeters`.
    std::optional<Found> nearest(Geo::Coordinate centre, double maxMeters) const;

private:
    // `take(landmark, meters)` for each landmark within `meters`, in no order.
    template <typename Take>
    void forEachWithin(Geo::Coordinate centre, double meters, Take take) const;

    QList<Landmark> m_landmarks; // by cell
    QList<quint64> m_cells;      // each landmark's cell, sorted
};
