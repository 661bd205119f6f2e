#pragma once
#include <QList>
#include <QString>

class AnitabiLandmarkPack;

// Every packaged landmark's name, searchable across works: the search keys of
// each landmark's names made once from the pack's table (no work decoded), so
// that a search is one pass over plain keys. Immutable once made; safe from any thread.
class LandmarkNames {
public:
    struct Found {
        qint64 workId = 0;
        QString pointId;
        QString name;
        QString workTitle;
        friend bool operator==(const Found &, const Found &) = default;
    };

    LandmarkNames() = default;
    explicit LandmarkNames(const AnitabiLandmarkPack &pack);
    // The app's pack's names, made on first use (a worker thread may make them
    // first; later callers wait for that one).
    static const LandmarkNames &packaged();

    qsizetype size() const { return m_entries.size(); }
    // Landmarks whose name or original name holds the query (as SearchText
    // keys it): those of `firstWork` first, then the others by work ID, each
    // work's in its own order; at most `limit`. None for a query without a key.
    QList<Found> search(const QString &query, qint64 firstWork, qsizetype limit) const;

private:
    struct Entry {
        qint64 workId = 0;
        qsizetype title = 0; // into m_titles
        QString pointId;
        QString name;
        QString keys; // of the name and the original name, apart by U+001F
    };
    QList<Entry> m_entries; // by work ID, each work's in its order
    QStringList m_titles;
};
