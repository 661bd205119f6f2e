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

QSet<QString> repeatedTitles(const QList<AnitabiIndexEntry> &works)
{
    QSet<QString> seen;
    QSet<QString> repeated;
    for (const AnitabiIndexEntry &e : works) {
        if (seen.contains(e.title))
            repeated.insert(e.title);
        seen.insert(e.title);
    }
    return repeated;
}
}

void WorkListModel::setWorks(const QList<AnitabiIndexEntry> &works, std::optional<qint64> selected,
                             const QSet<qint64> &needNetwork)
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
        m_repeatedTitles = repeatedTitles(works);
        m_needNetwork = needNetwork;
        endResetModel();
        emit selectedRowChanged();
        return;
    }
    insertNew(works);
    // Every row as shown before, then the new state at once, so that views
    // reading on a change already see all of it.
    QList<QString> linesBefore;
    for (qsizetype row = 0; row < m_works.size(); ++row)
        linesBefore.append(regionLine(row));
    const QList<AnitabiIndexEntry> before = std::exchange(m_works, works);
    const std::optional<qint64> selectedBefore = std::exchange(m_selected, selected);
    m_repeatedTitles = repeatedTitles(works);
    m_needNetwork = needNetwork;
    for (qsizetype row = 0; row < m_works.size(); ++row) {
        QList<int> roles;
        if (before[row].title != works[row].title)
            roles.append(TitleRole);
        if (linesBefore[row] != regionLine(row))
            roles.append(RegionRole);
        const qint64 id = m_works[row].id;
        if ((selectedBefore == id) != (selected == id))
            roles.append(SelectedRole);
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

QString WorkListModel::regionLine(qsizetype row) const
{
    const AnitabiIndexEntry &e = m_works[row];
    // "需联网" first, where a wrapped line does not split it.
    QStringList parts;
    if (m_needNetwork.contains(e.id))
        parts.append(u"需联网"_qs);
    if (!e.region.isEmpty())
        parts.append(e.region);
    if (m_repeatedTitles.contains(e.title))
        parts.append(u"Bangumi #"_qs + QString::number(e.id));
    return parts.join(u" · "_qs);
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
        return regionLine(index.row());
    case SelectedRole:
        return isSelected(index.row());
    }
    return {};
}

QHash<int, QByteArray> WorkListModel::roleNames() const
{
    return {{WorkIdRole, "workId"}, {TitleRole, "title"}, {RegionRole, "region"}, {SelectedRole, "selected"}};
}
