#pragma once
#include "anime/anitabiindexentry.h"

#include <QAbstractListModel>
#include <QSet>
#include <QQmlEngine>

// The works the browser lists, one row per entry, identified by its ID. A new
// list changes only the rows that differ, so the list keeps its scroll
// position and its keyboard focus when a row is picked or results arrive.
// A row's second line is its region, after "需联网" for a work that can be
// opened only online, and before "Bangumi #ID" where another listed work has
// the same title.
class WorkListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    // The selected work's row; -1 when none of the rows is selected.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
public:
    enum Role { WorkIdRole = Qt::UserRole + 1, TitleRole, RegionRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    void setWorks(const QList<AnitabiIndexEntry> &works, std::optional<qint64> selected,
                  const QSet<qint64> &needNetwork = {});
    const QList<AnitabiIndexEntry> &works() const { return m_works; }
    int selectedRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // After every new list: the row may be the same number in another list.
    void selectedRowChanged();

private:
    bool isSelected(qsizetype row) const { return m_selected && m_works[row].id == *m_selected; }
    QString regionLine(qsizetype row) const;
    void removeMissing(const QList<AnitabiIndexEntry> &works);
    void insertNew(const QList<AnitabiIndexEntry> &works);

    QList<AnitabiIndexEntry> m_works;
    std::optional<qint64> m_selected;
    QSet<QString> m_repeatedTitles;
    QSet<qint64> m_needNetwork;
};
