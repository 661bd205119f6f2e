/*
 * Keeps the rows of one checklist and a copy of their ticks, and tells the views the smallest
 * change it can. show() takes a new list and either edits the rows through changeInPlace() or
 * resets the model. refresh() compares the copied ticks with the store, which stays the source of
 * truth. m_checked runs parallel to m_items, so the two must grow and shrink together.
 */
#include "packing/packingchecklistmodel.h"

#include <algorithm>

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
    // changeInPlace() edits the rows as it tests them, so it must come last, after the scope is
    // known to match. Rows it keeps still hold their old ticks, hence the refresh().
    if (scope == m_scope && (items == m_items || changeInPlace(items))) {
        refresh();
        return;
    }
    beginResetModel();
    m_items = items;
    m_scope = scope;
    m_checked.clear();
    for (const KelvoPackingItem &item : m_items)
        m_checked.append(isComplete(item.name));
    endResetModel();
}

bool PackingChecklistModel::changeInPlace(const QList<KelvoPackingItem> &items)
{
    QStringList names;
    for (const KelvoPackingItem &item : items) {
        if (names.contains(item.name))
            return false;
        names.append(item.name);
    }
    // The rows that stay must keep their order.
    qsizetype last = -1;
    // With A, B, C shown and C, A wanted, A sets last to 1, B is absent and leaves it, and C at 0
    // falls below it: the order changed.
    for (const KelvoPackingItem &item : m_items) {
        const qsizetype at = names.indexOf(item.name);
        if (at >= 0 && at < last)
            return false;
        last = std::max(last, at);
    }
    // Going backwards keeps the numbers of the rows still to be visited valid after a removal.
    for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
        if (names.contains(m_items[row].name))
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_items.removeAt(row);
        m_checked.removeAt(row);
        endRemoveRows();
    }
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (row < m_items.size() && m_items[row].name == items[row].name) {
            if (m_items[row] != items[row]) {
                m_items[row] = items[row];
                emit dataChanged(index(int(row)), index(int(row)), {DescriptionRole});
            }
            continue;
        }
        // With A, C shown and A, B, C wanted, row 1 holds C, so B goes in before it and C matches
        // at row 2.
        beginInsertRows({}, int(row), int(row));
        m_items.insert(row, items[row]);
        m_checked.insert(row, isComplete(items[row].name));
        endInsertRows();
    }
    return true;
}

void PackingChecklistModel::refresh()
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const bool checked = isComplete(m_items[row].name);
        if (checked == m_checked[row])
            continue;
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
    // Also rejects rows out of range, so both lists can be indexed below.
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
