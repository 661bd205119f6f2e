/*
 * Lists the landmarks picked by the filter, holding for each row its index in the filter's points
 * and a cached added and visited mark. A changed selection is applied as row removals and
 * insertions where few runs differ, and as a reset otherwise. Changes to the plan or the photos
 * touch only the marks: a refresh asks again for each row and signals those that differ. The three
 * per-row lists must always have the same length and order.
 */
#include "pilgrimage/landmarklistmodel.h"
#include "plans/pilgrimagestop.h"

LandmarkListModel::LandmarkListModel(Added added, QObject *parent)
    : QAbstractListModel(parent), m_added(std::move(added))
{
}

namespace {

// Rows [first, last] of a list, to take out or put in.
struct Span {
    // Both ends are included, as Qt's begin calls expect, so a single row has first equal to last.
    qsizetype first;
    qsizetype last;
};

// Where `from` and `to` (both ascending) differ: the runs of `from` that `to` lacks
// (as rows of `from`) and the runs of `to` that `from` lacks (as rows of `to`).
void differences(const QList<qsizetype> &from, const QList<qsizetype> &to, QList<Span> &removed,
                 QList<Span> &inserted)
{
    // Joins a row to the last span when it follows directly, otherwise starts a new one.
    const auto extend = [](QList<Span> &spans, qsizetype row) {
        if (!spans.isEmpty() && spans.last().last + 1 == row)
            spans.last().last = row;
        else
            spans.append({row, row});
    };
    qsizetype i = 0, j = 0;
    // Walks both lists at once, which works only because they ascend. From {1,2,5} to {2,3,4}, the
    // removed spans are rows 0-0 and 2-2 of the old list and the inserted span is rows 1-2 of the
    // new one. The end checks come first in each condition, so neither list is read past its end.
    while (i < from.size() || j < to.size()) {
        if (j == to.size() || (i < from.size() && from[i] < to[j]))
            extend(removed, i++);
        else if (i == from.size() || to[j] < from[i])
            extend(inserted, j++);
        else
            ++i, ++j;
    }
}

} // namespace

void LandmarkListModel::setPoints(std::shared_ptr<const LandmarkFilter> filter, const QList<qsizetype> &shown)
{
    // Filters are compared by pointer, so this means the same filter object and not merely equal
    // landmarks.
    if (filter == m_filter && shown == m_shown)
        return;
    QList<Span> removed, inserted;
    if (filter == m_filter)
        differences(m_shown, shown, removed, inserted);
    // Rows taken out and put in keep the rows that stay, and the list takes the
    // new rows' items from its pool; a reset makes every row in view anew. Many
    // runs cost more than they save: the map reads its pins again after each.
    constexpr qsizetype mostRuns = 8;
    // Eight runs are still applied row by row; nine reset. With another filter the old indexes
    // refer to other points, so no comparison is possible.
    if (filter != m_filter || removed.size() + inserted.size() > mostRuns) {
        beginResetModel();
        // Filter and indexes are both replaced before the loop below, because point(row) reads
        // through the two of them.
        m_filter = std::move(filter);
        m_shown = shown;
        m_addedState.clear();
        m_addedState.reserve(shown.size());
        m_visitedState.clear();
        m_visitedState.reserve(shown.size());
        for (qsizetype row = 0; row < shown.size(); ++row) {
            m_addedState.append(m_added(point(row).id));
            m_visitedState.append(visited(point(row).id));
        }
        endResetModel();
        return;
    }
    // From the back, because the spans are numbered by the old rows: taking out a later run leaves
    // the numbers of the earlier ones valid.
    for (auto span = removed.crbegin(); span != removed.crend(); ++span) {
        beginRemoveRows({}, int(span->first), int(span->last));
        const qsizetype count = span->last - span->first + 1;
        m_shown.remove(span->first, count);
        m_addedState.remove(span->first, count);
        m_visitedState.remove(span->first, count);
        endRemoveRows();
    }
    // From the front, because these spans are numbered by the new rows: when a run goes in,
    // everything before it is already in its final place.
    for (const Span &span : inserted) {
        beginInsertRows({}, int(span.first), int(span.last));
        // Each run moves the rows after it once, not once per row.
        const qsizetype count = span.last - span.first + 1;
        // The zeros only make room. The loop below writes the real index first, as the marks are
        // looked up through point(row), and all is filled in before endInsertRows lets views read
        // the rows.
        m_shown.insert(span.first, count, 0);
        m_addedState.insert(span.first, count, false);
        m_visitedState.insert(span.first, count, false);
        for (qsizetype row = span.first; row <= span.last; ++row) {
            m_shown[row] = shown[row];
            m_addedState[row] = m_added(point(row).id);
            m_visitedState[row] = visited(point(row).id);
        }
        endInsertRows();
    }
    emit replaced();
}

void LandmarkListModel::refreshAdded()
{
    // The cached mark is what makes the comparison possible; only rows whose mark flipped are
    // announced, and only for that role.
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const bool added = m_added(point(i).id);
        if (added != m_addedState[i]) {
            m_addedState[i] = added;
            emit dataChanged(index(int(i)), index(int(i)), {AddedRole});
        }
    }
}

void LandmarkListModel::setPhotos(WorkPhotosModel *photos)
{
    if (photos == m_photos)
        return;
    // Otherwise the former photos object would go on triggering refreshes here.
    if (m_photos)
        disconnect(m_photos, nullptr, this, nullptr);
    m_photos = photos;
    if (m_photos) {
        connect(m_photos, &WorkPhotosModel::changed, this, &LandmarkListModel::refreshVisited);
        // QPointer is already null when destroyed is emitted, so this refresh turns the visited
        // marks off.
        connect(m_photos, &QObject::destroyed, this, &LandmarkListModel::refreshVisited);
    }
    emit photosChanged();
    // The new object may know other visits, so the marks are compared at once and not at its next
    // change.
    refreshVisited();
}

bool LandmarkListModel::visited(const QString &pointId) const
{
    return m_photos && m_photos->isVisited(pointId);
}

void LandmarkListModel::refreshVisited()
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const bool now = visited(point(i).id);
        if (now != m_visitedState[i]) {
            m_visitedState[i] = now;
            emit dataChanged(index(int(i)), index(int(i)), {VisitedRole});
        }
    }
}

int LandmarkListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant LandmarkListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const AnitabiPoint &p = point(index.row());
    switch (role) {
    case PointIdRole:
        return p.id;
    case NameRole:
        return p.name;
    case SceneLabelRole:
        return p.sceneLabel().value_or(QString());
    case CanAddRole:
        // Worked out on each read, unlike the added and visited marks, since it depends on the
        // landmark alone.
        return itineraryStop(p).has_value();
    case AddedRole:
        // The cached mark, not a fresh question to the plan, so it is as recent as the last
        // refreshAdded or setPoints that loaded the row.
        return m_addedState[index.row()];
    case LatitudeRole:
        // A missing coordinate gives an invalid value instead of 0, which would be a real place on
        // the map.
        return p.latitude ? QVariant(*p.latitude) : QVariant();
    case LongitudeRole:
        return p.longitude ? QVariant(*p.longitude) : QVariant();
    case VisitedRole:
        return m_visitedState[index.row()];
    }
    return {};
}

QHash<int, QByteArray> LandmarkListModel::roleNames() const
{
    return {{PointIdRole, "pointId"}, {NameRole, "name"}, {SceneLabelRole, "sceneLabel"},
            {CanAddRole, "canAdd"}, {AddedRole, "added"}, {LatitudeRole, "latitude"},
            {LongitudeRole, "longitude"}, {VisitedRole, "visited"}};
}
