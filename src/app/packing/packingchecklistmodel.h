#pragma once
#include "packing/kelvopacking.h"
#include "packing/packingchecklist.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// One checklist of the packing page. A tick changes its own row only, so the
// delegates (and the keyboard focus on them) survive it; so does another list
// of the same scope whose remaining rows keep their order (the advice's source
// changed): only rows that come or go are inserted or removed. Another scope
// resets the model.
class PackingChecklistModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a list of the packing page")
public:
    enum Role { NameRole = Qt::UserRole + 1, DescriptionRole, CheckedRole };

    PackingChecklistModel(const PackingChecklistStore &store, PackingChecklistCategory category,
                          QObject *parent = nullptr);

    // Resets the model unless the scope is the one shown and the rows can be
    // changed in place; then as refresh().
    void show(const QList<KelvoPackingItem> &items, const PackingChecklistScope &scope);
    // Re-reads the ticks; only rows whose tick changed report it.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Removes and inserts rows to show `items`; false (nothing changed) when
    // the rows that stay would change their order or a name comes twice.
    bool changeInPlace(const QList<KelvoPackingItem> &items);
    bool isComplete(const QString &name) const;

    const PackingChecklistStore &m_store;
    PackingChecklistCategory m_category;
    QList<KelvoPackingItem> m_items;
    QList<bool> m_checked;
    PackingChecklistScope m_scope;
};
