#include "anime/landmarknames.h"
#include "anime/anitabilandmarkpack.h"
#include "text/searchtext.h"

LandmarkNames::LandmarkNames(const AnitabiLandmarkPack &pack)
{
    m_entries.reserve(pack.pointCount());
    for (const qint64 workId : pack.workIds()) {
        const qsizetype title = m_titles.size();
        m_titles.append(pack.title(workId));
        for (AnitabiLandmarkPack::Names &point : pack.names(workId)) {
            QString keys = SearchText::key(point.name);
            if (point.originalName)
                keys += u'\x1f' + SearchText::key(*point.originalName);
            m_entries.append({workId, title, std::move(point.id), std::move(point.name), std::move(keys)});
        }
    }
}

const LandmarkNames &LandmarkNames::packaged()
{
    static const LandmarkNames names(AnitabiLandmarkPack::shared());
    return names;
}

QList<LandmarkNames::Found> LandmarkNames::search(const QString &query, qint64 firstWork, qsizetype limit) const
{
    QList<Found> found;
    const QString key = SearchText::key(query);
    if (key.isEmpty() || limit <= 0)
        return found;
    const auto add = [&](const Entry &e) { found.append({e.workId, e.pointId, e.name, m_titles[e.title]}); };
    // The first work's landmarks sit together: found by a binary search.
    const auto first = std::ranges::lower_bound(m_entries, firstWork, {}, &Entry::workId);
    for (auto e = first; e != m_entries.cend() && e->workId == firstWork && found.size() < limit; ++e)
        if (e->keys.contains(key))
            add(*e);
    for (const Entry &e : m_entries) {
        if (found.size() >= limit)
            break;
        if (e.workId != firstWork && e.keys.contains(key))
            add(e);
    }
    return found;
}
