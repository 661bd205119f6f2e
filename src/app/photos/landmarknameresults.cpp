/*
 * Exposes the landmarks of a name search to QML as rows with four roles. setLandmarks wraps each
 * hit in a row and hands the whole new list to the keyed base, and data reads a row back through
 * rowAt.
 */
#include "photos/landmarknameresults.h"

LandmarkNameResults::LandmarkNameResults(QObject *parent) : KeyedListModel(parent)
{
    // count reads rowCount, so each signal that can alter the number of rows is relayed as its
    // notification.
    connect(this, &QAbstractItemModel::rowsInserted, this, &LandmarkNameResults::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &LandmarkNameResults::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &LandmarkNameResults::countChanged);
}

void LandmarkNameResults::setLandmarks(const QList<LandmarkNames::Found> &found)
{
    QList<LandmarkNameResult> rows;
    rows.reserve(found.size());
    for (const LandmarkNames::Found &landmark : found)
        rows.append({landmark});
    setRows(std::move(rows));
}

QVariant LandmarkNameResults::data(const QModelIndex &index, int role) const
{
    const LandmarkNameResult *result = rowAt(index);
    // An index without a row gives an empty value instead of a null dereference.
    if (!result)
        return {};
    switch (role) {
    // A number QML reads without loss: work IDs stay far below 2^53.
    case WorkIdRole: return double(result->landmark.workId);
    case PointIdRole: return result->landmark.pointId;
    case NameRole: return result->landmark.name;
    case WorkTitleRole: return result->landmark.workTitle;
    default: return {};
    }
}

QHash<int, QByteArray> LandmarkNameResults::roleNames() const
{
    return {{WorkIdRole, "workId"}, {PointIdRole, "pointId"}, {NameRole, "name"}, {WorkTitleRole, "workTitle"}};
}
