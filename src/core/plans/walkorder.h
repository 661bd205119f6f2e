#pragma once
#include "platform/geo.h"

#include <QList>

struct WalkTable;

// What walking from one place to another costs, in seconds; row = from,
// column = to. Need not be symmetric.
struct WalkCosts {
    qsizetype size = 0;
    QList<double> seconds; // size * size, finite, at least 0
    // Pairs of different places whose cost is a straight-line guess.
    qsizetype guessedPairs = 0;
    double at(qsizetype from, qsizetype to) const { return seconds[from * size + to]; }

    // Where no walking time is known: great-circle distance with a typical
    // walking detour (a guess that beats a real walk would be favoured), at 4.5 km/h.
    static constexpr double fallbackDetour = 1.4;
    static constexpr double fallbackMetersPerSecond = 4500.0 / 3600.0;
    // The table's times where it has them, else the straight-line guess; no
    // table: the guess throughout.
    static WalkCosts between(const QList<Geo::Coordinate> &places, const WalkTable *table = nullptr);
};

// The order of a day's stops that makes the walk through them shortest: an
// open path from the first stop, optionally ending at the last. Deterministic:
// the same costs give the same order.
namespace WalkOrder {
// Up to this many places the order is exact (dynamic programming over subsets).
inline constexpr qsizetype exactLimit = 12;
// Beyond it, how often the heuristic's walk is shaken and searched again.
inline constexpr int kicks = 150;

// Every place once, 0 first (and size - 1 last when keepLast).
QList<qsizetype> shortest(const WalkCosts &costs, bool keepLast);
// The time of walking the places in `order`.
double length(const WalkCosts &costs, const QList<qsizetype> &order);

// Beyond the exact limit: nearest neighbour from place 0, 2-opt with Or-opt
// until no move makes it shorter, then a few kicks each followed by the same
// search, keeping what is shorter. The parts, for measuring them: nearest
// neighbour, and 2-opt with Or-opt from any order (the first place, and the
// last when keepLast, stay).
QList<qsizetype> nearestNeighbour(const WalkCosts &costs, bool keepLast);
QList<qsizetype> improve(const WalkCosts &costs, QList<qsizetype> order, bool keepLast);
}
