#pragma once
#include "packing/kelvopacking.h"
#include "packing/packingchecklist.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// One checklist of the packing page. A tick changes its own row only, so the
// delegates (and the keyboard focus on them) survive it; another list or scope
// resets the model.
class PackingChecklistModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a list of the packing page")
public:
    enum Role { NameRole = Qt::UserRole + 1, DescriptionRole, CheckedRole };

    PackingChecklistModel(const PackingChecklistStore &store, PackingChecklistCategory category,
                          QObject *parent = nullptr);

    // Resets the model unless the items and scope are the ones shown; else as refresh().
    void show(const QList<KelvoPackingItem> &items, const PackingChecklistScope &scope);
    // Re-reads the ticks; only rows whose tick changed report it.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool isComplete(const QString &name) const;

    const PackingChecklistStore &m_store;
    PackingChecklistCategory m_category;
    QList<KelvoPackingItem> m_items;
    QList<bool> m_checked;
    PackingChecklistScope m_scope;
};
