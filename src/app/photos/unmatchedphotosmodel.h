#pragma once
#include "components/keyedlistmodel.h"

#include <QQmlEngine>

// A photo that matches no landmark, named by its path.
struct UnmatchedPhoto {
    QString path;

    const QString &key() const { return path; }
    friend bool operator==(const UnmatchedPhoto &, const UnmatchedPhoto &) = default;
};

// The photos without a landmark, in the order the visits keep them: a photo
// placed by hand leaves its row, and the others keep theirs.
class UnmatchedPhotosModel : public KeyedListModel<UnmatchedPhoto> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by WorkPhotosModel")
public:
    enum Role { PathRole = Qt::UserRole + 1, UrlRole, NameRole };

    using KeyedListModel::KeyedListModel;

    void setPhotos(QList<UnmatchedPhoto> photos) { setRows(std::move(photos)); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
