#pragma once
#include <QHashFunctions>
#include <QString>

// One landmark of one work, by IDs that outlive a new landmark pack.
struct LandmarkKey {
    qint64 workID = 0;
    QString pointID;
    friend bool operator==(const LandmarkKey &, const LandmarkKey &) = default;
};

inline size_t qHash(const LandmarkKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.workID, key.pointID);
}
