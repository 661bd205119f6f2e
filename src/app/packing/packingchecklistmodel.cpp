/*
 * Presents packing items and their ticks as a flat list model. The store holds the ticks, and
 * m_checked is a copy with one entry per row of m_items, which data serves and refresh compares
 * with the store. A tick changed in the store therefore reaches the view only once show or refresh
 * runs.
 */
#include "packing/packingchecklistmodel.h"

PackingChecklistModel::PackingChecklistModel(const PackingChecklistStore &store,
                                             PackingChecklistCategory category, QObject *parent)
    : QAbstractListModel(parent), m_store(store), m_category(category)
{
}

bool PackingChecklistModel::isComplete(const QString &name) const
{
    return m_store.isComplete(name, m_category, m_scope);
}

void PackingChecklistModel::show(const QList<KelvoPackingItem> &items, const PackingChecklistScope &scope)
{
    if (items == m_items && scope == m_scope) {
        refresh();
        return;
    }
    beginResetModel();
    m_items = items;
    // Set before the ticks are read below, because isComplete looks them up under m_scope.
    m_scope = scope;
    m_checked.clear();
    for (const KelvoPackingItem &item : m_items)
        m_checked.append(isComplete(item.name));
    endResetModel();
}

void PackingChecklistModel::refresh()
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const bool checked = isComplete(m_items[row].name);
        if (checked == m_checked[row])
            continue;
        // Updated before the signal, since views read data while handling it.
        m_checked[row] = checked;
        const QModelIndex changed = index(int(row));
        emit dataChanged(changed, changed, {CheckedRole});
    }
}

int PackingChecklistModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PackingChecklistModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows out of range, which the indexing below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const KelvoPackingItem &item = m_items[index.row()];
    switch (role) {
    case NameRole:
        return item.name;
    case DescriptionRole:
        return item.description;
    case CheckedRole:
        return m_checked[index.row()];
    default:
        return {};
    }
}

QHash<int, QByteArray> PackingChecklistModel::roleNames() const
{
    return {{NameRole, "name"}, {DescriptionRole, "description"}, {CheckedRole, "checked"}};
}
