#include "pilgrimage/worklistmodel.h"

#include <QSet>

namespace {
QList<qint64> idsOf(const QList<AnitabiIndexEntry> &works)
{
    QList<qint64> ids;
    ids.reserve(works.size());
    for (const AnitabiIndexEntry &e : works)
        ids.append(e.id);
    return ids;
}
}

void WorkListModel::setWorks(const QList<AnitabiIndexEntry> &works, std::optional<qint64> selected)
{
    removeMissing(works);
    // The rows that stay must keep their order; a list in another order starts over.
    const QList<qint64> oldIds = idsOf(m_works);
    const QSet<qint64> kept(oldIds.begin(), oldIds.end());
    QList<qint64> keptInNewOrder;
    for (const AnitabiIndexEntry &e : works) {
        if (kept.contains(e.id))
            keptInNewOrder.append(e.id);
    }
    if (keptInNewOrder != oldIds) {
        beginResetModel();
        m_works = works;
        m_selected = selected;
        endResetModel();
        emit selectedRowChanged();
        return;
    }
    insertNew(works);
    const std::optional<qint64> before = m_selected;
    m_selected = selected;
    for (qsizetype row = 0; row < m_works.size(); ++row) {
        QList<int> roles;
        if (m_works[row].title != works[row].title)
            roles.append(TitleRole);
        if (m_works[row].region != works[row].region)
            roles.append(RegionRole);
        const qint64 id = m_works[row].id;
        if ((before == id) != (selected == id))
            roles.append(SelectedRole);
        m_works[row] = works[row];
        if (!roles.isEmpty())
            emit dataChanged(index(int(row)), index(int(row)), roles);
    }
    emit selectedRowChanged();
}

int WorkListModel::selectedRow() const
{
    for (qsizetype row = 0; row < m_works.size(); ++row) {
        if (isSelected(row))
            return int(row);
    }
    return -1;
}

void WorkListModel::removeMissing(const QList<AnitabiIndexEntry> &works)
{
    const QList<qint64> newIds = idsOf(works);
    const QSet<qint64> wanted(newIds.begin(), newIds.end());
    // From the end, so the rows before stay where they are; a run of rows goes at once.
    for (qsizetype last = m_works.size() - 1; last >= 0;) {
        if (wanted.contains(m_works[last].id)) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !wanted.contains(m_works[first - 1].id))
            --first;
        beginRemoveRows({}, int(first), int(last));
        m_works.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void WorkListModel::insertNew(const QList<AnitabiIndexEntry> &works)
{
    // The rows that stay are in `works`' order: what lies between them is new.
    for (qsizetype row = 0; row < works.size();) {
        if (row < m_works.size() && m_works[row].id == works[row].id) {
            ++row;
            continue;
        }
        const qint64 next = row < m_works.size() ? m_works[row].id : -1;
        qsizetype end = row;
        while (end < works.size() && works[end].id != next)
            ++end;
        beginInsertRows({}, int(row), int(end - 1));
        m_works.insert(row, end - row, AnitabiIndexEntry());
        for (qsizetype i = row; i < end; ++i)
            m_works[i] = works[i];
        endInsertRows();
        row = end;
    }
}

int WorkListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_works.size());
}

QVariant WorkListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_works.size())
        return {};
    const AnitabiIndexEntry &e = m_works[index.row()];
    switch (role) {
    case WorkIdRole:
        return double(e.id);
    case TitleRole:
        return e.title;
    case RegionRole:
        return e.region;
    case SelectedRole:
        return isSelected(index.row());
    }
    return {};
}

QHash<int, QByteArray> WorkListModel::roleNames() const
{
    return {{WorkIdRole, "workId"}, {TitleRole, "title"}, {RegionRole, "region"}, {SelectedRole, "selected"}};
}
