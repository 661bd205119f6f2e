#pragma once
#include "anime/anitabilandmarkpack.h"

#include <QByteArray>
#include <QList>

#include <optional>

// Landmarks of any work found by place: cells of a fixed size sorted by row and
// column, so a query looks at the few cells its circle touches. Each landmark's
// ID and name are kept packed (UTF-8) and made into texts only for what a query
// finds. Immutable once built; safe from any thread.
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
    // Those with a valid coordinate.
    explicit LandmarkGrid(const QList<Landmark> &landmarks);
    // Every landmark of `pack` with a coordinate.
    explicit LandmarkGrid(const AnitabiLandmarkPack &pack);
    // The app's pack's, built on first use (a worker thread may build it first;
    // later callers wait for that one build).
    static const LandmarkGrid &packaged();

    qsizetype size() const { return m_entries.size(); }
    // Within `meters` of `centre`, nearest first (equals by work, then landmark ID).
    QList<Found> within(Geo::Coordinate centre, double meters) const;
    // The nearest within `maxMeters`.
    std::optional<Found> nearest(Geo::Coordinate centre, double maxMeters) const;

private:
    struct Entry {
        Geo::Coordinate coordinate;
        qint64 workId = 0;
        quint32 texts = 0; // into m_texts: its ID, then its name
    };
    void add(qint64 workId, Geo::Coordinate coordinate, QByteArrayView id, QByteArrayView name);
    void sortIntoCells();
    Landmark landmarkAt(const Entry &entry) const;
    // `take(entry, meters)` for each landmark within `meters`, in no order.
    template <typename Take>
    void forEachWithin(Geo::Coordinate centre, double meters, Take take) const;

    QList<Entry> m_entries; // by cell
    QList<quint64> m_cells; // each landmark's cell, sorted
    QByteArray m_texts;
};
