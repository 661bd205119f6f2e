#include "anime/landmarkgrid.h"
#include "anime/packedtext.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double metersPerDegree = Geo::earthRadiusMeters * M_PI / 180;

qint64 rowOf(double latitude)
{
    return qint64(std::floor((latitude + 90) / LandmarkGrid::cellDegrees));
}

qint64 columnOf(double longitude)
{
    return qint64(std::floor((longitude + 180) / LandmarkGrid::cellDegrees));
}

quint64 cellOf(qint64 row, qint64 column)
{
    return (quint64(row) << 32) | quint64(column);
}

} // namespace

LandmarkGrid::LandmarkGrid(const QList<Landmark> &landmarks)
{
    m_entries.reserve(landmarks.size());
    for (const Landmark &l : landmarks)
        if (Geo::isValid(l.coordinate.latitude, l.coordinate.longitude))
            add(l.workId, l.coordinate, l.id.toUtf8(), l.name.toUtf8());
    sortIntoCells();
}

LandmarkGrid::LandmarkGrid(const AnitabiLandmarkPack &pack)
{
    m_entries.reserve(pack.coordinateCount());
    pack.visitLandmarks([this](qint64 workId, Geo::Coordinate place, QByteArrayView id, QByteArrayView name) {
        add(workId, place, id, name);
    });
    sortIntoCells();
}

const LandmarkGrid &LandmarkGrid::packaged()
{
    static const LandmarkGrid grid(AnitabiLandmarkPack::shared());
    return grid;
}

void LandmarkGrid::add(qint64 workId, Geo::Coordinate coordinate, QByteArrayView id, QByteArrayView name)
{
    const quint32 texts = PackedText::append(m_texts, id);
    PackedText::append(m_texts, name);
    m_entries.append({coordinate, workId, texts});
}

void LandmarkGrid::sortIntoCells()
{
    QList<quint64> cells;
    cells.reserve(m_entries.size());
    for (const Entry &e : std::as_const(m_entries))
        cells.append(cellOf(rowOf(e.coordinate.latitude), columnOf(e.coordinate.longitude)));
    QList<qsizetype> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return cells[a] < cells[b]; });
    QList<Entry> entries;
    entries.reserve(order.size());
    m_cells.reserve(order.size());
    for (const qsizetype i : std::as_const(order)) {
        entries.append(m_entries[i]);
        m_cells.append(cells[i]);
    }
    m_entries = std::move(entries);
    m_texts.squeeze();
}

LandmarkGrid::Landmark LandmarkGrid::landmarkAt(const Entry &entry) const
{
    // Written by add(): both texts are there.
    const PackedText::Span id = *PackedText::at(m_texts, entry.texts);
    const PackedText::Span name = *PackedText::at(m_texts, id.end());
    return {entry.workId, PackedText::text(m_texts, id), PackedText::text(m_texts, name), entry.coordinate};
}

template <typename Take>
void LandmarkGrid::forEachWithin(Geo::Coordinate centre, double meters, Take take) const
{
    if (!Geo::isValid(centre.latitude, centre.longitude) || !(meters >= 0) || m_entries.isEmpty())
        return;
    const double latitudeSpan = meters / metersPerDegree;
    // Near the poles a circle spans every longitude.
    const double cosine = std::cos(std::min(89.0, std::abs(centre.latitude) + latitudeSpan) * M_PI / 180);
    const double longitudeSpan = std::min(180.0, meters / (metersPerDegree * cosine));
    const bool boxedAcross = std::abs(centre.latitude) + latitudeSpan < 89 && longitudeSpan < 180;
    const qint64 firstRow = rowOf(std::max(-90.0, centre.latitude - latitudeSpan));
    const qint64 lastRow = rowOf(std::min(90.0, centre.latitude + latitudeSpan));
    // The longitude range, split where it crosses the antimeridian.
    QList<std::pair<qint64, qint64>> columns;
    const double west = centre.longitude - longitudeSpan, east = centre.longitude + longitudeSpan;
    if (longitudeSpan >= 180) {
        columns.append({0, columnOf(180)});
    } else {
        columns.append({columnOf(std::max(-180.0, west)), columnOf(std::min(180.0, east))});
        if (west < -180)
            columns.append({columnOf(west + 360), columnOf(180)});
        if (east > 180)
            columns.append({0, columnOf(east - 360)});
    }
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (const auto &[first, last] : std::as_const(columns)) {
            auto it = std::lower_bound(m_cells.begin(), m_cells.end(), cellOf(row, first));
            const auto end = std::upper_bound(it, m_cells.end(), cellOf(row, last));
            for (; it != end; ++it) {
                const Entry &e = m_entries[it - m_cells.begin()];
                // The box around the circle first: a cell is far larger than most
                // circles. Its east-west reach holds where the cosine is not clamped.
                const double across = std::abs(e.coordinate.longitude - centre.longitude);
                if (std::abs(e.coordinate.latitude - centre.latitude) > latitudeSpan
                    || (boxedAcross && std::min(across, 360 - across) > longitudeSpan))
                    continue;
                const double d = Geo::distanceMeters(centre.latitude, centre.longitude, e.coordinate.latitude,
                                                     e.coordinate.longitude);
                if (d <= meters)
                    take(e, d);
            }
        }
    }
}

namespace {

bool nearer(const LandmarkGrid::Found &a, const LandmarkGrid::Found &b)
{
    if (a.meters != b.meters)
        return a.meters < b.meters;
    if (a.landmark.workId != b.landmark.workId)
        return a.landmark.workId < b.landmark.workId;
    return a.landmark.id < b.landmark.id;
}

} // namespace

QList<LandmarkGrid::Found> LandmarkGrid::within(Geo::Coordinate centre, double meters) const
{
    QList<Found> out;
    forEachWithin(centre, meters, [&](const Entry &e, double d) { out.append({landmarkAt(e), d}); });
    std::sort(out.begin(), out.end(), nearer);
    return out;
}

std::optional<LandmarkGrid::Found> LandmarkGrid::nearest(Geo::Coordinate centre, double maxMeters) const
{
    std::optional<Found> best;
    forEachWithin(centre, maxMeters, [&](const Entry &e, double d) {
        if (Found found{landmarkAt(e), d}; !best || nearer(found, *best))
            best = std::move(found);
    });
    return best;
}
