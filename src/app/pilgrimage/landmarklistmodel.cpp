#include "pilgrimage/landmarklistmodel.h"
#include "plans/pilgrimagestop.h"

LandmarkListModel::LandmarkListModel(Added added, QObject *parent)
    : QAbstractListModel(parent), m_added(std::move(added))
{
}

void LandmarkListModel::setPoints(std::shared_ptr<const LandmarkFilter> filter, const QList<qsizetype> &shown)
{
    if (filter == m_filter && shown == m_shown)
        return;
    beginResetModel();
    m_filter = std::move(filter);
    m_shown = shown;
    m_points.clear();
    m_points.reserve(shown.size());
    for (const qsizetype i : shown)
        m_points.append(m_filter->points()[i]);
    m_addedState.clear();
    for (const AnitabiPoint &p : m_points)
        m_addedState.append(m_added(p.id));
    endResetModel();
}

void LandmarkListModel::refreshAdded()
{
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const bool added = m_added(m_points[i].id);
        if (added != m_addedState[i]) {
            m_addedState[i] = added;
            emit dataChanged(index(int(i)), index(int(i)), {AddedRole});
        }
    }
}

int LandmarkListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_points.size());
}

QVariant LandmarkListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_points.size())
        return {};
    const AnitabiPoint &p = m_points[index.row()];
    switch (role) {
    case PointIdRole:
        return p.id;
    case NameRole:
        return p.name;
    case SceneLabelRole:
        return p.sceneLabel().value_or(QString());
    case CanAddRole:
        return itineraryStop(p).has_value();
    case AddedRole:
        return m_addedState[index.row()];
    case LatitudeRole:
        return p.latitude ? QVariant(*p.latitude) : QVariant();
    case LongitudeRole:
        return p.longitude ? QVariant(*p.longitude) : QVariant();
    }
    return {};
}

QHash<int, QByteArray> LandmarkListModel::roleNames() const
{
    return {{PointIdRole, "pointId"}, {NameRole, "name"}, {SceneLabelRole, "sceneLabel"},
            {CanAddRole, "canAdd"}, {AddedRole, "added"}, {LatitudeRole, "latitude"},
            {LongitudeRole, "longitude"}};
}
