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
// works sorted by ID with their titles, a table naming every landmark (its ID,
// display name, original name and place), and per work its documents (summary
// and landmark list, compressed), decoded only when that work is opened.
// Immutable once made; safe from any thread.
//
// The file, little-endian throughout:
//   header      magic "KLVOATB2"; u32 works, landmarks, landmarks with a place,
//               the snapshot's day (yyyymmdd), bytes of the string table
//   works       per work, by ID: i64 ID; u32 first landmark, landmarks, title
//               (into the strings), documents' offset and length (from the file's start)
//   landmarks   per landmark, each work's in its assembled order: f64 latitude,
//               f64 longitude (both NaN: no place), u32 names (into the strings)
//   strings     texts, each a LEB128 byte length then UTF-8: a work's title; a
//               landmark's ID, display name and original name, one after the other
//               (length 0: no original name)
//   documents   per work, qCompress of {"lite": summary, "detail": landmark list}
// Every offset and length is checked when the pack is opened; IDs and display
// names are never empty.
class AnitabiLandmarkPack {
public:
    // One landmark with a valid coordinate.
    struct Landmark {
        qint64 workId = 0;
        QString id;   // Anitabi's, unique within its work
        QString name; // as the work shows it
        Geo::Coordinate coordinate;
        friend bool operator==(const Landmark &, const Landmark &) = default;
    };
    // One landmark's names, with or without a place.
    struct Names {
        QString id;
        QString name;
        std::optional<QString> originalName;
        friend bool operator==(const Names &, const Names &) = default;
    };

    static constexpr char magic[8] = {'K', 'L', 'V', 'O', 'A', 'T', 'B', '2'};
    static constexpr qsizetype headerSize = 28;
    static constexpr qsizetype workRecordSize = 28;
    static constexpr qsizetype landmarkSize = 20;
    static constexpr qsizetype bodyLimit = 4 << 20; // one work's documents, uncompressed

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
    // The work's display title; empty for an unknown work.
    QString title(qint64 workId) const;
    // Every landmark of the work, in the work's order.
    QList<Names> names(qint64 workId) const;
    // The work's landmarks with a coordinate, in the work's order.
    QList<Landmark> landmarks(qint64 workId) const;
    // Each landmark with a coordinate, works by ID, its ID and display name as
    // the table's UTF-8 (valid while the pack is), so that nothing is decoded.
    void visitLandmarks(const std::function<void(qint64 workId, Geo::Coordinate, QByteArrayView id,
                                                 QByteArrayView name)> &visit) const;

    // The work as its packaged documents assemble it (source Bundled, fetched
    // on the snapshot's day); absent for an unknown work or a damaged entry.
    std::optional<AnitabiWork> work(qint64 workId, const QString &imageHost) const;

private:
    qsizetype recordOf(qint64 workId) const;
    const uchar *data() const { return reinterpret_cast<const uchar *>(m_bytes.constData()); }
    const uchar *row(quint32 landmark) const;
    QByteArrayView strings() const;
    QString text(quint32 offset, quint32 *next = nullptr) const;
    template<typename Visit>
    void visitRows(qint64 workId, Visit visit) const;

    QByteArray m_bytes; // for the packaged file, its mapping
    std::shared_ptr<QFile> m_mapping;
    QDate m_date;
};
