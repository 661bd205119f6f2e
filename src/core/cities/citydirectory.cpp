#include "cities/citydirectory.h"
#include "cities/sameplace.h"
#include "platform/resources.h"
#include "text/characters.h"
#include "text/countryname.h"
#include "text/directorykey.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// ---- terms ---------------------------------------------------------------

// A key's first code point, or two neighbouring code points of it: 21 bits each.
quint64 firstTerm(char32_t c)
{
    return (quint64(1) << 42) | c;
}
quint64 pairTerm(char32_t a, char32_t b)
{
    return (quint64(a) << 21) | b;
}

// Keys and query forms are well-formed UTF-8.
char32_t nextCodePoint(std::string_view s, size_t &i)
{
    const auto lead = uchar(s[i]);
    const size_t length = std::min<size_t>(lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4, s.size() - i);
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        c = (c << 6) | (uchar(s[i + k]) & 0x3F);
    i += length;
    return c;
}

// The first term of a key, then its pair terms, in order.
template<typename Visit>
void forEachTerm(std::string_view key, Visit visit)
{
    size_t i = 0;
    char32_t previous = 0;
    for (bool first = true; i < key.size(); first = false) {
        const char32_t c = nextCodePoint(key, i);
        visit(first ? firstTerm(c) : pairTerm(previous, c));
        previous = c;
    }
}

// Term → counter, open addressing; term 0 (a pair of two NULs) never occurs.
class TermTable {
public:
    quint32 &operator[](quint64 term)
    {
        if (m_used * 2 >= m_terms.size())
            grow();
        const size_t slot = find(term);
        if (!m_terms[slot]) {
            m_terms[slot] = term;
            ++m_used;
        }
        return m_values[slot];
    }
    std::vector<quint64> terms() const
    {
        std::vector<quint64> out;
        out.reserve(m_used);
        for (quint64 t : m_terms)
            if (t)
                out.push_back(t);
        return out;
    }

private:
    size_t find(quint64 term) const
    {
        const size_t mask = m_terms.size() - 1;
        size_t slot = size_t((term * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (m_terms[slot] && m_terms[slot] != term)
            slot = (slot + 1) & mask;
        return slot;
    }
    void grow()
    {
        std::vector<quint64> terms(std::max<size_t>(m_terms.size() * 2, 1024), 0);
        std::vector<quint32> values(terms.size(), 0);
        terms.swap(m_terms);
        values.swap(m_values);
        for (size_t i = 0; i < terms.size(); ++i) {
            if (terms[i]) {
                const size_t slot = find(terms[i]);
                m_terms[slot] = terms[i];
                m_values[slot] = values[i];
            }
        }
    }
    std::vector<quint64> m_terms;
    std::vector<quint32> m_values;
    size_t m_used = 0;
};

std::optional<double> decimal(const char *begin, const char *end)
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Seven bits a byte, low first; the high bit says another byte follows.
void appendVarint(std::string &out, quint32 value)
{
    for (; value >= 0x80; value >>= 7)
        out.push_back(char(value | 0x80));
    out.push_back(char(value));
}
int varintSize(quint32 value)
{
    int size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}
// Only ever reads what appendVarint wrote.
quint32 readVarint(const char *&p)
{
    quint32 value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = uchar(*p++);
        value |= quint32(byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
}
std::string_view readText(const char *&p)
{
    const quint32 size = readVarint(p);
    const std::string_view text(p, size);
    p += size;
    return text;
}

// 0 exact, 1 prefix, 2 contains (when asked for), 3 no match of any form.
template<typename Forms>
int rankOf(std::string_view key, const Forms &forms, bool containsRank)
{
    int rank = 3;
    for (const auto &f : forms) {
        if (key == f.text)
            return 0;
        if (rank > 1 && key.starts_with(f.text))
            rank = 1;
        else if (rank > 2 && containsRank && key.find(f.text) != std::string_view::npos)
            rank = 2;
    }
    return rank;
}

} // namespace

// The index when built here; the directory's views lie in it.
struct CityDirectory::Built {
    std::string records;
    std::vector<quint32> recordStart{0};
    std::vector<quint64> terms;
    std::vector<quint32> termStart{0};
    std::string termPlaces;
};

namespace {
constexpr quint32 noPlaces[1] = {0};
}

CityDirectory::CityDirectory() : m_recordStart(noPlaces, 1), m_termStart(noPlaces, 1) {}

struct CityDirectory::Form {
    std::string text;
    std::vector<quint64> terms; // first term, then pair terms
};

// One term's places in file order, decoded while walking.
class CityDirectory::PlaceList {
public:
    PlaceList() = default;
    PlaceList(const char *begin, const char *end) : m_next(begin), m_end(end) { advance(); }
    // ~0u past the end.
    quint32 current() const { return m_current; }
    size_t bytesLeft() const { return size_t(m_end - m_next); }
    void advance()
    {
        if (m_next == m_end)
            m_current = ~0u;
        else
            m_current = (m_current == ~0u ? 0 : m_current) + readVarint(m_next);
    }
    void skipTo(quint32 place)
    {
        while (m_current < place)
            advance();
    }

private:
    const char *m_next = nullptr;
    const char *m_end = nullptr;
    quint32 m_current = ~0u;
};

// The places that may match one form, in file order: those in its rarest term's
// list that are also in the lists of its other terms.
class CityDirectory::Candidates {
public:
    explicit Candidates(std::vector<PlaceList> lists) : m_lists(std::move(lists))
    {
        std::ranges::sort(m_lists, {}, &PlaceList::bytesLeft);
        settle();
    }
    quint32 current() const { return m_lists.front().current(); }
    void advance()
    {
        m_lists.front().advance();
        settle();
    }

private:
    void settle()
    {
        PlaceList &lead = m_lists.front();
        for (size_t i = 1; i < m_lists.size() && lead.current() != ~0u;) {
            PlaceList &other = m_lists[i];
            other.skipTo(lead.current());
            if (other.current() == lead.current()) {
                ++i;
            } else {
                lead.skipTo(other.current()); // past the end with `other`
                i = 1;
            }
        }
    }
    std::vector<PlaceList> m_lists;
};

CityDirectory CityDirectory::parse(const QByteArray &tsv)
{
    CityDirectory d;
    const char *base = tsv.constData();
    const size_t size = size_t(tsv.size());
    d.m_file = tsv;
    auto built = std::make_shared<Built>();
    std::string &records = built->records;
    records.reserve(size / 2);

    DirectoryKey::Scratch scratch;
    const char *previousEnd = base;
    // Labels stay in the file: their place, as the distance from the end of the
    // one before and the size.
    auto addName = [&](const char *begin, const char *end) {
        appendVarint(records, quint32(begin - previousEnd));
        appendVarint(records, quint32(end - begin));
        previousEnd = end;
        const size_t keyAt = records.size();
        records.push_back(0);
        DirectoryKey::appendOfUtf8(begin, size_t(end - begin), scratch, records);
        const size_t keySize = records.size() - keyAt - 1;
        if (keySize < 0x80) {
            records[keyAt] = char(keySize);
        } else { // rare: make room for a longer varint
            std::string length;
            appendVarint(length, quint32(keySize));
            records.replace(keyAt, 1, length);
        }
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
        if (!decimal(fields[3], fieldEnd(3)) || !decimal(fields[4], fieldEnd(4)))
            continue;

        appendVarint(records, quint32(line - base));
        appendVarint(records, quint32(fieldEnd(0) - line)); // the ID
        previousEnd = fieldEnd(0);
        addName(fields[1], fieldEnd(1));
        const char *alt = fields[5];
        while (alt <= lineEnd) {
            const auto *bar = static_cast<const char *>(std::memchr(alt, '|', size_t(lineEnd - alt)));
            const char *altEnd = bar ? bar : lineEnd;
            if (altEnd > alt)
                addName(alt, altEnd);
            alt = altEnd + 1;
        }
        built->recordStart.push_back(quint32(records.size()));
    }
    // Reserved for the worst case; the directory stays in memory for good.
    records.shrink_to_fit();
    built->recordStart.shrink_to_fit();
    d.m_records = records;
    d.m_recordStart = PackedArray<quint32>(std::span(built->recordStart));
    d.buildIndex(*built);
    d.m_terms = PackedArray<quint64>(std::span(built->terms));
    d.m_termStart = PackedArray<quint32>(std::span(built->termStart));
    d.m_termPlaces = built->termPlaces;
    d.m_indexStorage = std::move(built);
    return d;
}

std::string_view CityDirectory::id(quint32 place, const char *&record) const
{
    record = m_records.data() + m_recordStart[place];
    const quint32 line = readVarint(record);
    return std::string_view(m_file.constData() + line, readVarint(record));
}

template<typename Visit>
void CityDirectory::forEachName(quint32 place, Visit visit) const
{
    const char *p = nullptr;
    const std::string_view placeId = id(place, p);
    const char *end = m_records.data() + m_recordStart[place + 1];
    const char *previousEnd = placeId.data() + placeId.size();
    while (p < end) {
        const char *labelStart = previousEnd + readVarint(p);
        const std::string_view label(labelStart, readVarint(p));
        previousEnd = labelStart + label.size();
        if (!visit(label, readText(p)))
            return;
    }
}

void CityDirectory::buildIndex(Built &built)
{
    // Every term of a place once, in two passes: size the lists, then fill them.
    std::vector<quint64> terms;
    auto termsOf = [&](quint32 place) {
        terms.clear();
        forEachName(place, [&](std::string_view, std::string_view key) {
            forEachTerm(key, [&](quint64 t) { terms.push_back(t); });
            return true;
        });
        std::ranges::sort(terms);
        terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    };
    const quint32 places = quint32(size());
    // Per term: the bytes of its list, then its position; and the place before.
    TermTable bytes;
    TermTable previous;
    for (quint32 p = 0; p < places; ++p) {
        termsOf(p);
        for (quint64 t : terms) {
            quint32 &last = previous[t];
            bytes[t] += quint32(varintSize(p - last));
            last = p;
        }
    }
    built.terms = bytes.terms();
    std::ranges::sort(built.terms);
    built.termStart.assign(built.terms.size() + 1, 0);
    for (size_t i = 0; i < built.terms.size(); ++i) {
        quint32 &value = bytes[built.terms[i]];
        built.termStart[i + 1] = built.termStart[i] + value;
        value = quint32(i);
    }
    built.termPlaces.resize(built.termStart.back());
    std::vector<quint32> fill(built.termStart.begin(), built.termStart.end() - 1);
    std::vector<quint32> last(built.terms.size(), 0);
    std::string gap;
    for (quint32 p = 0; p < places; ++p) {
        termsOf(p);
        for (quint64 t : terms) {
            const quint32 i = bytes[t];
            gap.clear();
            appendVarint(gap, p - last[i]);
            std::memcpy(built.termPlaces.data() + fill[i], gap.data(), gap.size());
            fill[i] += quint32(gap.size());
            last[i] = p;
        }
    }
}

CityDirectory::PlaceList CityDirectory::placesWith(quint64 term) const
{
    const size_t i = m_terms.lowerBound(term);
    if (i == m_terms.size() || m_terms[i] != term)
        return {};
    return {m_termPlaces.data() + m_termStart[i], m_termPlaces.data() + m_termStart[i + 1]};
}

namespace {

// The packaged index: this header, then the terms, the record starts, the term
// starts (each array 8-byte aligned from the start), the records and the term
// lists. Made by the same build as the code reading it, from the same file.
struct IndexHeader {
    char magic[8];
    quint64 fileSize;
    quint64 records, recordStarts, terms, termStarts, termPlaces;
    quint64 unused;
};
static_assert(sizeof(IndexHeader) == 64);
constexpr char indexMagic[8] = {'K', 'L', 'V', 'O', 'D', 'I', 'X', '1'};

constexpr quint64 aligned(quint64 size)
{
    return (size + 7) & ~quint64(7);
}

// Gives back to the file the pages of `bytes`, a mapped file, read so far: only
// those of places shown or searched later need to come back. Never for memory of
// the heap, whose pages would come back empty.
void release(const char *bytes, size_t size)
{
#ifdef Q_OS_LINUX
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(bytes) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(bytes) + quintptr(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(bytes);
    Q_UNUSED(size);
#endif
}

} // namespace

QByteArray CityDirectory::index() const
{
    IndexHeader header{};
    std::memcpy(header.magic, indexMagic, sizeof indexMagic);
    header.fileSize = quint64(m_file.size());
    header.records = m_records.size();
    header.recordStarts = m_recordStart.size();
    header.terms = m_terms.size();
    header.termStarts = m_termStart.size();
    header.termPlaces = m_termPlaces.size();
    QByteArray out;
    auto append = [&](const void *data, size_t size) {
        out.append(static_cast<const char *>(data), qsizetype(size));
        out.append(QByteArray(qsizetype(aligned(size) - size), '\0'));
    };
    append(&header, sizeof header);
    append(m_terms.bytes(), m_terms.sizeBytes());
    append(m_recordStart.bytes(), m_recordStart.sizeBytes());
    append(m_termStart.bytes(), m_termStart.sizeBytes());
    append(m_records.data(), m_records.size());
    append(m_termPlaces.data(), m_termPlaces.size());
    return out;
}

std::optional<CityDirectory> CityDirectory::withIndex(const QByteArray &tsv, const QByteArray &index)
{
    IndexHeader header;
    if (size_t(index.size()) < sizeof header)
        return std::nullopt;
    std::memcpy(&header, index.constData(), sizeof header);
    constexpr quint64 most = quint64(1) << 32; // every count and offset is 32 bits
    if (std::memcmp(header.magic, indexMagic, sizeof indexMagic) != 0 || header.fileSize != quint64(tsv.size())
        || header.records >= most || header.recordStarts >= most || header.terms >= most
        || header.termStarts != header.terms + 1 || header.recordStarts == 0 || header.termPlaces >= most)
        return std::nullopt;
    const quint64 size = sizeof header + aligned(header.terms * 8) + aligned(header.recordStarts * 4)
                         + aligned(header.termStarts * 4) + aligned(header.records) + aligned(header.termPlaces);
    if (size != quint64(index.size()))
        return std::nullopt;

    const char *at = index.constData() + sizeof header;
    auto array = [&]<typename T>(T, quint64 count) {
        const PackedArray<T> values(at, size_t(count));
        at += aligned(count * sizeof(T));
        return values;
    };
    auto bytes = [&](quint64 count) {
        const std::string_view view(at, size_t(count));
        at += aligned(count);
        return view;
    };
    CityDirectory d;
    d.m_file = tsv;
    d.m_indexBytes = index;
    d.m_terms = array(quint64{}, header.terms);
    d.m_recordStart = array(quint32{}, header.recordStarts);
    d.m_termStart = array(quint32{}, header.termStarts);
    d.m_records = bytes(header.records);
    d.m_termPlaces = bytes(header.termPlaces);
    // Every list lies inside its bytes and every term is found by halving.
    const bool whole = d.m_recordStart.front() == 0 && d.m_recordStart.back() == d.m_records.size()
                       && d.m_termStart.front() == 0 && d.m_termStart.back() == d.m_termPlaces.size()
                       && d.m_recordStart.ascending(false) && d.m_termStart.ascending(false)
                       && d.m_terms.ascending(true);
    if (!whole)
        return std::nullopt;
    return d;
}

CityDirectory CityDirectory::load(const Resources &resources)
{
    const auto file = resources.map(u"cities-geonames"_qs, u"tsv"_qs);
    if (!file)
        return {};
    if (const auto index = resources.map(u"cities-geonames-index"_qs, u"bin"_qs)) {
        if (auto d = withIndex(file->bytes, index->bytes)) {
            d->m_mapping = file->file;
            d->m_indexMapping = index->file;
            // Checking the index read its tables.
            if (d->m_indexMapping)
                release(index->bytes.constData(), size_t(index->bytes.size()));
            return std::move(*d);
        }
    }
    CityDirectory d = parse(file->bytes);
    d.m_mapping = file->file;
    // The parse read every page of a mapped file.
    if (d.m_mapping)
        release(file->bytes.constData(), size_t(file->bytes.size()));
    return d;
}

const CityDirectory &CityDirectory::shared()
{
    static const CityDirectory directory = [] {
        CityDirectory d = load(Resources::shared());
#ifdef __GLIBC__
        // The file and the load's scratch were freed in the middle of the heap,
        // where the allocator keeps them resident; hand those pages back.
        malloc_trim(0);
#endif
        return d;
    }();
    return directory;
}

void CityDirectory::preload()
{
    (void)QtConcurrent::run([] { shared(); });
}

CityDirectory::Place CityDirectory::place(qsizetype index) const
{
    const char *record = nullptr;
    const std::string_view placeId = id(quint32(index), record);
    const char *nameStart = placeId.data() + placeId.size() + readVarint(record);
    const std::string_view name(nameStart, readVarint(record));
    // Country code, latitude and longitude follow the name, each after a tab;
    // the parse found a tab after each of them.
    std::array<std::string_view, 3> fields;
    const char *fieldStart = name.data() + name.size() + 1;
    for (std::string_view &field : fields) {
        const auto *tab = static_cast<const char *>(std::memchr(fieldStart, '\t', size_t(m_file.constEnd() - fieldStart)));
        field = std::string_view(fieldStart, size_t(tab - fieldStart));
        fieldStart = tab + 1;
    }
    auto coordinate = [](std::string_view text) {
        return decimal(text.data(), text.data() + text.size()).value_or(0);
    };
    return {u"geo-"_qs + fromUtf8(placeId), fromUtf8(name), fromUtf8(fields[0]), coordinate(fields[1]),
            coordinate(fields[2])};
}

QList<CityDirectory::Name> CityDirectory::names(qsizetype index) const
{
    QList<Name> out;
    forEachName(quint32(index), [&](std::string_view label, std::string_view key) {
        out.append({fromUtf8(label), fromUtf8(key)});
        return true;
    });
    return out;
}

QList<KelvoCity> CityDirectory::matches(const QString &query, const QList<KelvoCity> &excluding) const
{
    const QStringList texts = DirectoryKey::queryForms(query);
    if (texts.isEmpty())
        return {};
    const bool containsRank = characterCount(texts.first()) >= 2;
    std::vector<Form> forms;
    for (const QString &text : texts) {
        Form f{text.toStdString(), {}};
        forEachTerm(f.text, [&](quint64 t) { f.terms.push_back(t); });
        forms.push_back(std::move(f));
    }

    // Per form, the places that can match it: those with a name holding all its
    // pairs, or for a one-character form those with a name beginning with it.
    std::vector<Candidates> candidates;
    bool indexed = true;
    for (const Form &f : forms) {
        std::vector<PlaceList> lists;
        if (f.terms.size() >= 2) {
            for (size_t i = 1; i < f.terms.size(); ++i)
                lists.push_back(placesWith(f.terms[i]));
        } else if (!containsRank) {
            lists.push_back(placesWith(f.terms.front()));
        } else {
            indexed = false; // a one-character form may lie inside any name
            break;
        }
        candidates.emplace_back(std::move(lists));
    }

    std::array<QList<KelvoCity>, 3> buckets; // exact, prefix, contains
    auto visit = [&](quint32 p) {
        int best = 3;
        std::string_view bestLabel;
        forEachName(p, [&](std::string_view label, std::string_view key) {
            const int rank = rankOf(key, forms, containsRank);
            if (rank < best) {
                best = rank;
                bestLabel = label;
            }
            return best > 0;
        });
        if (best == 3 || buckets[size_t(best)].size() >= matchLimit)
            return;
        KelvoCity city = place(p).city(fromUtf8(bestLabel));
        if (!isDuplicate(city, excluding))
            buckets[size_t(best)].append(std::move(city));
    };

    if (indexed) {
        for (;;) {
            quint32 p = ~0u;
            for (const Candidates &c : candidates)
                p = std::min(p, c.current());
            if (p == ~0u)
                break;
            visit(p);
            if (buckets[0].size() >= matchLimit)
                break;
            for (Candidates &c : candidates)
                if (c.current() == p)
                    c.advance();
        }
    } else {
        for (quint32 p = 0; p < quint32(size()) && buckets[0].size() < matchLimit; ++p)
            visit(p);
    }
    QList<KelvoCity> out = buckets[0] + buckets[1] + buckets[2];
    out.resize(std::min<qsizetype>(out.size(), matchLimit));
    return out;
}

KelvoCity CityDirectory::Place::city(const QString &label) const
{
    KelvoCity city;
    city.id = id;
    city.name = DirectoryKey::hasIdeographs(label) ? label : name;
    city.native = name;
    city.country = CountryName::of(countryCode);
    city.countryCode = countryCode;
    city.lat = latitude;
    city.lon = longitude;
    city.description = u"查看"_qs + city.name + u"附近的公开地点资料。"_qs;
    return city;
}
