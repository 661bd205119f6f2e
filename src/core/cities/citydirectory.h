#pragma once
#include "catalog/kelvocity.h"
#include "cities/packedarray.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <array>
#include <memory>
#include <string>
#include <string_view>

class QFile;
class Resources;

// The packaged directory of the world's cities, searched locally by every name
// it lists in any script and ranked exact, prefix, contains. Lines are
// "ID<TAB>name<TAB>CC<TAB>lat<TAB>lon<TAB>alt1|alt2|…", most important first.
// Immutable once built; shared() is safe from any thread.
class CityDirectory {
public:
    struct Place {
        QString id; // "geo-" + the file's ID
        QString name;
        QString countryCode;
        double latitude = 0;
        double longitude = 0;

        // The entry as a destination, shown under `label` when it is written in
        // Chinese characters.
        KelvoCity city(const QString &label) const;
    };
    struct Name {
        QString label;
        QString searchKey;
        friend bool operator==(const Name &, const Name &) = default;
    };

    static constexpr int matchLimit = 15;

    // Empty: every search finds nothing.
    CityDirectory();
    // Malformed lines are skipped one by one.
    static CityDirectory parse(const QByteArray &tsv);
    // The directory file of `resources`; empty when it is missing or unreadable.
    // Its search index is read in place from the packaged "cities-geonames-index.bin"
    // when that was made from the same file, else built here.
    static CityDirectory load(const Resources &resources);
    // The search index as bytes, to be packaged beside the file it was built from.
    QByteArray index() const;
    // The directory of `tsv` with the index of `index()`; nullopt when that index
    // does not fit the file or is damaged.
    static std::optional<CityDirectory> withIndex(const QByteArray &tsv, const QByteArray &index);
    // The packaged directory, read on first use; concurrent first uses wait for the one load.
    static const CityDirectory &shared();
    // Starts loading shared() on a worker thread so the first search finds it ready.
    static void preload();

    qsizetype size() const { return qsizetype(m_recordStart.size()) - 1; }
    Place place(qsizetype index) const;
    // The standard name, then the alternate names in file order, with their keys.
    QList<Name> names(qsizetype index) const;

    // At most 15 cities: exact, then prefix, then contains matches, each in file
    // order; places that are the same as one of `excluding` are left out.
    QList<KelvoCity> matches(const QString &query, const QList<KelvoCity> &excluding) const;

private:
    struct Form;
    class PlaceList;
    class Candidates;
    // The ID of `place`; `record` is left at its first name.
    std::string_view id(quint32 place, const char *&record) const;
    // Calls visit(label, key) for the names of `place` in order while it returns true.
    template<typename Visit>
    void forEachName(quint32 place, Visit visit) const;
    struct Built;
    void buildIndex(Built &built);
    // The places with a name holding `term`, in file order.
    PlaceList placesWith(quint64 term) const;

    // The file as given (for the packaged one, its mapping); IDs, labels, country
    // codes and coordinates are read from it, and only when a place is shown.
    QByteArray m_file;
    std::shared_ptr<QFile> m_mapping;
    // What the views below lie in: the index built here, or a packaged one.
    std::shared_ptr<const void> m_indexStorage;
    QByteArray m_indexBytes;
    std::shared_ptr<QFile> m_indexMapping;
    // Per place one record of varints: where its line and ID lie in the file,
    // then per name where its label lies and its key (size, then the bytes).
    std::string_view m_records;
    PackedArray<quint32> m_recordStart; // plus one past the end
    // Places by term: a key's first code point, or a pair of neighbouring code
    // points anywhere in it. Terms sorted; each term's places in file order as
    // varint gaps, read in order while intersecting.
    PackedArray<quint64> m_terms;
    PackedArray<quint32> m_termStart;
    std::string_view m_termPlaces;
};
