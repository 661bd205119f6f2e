#pragma once
#include "anime/anitabiwork.h"
#include "platform/geo.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class Resources;

// The packaged landmarks of every Anitabi work, read where they lie: a table of
// works sorted by ID, every landmark's coordinate, and per work its documents
// (summary and landmark list, compressed), decoded only when that work is opened.
// Immutable once made; safe from any thread.
class AnitabiLandmarkPack {
public:
    // One landmark with a valid coordinate.
    struct Landmark {
        qint64 workId = 0;
        int pointIndex = 0; // into that work's AnitabiWork::points
        Geo::Coordinate coordinate;
        friend bool operator==(const Landmark &, const Landmark &) = default;
    };

    // The file's layout; the generator writes exactly this.
    static constexpr char magic[8] = {'K', 'L', 'V', 'O', 'A', 'T', 'B', '1'};
    static constexpr qsizetype headerSize = 24;      // magic, works, coordinates, points, date
    static constexpr qsizetype workRecordSize = 32;  // id, first coordinate, count, body, points
    static constexpr qsizetype coordinateSize = 12;  // float lat, float lon, point index
    static constexpr qsizetype bodyLimit = 4 << 20;  // one work's documents, uncompressed

    // Empty: no works.
    AnitabiLandmarkPack() = default;
    // Absent when the bytes are not a whole, consistent pack.
    static std::optional<AnitabiLandmarkPack> fromBytes(QByteArray bytes);
    // The pack of `resources`; empty when missing or broken.
    static AnitabiLandmarkPack load(const Resources &resources);
    // The app's pack, opened on first use (only its tables are checked then).
    static const AnitabiLandmarkPack &shared();

    bool isEmpty() const { return workCount() == 0; }
    qsizetype workCount() const;
    qsizetype coordinateCount() const;
    // Every landmark of every work, with or without a coordinate.
    qint64 pointCount() const;
    // The day the data was taken from Anitabi.
    QDate snapshotDate() const { return m_date; }

    bool contains(qint64 workId) const { return recordOf(workId) >= 0; }
    // Sorted.
    QList<qint64> workIds() const;
    // Landmarks the work holds, as packaged; 0 for an unknown work.
    int pointCount(qint64 workId) const;
    // The work's landmarks with a coordinate, in the work's order.
    QList<Landmark> landmarks(qint64 workId) const;
    // Every landmark with a coordinate, works by ID.
    QList<Landmark> landmarks() const;
    // The same, one at a time, without a list.
    void visitLandmarks(const std::function<void(const Landmark &)> &visit) const;

    // The work as its packaged documents assemble it (source Bundled, fetched
    // on the snapshot's day); absent for an unknown work or a damaged entry.
    std::optional<AnitabiWork> work(qint64 workId, const QString &imageHost) const;

private:
    qsizetype recordOf(qint64 workId) const;
    const uchar *data() const { return reinterpret_cast<const uchar *>(m_bytes.constData()); }
    Landmark landmarkAt(qint64 workId, qsizetype coordinate) const;

    QByteArray m_bytes; // for the packaged file, its mapping
    std::shared_ptr<QFile> m_mapping;
    QDate m_date;
};
