#include "cities/citydirectory.h"
#include "platform/resources.h"
#include "text/directorykey.h"
#include "text/searchtext.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentRun>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// ---- search bits ---------------------------------------------------------

quint64 gramBit(char16_t a, char16_t b)
{
    return quint64(1) << ((((quint64(a) << 16) | b) * 0x9E3779B97F4A7C15ull) >> 58);
}
quint64 gramsOf(std::u16string_view key)
{
    quint64 bits = 0;
    for (size_t i = 1; i < key.size(); ++i)
        bits |= gramBit(key[i - 1], key[i]);
    return bits;
}
quint32 gramHash(quint32 gram)
{
    return quint32((quint64(gram) * 0x9E3779B97F4A7C15ull) >> 32);
}

quint32 headOf(std::u16string_view key)
{
    if (key.empty())
        return 0;
    return (quint32(key[0]) << 16) | (key.size() > 1 ? key[1] : 0);
}

// ---- cities --------------------------------------------------------------

QString countryName(const QString &code)
{
    if (code.isEmpty())
        return code;
    thread_local QHash<QString, QString> names;
    const auto it = names.constFind(code);
    if (it != names.constEnd())
        return *it;
    const icu::Locale region("", code.toLatin1().constData());
    icu::UnicodeString display;
    region.getDisplayCountry(icu::Locale("zh_Hans"), display);
    QString name = display.isEmpty()
        ? code
        : QString(reinterpret_cast<const QChar *>(display.getBuffer()), display.length());
    names.insert(code, name);
    return name;
}

std::optional<double> decimal(const char *begin, const char *end)
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

struct CityDirectory::QueryKey {
    std::u16string_view text;
    quint32 head = 0;
    quint32 mask = 0;
    quint64 grams = 0;
};

QString CityDirectory::directoryKey(const QString &text)
{
    return DirectoryKey::of(text);
}

bool CityDirectory::hasIdeographs(const QString &text)
{
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        if (c >= 0x2E80 && u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC))
            return true;
    }
    return false;
}

int CityDirectory::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

CityDirectory CityDirectory::parse(const QByteArray &tsv)
{
    CityDirectory d;
    d.m_text = tsv;
    const char *base = d.m_text.constData();
    const size_t size = size_t(d.m_text.size());
    d.m_places.reserve(size / 120);
    for (auto *v : {&d.m_labelStart, &d.m_labelLength, &d.m_keyStart, &d.m_head})
        v->reserve(size / 16);
    d.m_grams.reserve(size / 16);
    d.m_keys.reserve(size);

    QHash<QByteArray, QString> countryCodes;
    std::u16string scratch;
    std::u16string key;
    auto addName = [&](const char *begin, const char *end) {
        d.m_labelStart.push_back(quint32(begin - base));
        d.m_labelLength.push_back(quint32(end - begin));
        d.m_keyStart.push_back(quint32(d.m_keys.size()));
        key.clear();
        DirectoryKey::ofUtf8(begin, size_t(end - begin), scratch, key);
        d.m_keys.insert(d.m_keys.end(), key.begin(), key.end());
        d.m_head.push_back(headOf(key));
        d.m_grams.push_back(gramsOf(key));
    };

    size_t pos = 0;
    while (pos < size) {
        const char *line = base + pos;
        const auto *newline = static_cast<const char *>(std::memchr(line, '\n', size - pos));
        const char *lineEnd = newline ? newline : base + size;
        pos = size_t(lineEnd - base) + 1;
        if (lineEnd > line && lineEnd[-1] == '\r')
            --lineEnd;
        if (lineEnd == line)
            continue;

        const char *fields[7];
        int count = 0;
        fields[count++] = line;
        for (const char *p = line; p < lineEnd && count < 7; ++p)
            if (*p == '\t')
                fields[count++] = p + 1;
        if (count != 6)
            continue;
        auto fieldEnd = [&](int i) { return i + 1 < 6 ? fields[i + 1] - 1 : lineEnd; };
        const auto latitude = decimal(fields[3], fieldEnd(3));
        const auto longitude = decimal(fields[4], fieldEnd(4));
        if (!latitude || !longitude)
            continue;

        Place place;
        place.id = u"geo-"_qs + QString::fromUtf8(fields[0], fieldEnd(0) - fields[0]);
        place.name = QString::fromUtf8(fields[1], fieldEnd(1) - fields[1]);
        const QByteArray code(fields[2], fieldEnd(2) - fields[2]);
        auto known = countryCodes.constFind(code);
        if (known == countryCodes.constEnd())
            known = countryCodes.insert(code, QString::fromUtf8(code));
        place.countryCode = *known;
        place.latitude = *latitude;
        place.longitude = *longitude;

        d.m_firstName.push_back(quint32(d.m_head.size()));
        addName(fields[1], fieldEnd(1));
        const char *alt = fields[5];
        while (alt <= lineEnd) {
            const auto *bar = static_cast<const char *>(std::memchr(alt, '|', size_t(lineEnd - alt)));
            const char *altEnd = bar ? bar : lineEnd;
            if (altEnd > alt)
                addName(alt, altEnd);
            alt = altEnd + 1;
        }
        d.m_places.push_back(std::move(place));
    }
    d.m_firstName.push_back(quint32(d.m_head.size()));
    d.m_keyStart.push_back(quint32(d.m_keys.size()));
    d.buildIndex();
    return d;
}

void CityDirectory::buildIndex()
{
    const quint32 names = quint32(m_head.size());
    m_placeOf.resize(names);
    for (quint32 p = 0; p + 1 < m_firstName.size(); ++p)
        for (quint32 n = m_firstName[p]; n < m_firstName[p + 1]; ++n)
            m_placeOf[n] = p;

    // Names by their first key unit, in file order.
    m_unitStart.assign(0x10001, 0);
    for (quint32 n = 0; n < names; ++n)
        if (m_keyStart[n + 1] > m_keyStart[n])
            ++m_unitStart[m_keys[m_keyStart[n]] + 1];
    for (size_t u = 1; u < m_unitStart.size(); ++u)
        m_unitStart[u] += m_unitStart[u - 1];
    m_unitNames.resize(m_unitStart.back());
    {
        std::vector<quint32> fill(m_unitStart.begin(), m_unitStart.end() - 1);
        for (quint32 n = 0; n < names; ++n)
            if (m_keyStart[n + 1] > m_keyStart[n])
                m_unitNames[fill[m_keys[m_keyStart[n]]]++] = n;
    }

    // Names by every bigram of their key, each name once per bigram, in file order.
    m_gramSlots.assign(size_t(1) << 18, 0); // grows as needed; the shipped file has ~90,000 bigrams
    quint32 used = 0;
    std::vector<quint32> counts(m_gramSlots.size(), 0);
    std::vector<quint32> lastName(m_gramSlots.size(), ~0u);
    std::vector<quint32> occurrence; // slot per kept bigram, in name order
    occurrence.reserve(m_keys.size());
    auto grow = [&] {
        std::vector<quint32> grown(m_gramSlots.size() * 2, 0);
        std::vector<quint32> grownCounts(grown.size(), 0);
        std::vector<quint32> grownLast(grown.size(), ~0u);
        std::vector<quint32> moved(m_gramSlots.size());
        const quint32 mask = quint32(grown.size() - 1);
        for (size_t i = 0; i < m_gramSlots.size(); ++i) {
            if (!m_gramSlots[i])
                continue;
            quint32 j = gramHash(m_gramSlots[i]) & mask;
            while (grown[j])
                j = (j + 1) & mask;
            grown[j] = m_gramSlots[i];
            grownCounts[j] = counts[i];
            grownLast[j] = lastName[i];
            moved[i] = j;
        }
        for (quint32 &o : occurrence)
            o = moved[o];
        m_gramSlots.swap(grown);
        counts.swap(grownCounts);
        lastName.swap(grownLast);
    };
    std::vector<quint32> occurrenceStart(size_t(names) + 1, 0);
    for (quint32 n = 0; n < names; ++n) {
        occurrenceStart[n] = quint32(occurrence.size());
        for (quint32 i = m_keyStart[n] + 1; i < m_keyStart[n + 1]; ++i) {
            const quint32 gram = (quint32(m_keys[i - 1]) << 16) | m_keys[i];
            if (used * 2 >= m_gramSlots.size())
                grow();
            const quint32 mask = quint32(m_gramSlots.size() - 1);
            quint32 j = gramHash(gram) & mask;
            while (m_gramSlots[j] && m_gramSlots[j] != gram)
                j = (j + 1) & mask;
            if (!m_gramSlots[j]) {
                m_gramSlots[j] = gram;
                ++used;
            }
            if (lastName[j] == n)
                continue;
            lastName[j] = n;
            ++counts[j];
            occurrence.push_back(j);
        }
    }
    occurrenceStart[names] = quint32(occurrence.size());
    m_gramStart.assign(m_gramSlots.size() + 1, 0);
    for (size_t j = 0; j < m_gramSlots.size(); ++j)
        m_gramStart[j + 1] = m_gramStart[j] + counts[j];
    m_gramNames.resize(occurrence.size());
    std::vector<quint32> fill(m_gramStart.begin(), m_gramStart.end() - 1);
    for (quint32 n = 0; n < names; ++n)
        for (quint32 o = occurrenceStart[n]; o < occurrenceStart[n + 1]; ++o)
            m_gramNames[fill[occurrence[o]]++] = n;
}

std::span<const quint32> CityDirectory::gramNames(char16_t a, char16_t b) const
{
    const quint32 gram = (quint32(a) << 16) | b;
    const quint32 mask = quint32(m_gramSlots.size() - 1);
    for (quint32 j = gramHash(gram) & mask; m_gramSlots[j]; j = (j + 1) & mask)
        if (m_gramSlots[j] == gram)
            return {m_gramNames.data() + m_gramStart[j], m_gramStart[j + 1] - m_gramStart[j]};
    return {};
}

const CityDirectory &CityDirectory::shared()
{
    static const CityDirectory directory = [] {
        const auto bytes = Resources::shared().read(u"cities-geonames"_qs, u"tsv"_qs);
        return bytes ? parse(*bytes) : CityDirectory();
    }();
    return directory;
}

void CityDirectory::preload()
{
    (void)QtConcurrent::run([] { shared(); });
}

QString CityDirectory::label(quint32 name) const
{
    return QString::fromUtf8(m_text.constData() + m_labelStart[name], m_labelLength[name]);
}

QList<CityDirectory::Name> CityDirectory::names(qsizetype index) const
{
    QList<Name> out;
    for (quint32 n = m_firstName[size_t(index)]; n < m_firstName[size_t(index) + 1]; ++n) {
        const quint32 start = m_keyStart[n];
        out.append({label(n), QString(reinterpret_cast<const QChar *>(m_keys.data() + start),
                                      m_keyStart[n + 1] - start)});
    }
    return out;
}

bool CityDirectory::equalAt(quint32 name, const QueryKey &key) const
{
    const quint32 start = m_keyStart[name];
    return (m_head[name] & key.mask) == key.head && m_keyStart[name + 1] - start == key.text.size()
        && std::memcmp(m_keys.data() + start, key.text.data(), key.text.size() * 2) == 0;
}

bool CityDirectory::startsAt(quint32 name, const QueryKey &key) const
{
    const quint32 start = m_keyStart[name];
    return (m_head[name] & key.mask) == key.head && m_keyStart[name + 1] - start >= key.text.size()
        && std::memcmp(m_keys.data() + start, key.text.data(), key.text.size() * 2) == 0;
}

bool CityDirectory::containsAt(quint32 name, const QueryKey &key) const
{
    if ((m_grams[name] & key.grams) != key.grams)
        return false;
    const quint32 start = m_keyStart[name];
    const std::u16string_view text(m_keys.data() + start, m_keyStart[name + 1] - start);
    return text.find(key.text) != std::u16string_view::npos;
}

QList<KelvoCity> CityDirectory::matches(const QString &query, const QList<KelvoCity> &excluding) const
{
    const QString key = directoryKey(query);
    if (key.isEmpty())
        return {};
    // As typed, and when written in Chinese characters also Simplified and Traditional.
    QStringList forms{key};
    if (hasIdeographs(key)) {
        const QString simplified = SearchText::key(query);
        if (!simplified.isEmpty()) {
            forms.append(simplified);
            forms.append(SearchText::transform(simplified, "Hans-Hant"));
        }
        forms.removeDuplicates();
        forms.removeAll(QString());
    }
    std::vector<QueryKey> keys;
    for (const QString &form : std::as_const(forms)) {
        QueryKey k;
        k.text = std::u16string_view(reinterpret_cast<const char16_t *>(form.utf16()), size_t(form.size()));
        k.head = headOf(k.text);
        k.mask = k.text.size() > 1 ? 0xFFFFFFFFu : 0xFFFF0000u;
        k.grams = gramsOf(k.text);
        keys.push_back(k);
    }
    const bool containsRank = characterCount(key) >= 2;

    // Per form, the names that can match it, in file order: those holding its
    // rarest bigram, or for a one-unit form those beginning with it.
    std::vector<std::span<const quint32>> lists;
    bool indexed = true;
    for (const QueryKey &k : keys) {
        if (k.text.size() >= 2) {
            std::span<const quint32> rarest = gramNames(k.text[0], k.text[1]);
            for (size_t i = 2; i < k.text.size() && !rarest.empty(); ++i) {
                const auto list = gramNames(k.text[i - 1], k.text[i]);
                if (list.size() < rarest.size())
                    rarest = list;
            }
            lists.push_back(rarest);
        } else if (!containsRank) {
            const char16_t u = k.text[0];
            lists.push_back({m_unitNames.data() + m_unitStart[u], m_unitStart[u + 1] - m_unitStart[u]});
        } else {
            indexed = false; // a one-unit form may lie inside any name
        }
    }

    std::array<QList<KelvoCity>, 3> buckets; // exact, prefix, contains
    auto offer = [&](int rank, quint32 place, quint32 name) {
        QList<KelvoCity> &bucket = buckets[size_t(rank)];
        if (bucket.size() >= matchLimit)
            return;
        KelvoCity city = m_places[place].city(label(name));
        if (!isDuplicate(city, excluding))
            bucket.append(std::move(city));
    };
    auto rankOf = [&](quint32 n) {
        int rank = 3;
        for (const QueryKey &k : keys) {
            if (equalAt(n, k))
                return 0;
            if (rank > 1 && startsAt(n, k))
                rank = 1;
            else if (rank > 2 && containsRank && containsAt(n, k))
                rank = 2;
        }
        return rank;
    };

    if (indexed) {
        std::vector<size_t> at(lists.size(), 0);
        quint32 place = ~0u;
        int best = 3;
        quint32 bestName = 0;
        for (;;) {
            quint32 n = ~0u;
            for (size_t i = 0; i < lists.size(); ++i)
                if (at[i] < lists[i].size())
                    n = std::min(n, lists[i][at[i]]);
            if (n == ~0u)
                break;
            for (size_t i = 0; i < lists.size(); ++i)
                if (at[i] < lists[i].size() && lists[i][at[i]] == n)
                    ++at[i];
            if (m_placeOf[n] != place) {
                if (best < 3)
                    offer(best, place, bestName);
                best = 3;
                if (buckets[0].size() >= matchLimit)
                    break;
                place = m_placeOf[n];
            }
            const int rank = rankOf(n);
            if (rank < best) {
                best = rank;
                bestName = n;
            }
        }
        if (best < 3)
            offer(best, place, bestName);
    } else {
        // Every place in file order, each name checked against every form.
        for (quint32 p = 0; p < m_places.size() && buckets[0].size() < matchLimit; ++p) {
            int best = 3;
            quint32 bestName = 0;
            for (quint32 n = m_firstName[p]; n < m_firstName[p + 1] && best > 0; ++n) {
                const int rank = rankOf(n);
                if (rank < best) {
                    best = rank;
                    bestName = n;
                }
            }
            if (best < 3)
                offer(best, p, bestName);
        }
    }
    QList<KelvoCity> out = buckets[0] + buckets[1] + buckets[2];
    out.resize(std::min<qsizetype>(out.size(), matchLimit));
    return out;
}

KelvoCity CityDirectory::Place::city(const QString &label) const
{
    KelvoCity city;
    city.id = id;
    city.name = hasIdeographs(label) ? label : name;
    city.native = name;
    city.country = countryName(countryCode);
    city.countryCode = countryCode;
    city.lat = latitude;
    city.lon = longitude;
    city.description = u"查看"_qs + city.name + u"附近的公开地点资料。"_qs;
    return city;
}

bool CityDirectory::isSamePlace(const KelvoCity &candidate, const KelvoCity &listed)
{
    if (candidate.id == listed.id)
        return true;
    if (candidate.countryCode != listed.countryCode)
        return false;
    const double d = std::hypot(candidate.lat - listed.lat, candidate.lon - listed.lon);
    if (listed.id.startsWith(u"geo-"))
        return d < 0.03 && SearchText::key(listed.native) == SearchText::key(candidate.native);
    return d < 0.09;
}

bool CityDirectory::isDuplicate(const KelvoCity &candidate, const QList<KelvoCity> &listed)
{
    for (const KelvoCity &city : listed)
        if (isSamePlace(candidate, city))
            return true;
    return false;
}
