#pragma once
#include "anime/animesearch.h"
#include "anime/anitabiindexentry.h"
#include "anime/pilgrimageregion.h"

#include <memory>

// Which works the pilgrimage browser lists and which one it selects, from its
// state: the query, the submitted ID, the region flag, the city and the title
// search. A plain value: make one per state and ask it.
class PilgrimageDirectory {
public:
    struct TitleSearch {
        enum Kind { Idle, Searching, Loaded, Failed } kind = Idle;
        QString query; // the trimmed query it was made for (Loaded, Failed)
        QList<AnimeSearch::Result> results;
        friend bool operator==(const TitleSearch &, const TitleSearch &) = default;
    };

    struct State {
        QString query;
        std::optional<qint64> submittedID;
        bool currentRegionOnly = true;
        QString cityId;
        TitleSearch titleSearch;
        std::optional<qint64> selectedID;
        // Works near the city, counted once per city; none: only `cityIds` place a work.
        std::shared_ptr<const PilgrimageRegion::NearbyWorks> nearbyWorks;
        friend bool operator==(const State &, const State &) = default;
    };

    // `index` (and `keys`, the search keys of its entries, when given) must
    // outlive the value; the packaged index and its keys live for the process.
    explicit PilgrimageDirectory(State state,
                                 const QList<AnitabiIndexEntry> &index = AnitabiIndexEntry::bundled(),
                                 const Endpoints &hosts = Endpoints::defaults(),
                                 const QStringList *keys = nullptr);

    const State &state() const { return m_state; }
    const QString &trimmedQuery() const { return m_trimmed; }
    // The subject ID the query names, if any.
    std::optional<qint64> queryID() const { return m_queryID; }
    // Looks like a link but names no work.
    bool isUnresolvedLink() const { return m_unresolvedLink; }
    // The search key of a title query; empty for IDs, links and key-less text.
    const QString &titleKey() const { return m_titleKey; }

    // Computed once per value.
    const QList<AnitabiIndexEntry> &directory() const;
    std::optional<AnitabiIndexEntry> selectedWork() const;
    // The entry has landmarks near the current city.
    bool isNearby(const AnitabiIndexEntry &entry) const;

private:
    State m_state;
    const QList<AnitabiIndexEntry> &m_index;
    const QStringList *m_keys;
    QString m_trimmed;
    std::optional<qint64> m_queryID;
    bool m_unresolvedLink = false;
    QString m_titleKey;
    mutable std::optional<QList<AnitabiIndexEntry>> m_directory;

    QList<AnitabiIndexEntry> makeDirectory() const;
    QList<AnitabiIndexEntry> titleMatches() const;
    QList<AnitabiIndexEntry> regionWorks() const;
};
