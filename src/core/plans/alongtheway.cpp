#include "plans/alongtheway.h"

#include <QPointF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr double metersPerDegree = 111'195;

// Metres east and north of `origin`: flat is close enough within a walk.
QPointF local(const Geo::Coordinate &origin, const Geo::Coordinate &c)
{
    return {(c.longitude - origin.longitude) * metersPerDegree * std::cos(origin.latitude * M_PI / 180),
            (c.latitude - origin.latitude) * metersPerDegree};
}

double distanceToSegment(const Geo::Coordinate &point, const Geo::Coordinate &from, const Geo::Coordinate &to)
{
    const QPointF p = local(from, point), b = local(from, to);
    const double length2 = b.x() * b.x() + b.y() * b.y();
    const double t = length2 > 0 ? std::clamp((p.x() * b.x() + p.y() * b.y()) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x() - t * b.x(), p.y() - t * b.y());
}

} // namespace

QString AlongTheWay::text() const
{
    if (landmarks.isEmpty())
        return {};
    return QStringLiteral("沿途还有 %1 部作品的 %2 个取景地").arg(workCount).arg(landmarks.size());
}

AlongTheWay AlongTheWay::find(const LandmarkGrid &grid, qint64 workId, const QList<Geo::Coordinate> &stops,
                              const QList<QList<Geo::Coordinate>> &paths, double meters)
{
    QSet<QPair<qint64, QString>> seen;
    QList<LandmarkGrid::Landmark> found;
    const auto keep = [&](const LandmarkGrid::Landmark &landmark) {
        if (landmark.workId != workId && !seen.contains({landmark.workId, landmark.id})) {
            seen.insert({landmark.workId, landmark.id});
            found.append(landmark);
        }
    };
    for (const Geo::Coordinate &stop : stops)
        for (const LandmarkGrid::Found &near : grid.within(stop, meters))
            keep(near.landmark);
    // Along a path: circles every `step` metres, wide enough to reach every
    // point within `meters` of the line, then the exact distance to the line.
    const double step = meters;
    for (const QList<Geo::Coordinate> &path : paths) {
        for (qsizetype i = 1; i < path.size(); ++i) {
            const Geo::Coordinate from = path[i - 1], to = path[i];
            const QPointF span = local(from, to);
            const int samples = std::max(1, int(std::ceil(std::hypot(span.x(), span.y()) / step)));
            for (int s = 0; s <= samples; ++s) {
                const double t = double(s) / samples;
                const Geo::Coordinate centre{from.latitude + t * (to.latitude - from.latitude),
                                             from.longitude + t * (to.longitude - from.longitude)};
                for (const LandmarkGrid::Found &near : grid.within(centre, std::hypot(meters, step / 2)))
                    if (distanceToSegment(near.landmark.coordinate, from, to) <= meters)
                        keep(near.landmark);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.workId != b.workId ? a.workId < b.workId : a.id < b.id;
    });
    AlongTheWay result{found, 0};
    for (qsizetype i = 0; i < found.size(); ++i)
        result.workCount += i == 0 || found[i].workId != found[i - 1].workId;
    return result;
}
