#include "components/badgespread.h"

#include <QLineF>

#include <cmath>
#include <numbers>

QList<QPointF> spreadBadges(const QList<QPointF> &points, double diameter, const QRectF &within)
{
    // Room between two badges, so both outlines show.
    const double apart = diameter + 2;
    QList<QPointF> placed;
    placed.reserve(points.size());
    const auto free = [&](QPointF at) {
        for (const QPointF &other : placed)
            if (QLineF(at, other).length() < apart)
                return false;
        return true;
    };
    for (const QPointF &point : points) {
        QPointF chosen = point;
        const bool kept = within.isValid() && within.contains(point);
        // A plan has few stops: rings far enough out for any cluster of them.
        for (int ring = 1; !free(chosen) && ring <= 6; ++ring) {
            const int steps = 8 * ring;
            for (int step = 0; step < steps; ++step) {
                const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * step / steps;
                const QPointF candidate = point + QPointF(std::cos(angle), std::sin(angle)) * apart * ring;
                if (free(candidate) && (!kept || within.contains(candidate))) {
                    chosen = candidate;
                    break;
                }
            }
        }
        placed.append(chosen);
    }
    return placed;
}
