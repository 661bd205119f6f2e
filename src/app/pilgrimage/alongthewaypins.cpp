/*
 * Serves landmarks found along a walk to QML as a list, keyed by work and landmark ID. The rows
 * arrive whole through setLandmarks, and the keyed base class holds them; data then reads single
 * fields by the role names that roleNames publishes.
 */
#include "pilgrimage/alongthewaypins.h"

AlongTheWayPins::AlongTheWayPins(QObject *parent) : KeyedListModel(parent)
{
    // The count property reads rowCount but has its own notify signal, so each way the number of
    // rows can change is forwarded to it.
    connect(this, &QAbstractItemModel::rowsInserted, this, &AlongTheWayPins::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &AlongTheWayPins::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &AlongTheWayPins::countChanged);
}

void AlongTheWayPins::setLandmarks(QList<AlongTheWayLandmark> landmarks)
{
    setRows(std::move(landmarks));
}

QVariant AlongTheWayPins::data(const QModelIndex &index, int role) const
{
    const AlongTheWayLandmark *landmark = rowAt(index);
    // An index without a landmark gives an invalid QVariant.
    if (!landmark)
        return {};
    switch (role) {
    case LatitudeRole: return landmark->coordinate.latitude;
    case LongitudeRole: return landmark->coordinate.longitude;
    case NameRole: return landmark->name + u" · "_qs + landmark->workTitle;
    case LandmarkNameRole: return landmark->name;
    // A number QML reads without loss: work IDs stay far below 2^53.
    case WorkIdRole: return double(landmark->workId);
    // Unique only within its work, so find needs the work ID too.
    case PointIdRole: return landmark->pointId;
    case WorkTitleRole: return landmark->workTitle;
    default: return {};
    }
}

QHash<int, QByteArray> AlongTheWayPins::roleNames() const
{
    return {{LatitudeRole, "latitude"},   {LongitudeRole, "longitude"}, {NameRole, "name"},
            {LandmarkNameRole, "landmarkName"}, {WorkIdRole, "workId"}, {PointIdRole, "pointId"},
            {WorkTitleRole, "workTitle"}};
}
