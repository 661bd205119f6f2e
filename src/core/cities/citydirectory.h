#pragma once
#include "catalog/kelvocity.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>
#include <vector>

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

    CityDirectory() = default;
    // Malformed lines are skipped one by one.
    static CityDirectory parse(const QByteArray &tsv);
    // The packaged directory, read on first use; concurrent first uses wait for the one load.
    static const CityDirectory &shared();
    // Starts loading shared() on a worker thread so the first search finds it ready.
    static void preload();

    qsizetype size() const { return qsizetype(m_places.size()); }
    const Place &place(qsizetype index) const { return m_places[size_t(index)]; }
    // The standard name, then the alternate names in file order, with their keys.
    QList<Name> names(qsizetype index) const;

    // At most 15 cities: exact, then prefix, then contains matches, each in file
    // order; places that are the same as one of `excluding` are left out.
    QList<KelvoCity> matches(const QString &query, const QList<KelvoCity> &excluding) const;

    // Folded for case, diacritics and width; only letters and numbers are kept.
    // Unlike SearchText::key, Traditional characters stay as they are.
    static QString directoryKey(const QString &text);
    static bool hasIdeographs(const QString &text);
    // User-perceived characters.
    static int characterCount(const QString &text);

    // Whether `candidate` is the same place as the already listed `listed`.
    static bool isSamePlace(const KelvoCity &candidate, const KelvoCity &listed);
    static bool isDuplicate(const KelvoCity &candidate, const QList<KelvoCity> &listed);

private:
    struct QueryKey;
    QString label(quint32 name) const;
    bool equalAt(quint32 name, const QueryKey &key) const;
    bool startsAt(quint32 name, const QueryKey &key) const;
    bool containsAt(quint32 name, const QueryKey &key) const;
    void buildIndex();
    // The names whose key holds the bigram ab, in file order.
    std::span<const quint32> gramNames(char16_t a, char16_t b) const;

    QByteArray m_text; // the file; labels are slices of it
    std::vector<Place> m_places;
    std::vector<quint32> m_firstName; // per place, plus one past the end
    // Per name: label slice, key slice, first two key units, bigram bits.
    std::vector<quint32> m_labelStart;
    std::vector<quint32> m_labelLength;
    std::vector<quint32> m_keyStart; // plus one past the end
    std::vector<quint32> m_head;
    std::vector<quint64> m_grams;
    std::vector<char16_t> m_keys;
    std::vector<quint32> m_placeOf; // per name
    // Names by the first unit of their key, and by every bigram of it, in file order.
    std::vector<quint32> m_unitStart;
    std::vector<quint32> m_unitNames;
    std::vector<quint32> m_gramSlots; // open addressing: bigram (a << 16 | b), 0 = free
    std::vector<quint32> m_gramStart;
    std::vector<quint32> m_gramNames;
};
