#pragma once
#include "anime/animesearch.h"
#include "anime/anitabiindexentry.h"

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
        friend bool operator==(const State &, const State &) = default;
    };

    // `index` must outlive the value (the packaged index lives for the process).
    explicit PilgrimageDirectory(State state,
                                 const QList<AnitabiIndexEntry> &index = AnitabiIndexEntry::bundled(),
                                 const Endpoints &hosts = Endpoints::defaults());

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

private:
    State m_state;
    const QList<AnitabiIndexEntry> &m_index;
    QString m_trimmed;
    std::optional<qint64> m_queryID;
    bool m_unresolvedLink = false;
    QString m_titleKey;
    mutable std::optional<QList<AnitabiIndexEntry>> m_directory;

    QList<AnitabiIndexEntry> makeDirectory() const;
};
