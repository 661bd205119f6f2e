#include "anime/animetitlecatalog.h"
#include "platform/strictjson.h"
#include "platform/resources.h"
#include "text/characters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Keys hold only letters, marks and numbers; this never occurs in one.
constexpr QChar separator = QChar(0x0001);

} // namespace

AnimeTitleCatalog::AnimeTitleCatalog(QList<Entry> entries) : m_entries(std::move(entries))
{
    m_titleLength.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        m_titleLength.append(characterCount(e.title));
        m_ids.insert(e.id);
        for (int k = 0; k < e.keys.size(); ++k) {
            m_keyStart.push_back(int(m_keys.size()));
            m_keyEntry.push_back(i);
            m_keyIsFirst.push_back(k == 0);
            m_keys += e.keys[k];
            m_keys += separator;
            for (const QChar c : e.keys[k])
                ++m_unitCount[c.unicode()];
        }
    }
    m_keyStart.push_back(int(m_keys.size()));
}

std::optional<AnimeTitleCatalog> AnimeTitleCatalog::fromJson(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    StrictJson json;
    const QList<Entry> entries = json.objects<Entry>(
        doc.object(), QLatin1StringView("items"), [](StrictJson &j, const QJsonObject &o) {
            Entry e;
            e.id = j.integer(o, QLatin1StringView("id"));
            e.title = j.text(o, QLatin1StringView("title"));
            e.originalTitle = j.optionalText(o, QLatin1StringView("originalTitle"));
            e.keys = j.texts(o, QLatin1StringView("keys"));
            return e;
        });
    if (!json.ok)
        return std::nullopt;
    // A key holding the separator would break the search; it cannot be a
    // normalised key anyway.
    for (const Entry &e : entries) {
        for (const QString &k : e.keys) {
            if (k.contains(separator))
                return std::nullopt;
        }
    }
    return AnimeTitleCatalog(entries);
}

const AnimeTitleCatalog *AnimeTitleCatalog::shared()
{
    static const std::optional<AnimeTitleCatalog> catalog = [] {
        const auto bytes = Resources::shared().read(u"anime-search-index"_qs, u"json"_qs);
        return bytes ? fromJson(*bytes) : std::nullopt;
    }();
    return catalog ? &*catalog : nullptr;
}

QList<const AnimeTitleCatalog::Entry *> AnimeTitleCatalog::rank(const QString &queryKey, int limit) const
{
    if (queryKey.isEmpty() || queryKey.contains(separator))
        return {};
    // Best score per entry (-1: no match), filled from the hits of one scan.
    std::vector<int> best(m_entries.size(), -1);
    std::vector<int> matched;
    const QStringView keys(m_keys);
    // Find the query's rarest code unit with a vectorised scan, then compare
    // the whole key around it: far fewer candidates than a general substring
    // search over the whole text.
    qsizetype pivot = 0;
    for (qsizetype i = 1; i < queryKey.size(); ++i) {
        if (m_unitCount.value(queryKey[i].unicode()) < m_unitCount.value(queryKey[pivot].unicode()))
            pivot = i;
    }
    const QChar rare = queryKey[pivot];
    qsizetype from = 0;
    qsizetype at = pivot;
    while ((at = keys.indexOf(rare, at)) >= 0) {
        from = at - pivot;
        if (!keys.sliced(from).startsWith(queryKey)) {
            ++at;
            continue;
        }
        const auto key = std::upper_bound(m_keyStart.begin(), m_keyStart.end(), int(from)) - 1;
        const int k = int(key - m_keyStart.begin());
        const int start = *key;
        const int length = *(key + 1) - start - 1;
        int score = from != start ? 4 : (length == queryKey.size() ? 0 : 2);
        if (!m_keyIsFirst[k])
            score += 1;
        const int entry = m_keyEntry[k];
        if (best[entry] < 0)
            matched.push_back(entry);
        if (best[entry] < 0 || score < best[entry])
            best[entry] = score;
        // A later hit in the same key cannot score better: go to the next key.
        at = *(key + 1) + pivot;
    }
    const auto before = [&](int a, int b) {
        if (best[a] != best[b])
            return best[a] < best[b];
        if (m_titleLength[a] != m_titleLength[b])
            return m_titleLength[a] < m_titleLength[b];
        return m_entries[a].id < m_entries[b].id;
    };
    const auto end = matched.size() > size_t(limit) ? matched.begin() + limit : matched.end();
    std::partial_sort(matched.begin(), end, matched.end(), before);
    QList<const Entry *> out;
    for (auto it = matched.begin(); it != end; ++it)
        out.append(&m_entries[*it]);
    return out;
}
