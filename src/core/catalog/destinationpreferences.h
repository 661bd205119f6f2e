#pragma once
#include "catalog/kelvocity.h"

class KeyValueStore;

// The last chosen destination, kept under "kelvo.lastDestination.v1".
class DestinationPreferences {
public:
    explicit DestinationPreferences(KeyValueStore &store) : m_store(store) {}

    static inline const QString key = QStringLiteral("kelvo.lastDestination.v1");

    // The catalog's own record when the stored ID is a catalog city; else the
    // stored searched city when it is sound; else absent.
    std::optional<KelvoCity> restore(const QList<KelvoCity> &cities) const;
    // False when it could not be saved.
    bool save(const KelvoCity &city);

    // "geo-" followed by a decimal number of at least 1.
    static bool isSearchedCityId(const QString &id);

private:
    KeyValueStore &m_store;
};
