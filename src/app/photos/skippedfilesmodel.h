#pragma once
#include "photos/photoimport.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// The files and folders the last import left out, for "查看跳过的文件": grouped
// by their reason, the most common first, each group by path.
class SkippedFilesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PhotoImportModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, FolderRole, ReasonRole, IsFolderRole };

    using QAbstractListModel::QAbstractListModel;

    void reset(QList<SkippedPhoto> skipped);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<SkippedPhoto> m_rows;
    QHash<QString, int> m_perReason;
};
