#include "anime/pilgrimagedirectory.h"
#include "text/searchtext.h"

#include <QSet>

PilgrimageDirectory::PilgrimageDirectory(State state, const QList<AnitabiIndexEntry> &index,
                                         const Endpoints &hosts, const QStringList *keys)
    : m_state(std::move(state)), m_index(index), m_keys(keys && keys->size() == index.size() ? keys : nullptr),
      m_trimmed(m_state.query.trimmed())
{
    m_queryID = AnitabiIndexEntry::subjectID(m_trimmed, hosts);
    m_unresolvedLink = !m_queryID && m_trimmed.contains(u'.') && m_trimmed.contains(u'/');
    if (!m_queryID && !m_unresolvedLink)
        m_titleKey = SearchText::key(m_trimmed);
}

const QList<AnitabiIndexEntry> &PilgrimageDirectory::directory() const
{
    if (!m_directory)
        m_directory = makeDirectory();
    return *m_directory;
}

QList<AnitabiIndexEntry> PilgrimageDirectory::makeDirectory() const
{
    if (m_queryID) {
        // An ID is looked up only once it is submitted.
        if (m_state.submittedID != m_queryID)
            return {};
        for (const AnitabiIndexEntry &e : m_index) {
            if (e.id == *m_queryID)
                return {e};
        }
        return {{*m_queryID, u"作品 #"_qs + QString::number(*m_queryID), u"按作品编号查询"_qs, {}, {}}};
    }
    if (m_unresolvedLink)
        return {};
    if (!m_titleKey.isEmpty())
        return titleMatches();
    if (!m_state.currentRegionOnly)
        return m_index;
    return regionWorks();
}

QList<AnitabiIndexEntry> PilgrimageDirectory::titleMatches() const
{
    QList<AnitabiIndexEntry> out;
    QSet<qint64> listed;
    const auto matches = [this](qsizetype i) {
        if (m_keys)
            return (*m_keys)[i].contains(m_titleKey);
        const AnitabiIndexEntry &e = m_index[i];
        if (SearchText::matches(e.title, m_titleKey) || SearchText::matches(e.region, m_titleKey))
            return true;
        return std::any_of(e.keywords.begin(), e.keywords.end(),
                           [this](const QString &k) { return SearchText::matches(k, m_titleKey); });
    };
    for (qsizetype i = 0; i < m_index.size(); ++i) {
        if (!listed.contains(m_index[i].id) && matches(i)) {
            out.append(m_index[i]);
            listed.insert(m_index[i].id);
        }
    }
    const TitleSearch &search = m_state.titleSearch;
    if (search.kind == TitleSearch::Loaded && search.query == m_trimmed) {
        for (const AnimeSearch::Result &r : search.results) {
            if (listed.contains(r.id))
                continue;
            listed.insert(r.id);
            const auto indexed = std::find_if(m_index.begin(), m_index.end(),
                                              [&](const AnitabiIndexEntry &e) { return e.id == r.id; });
            if (indexed != m_index.end())
                out.append(*indexed);
            else
                out.append({r.id, r.title, r.originalTitle.value_or(u"Bangumi 作品"_qs), {}, {}});
        }
    }
    return out;
}

bool PilgrimageDirectory::isNearby(const AnitabiIndexEntry &entry) const
{
    return entry.cityIds.contains(m_state.cityId)
        || (m_state.nearbyWorks && m_state.nearbyWorks->contains(entry.id));
}

// The works of the city, those with more landmarks close to it first; equals
// keep the index order.
QList<AnitabiIndexEntry> PilgrimageDirectory::regionWorks() const
{
    QList<AnitabiIndexEntry> out;
    for (const AnitabiIndexEntry &e : m_index) {
        if (isNearby(e))
            out.append(e);
    }
    if (const auto *counts = m_state.nearbyWorks.get()) {
        std::stable_sort(out.begin(), out.end(), [counts](const AnitabiIndexEntry &a, const AnitabiIndexEntry &b) {
            return PilgrimageRegion::comesBefore(counts->value(a.id), counts->value(b.id));
        });
    }
    return out;
}

std::optional<AnitabiIndexEntry> PilgrimageDirectory::selectedWork() const
{
    const QList<AnitabiIndexEntry> &list = directory();
    if (m_state.selectedID) {
        for (const AnitabiIndexEntry &e : list) {
            if (e.id == *m_state.selectedID)
                return e;
        }
    }
    if (m_trimmed.isEmpty() && !list.isEmpty())
        return list.first();
    return std::nullopt;
}
