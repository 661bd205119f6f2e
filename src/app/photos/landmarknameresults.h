#pragma once
#include "anime/landmarknames.h"
#include "components/keyedlistmodel.h"

#include <QQmlEngine>

// A landmark found by name, named by its work and landmark ID.
struct LandmarkNameResult {
    LandmarkNames::Found landmark;

    std::pair<qint64, QString> key() const { return {landmark.workId, landmark.pointId}; }
    friend bool operator==(const LandmarkNameResult &, const LandmarkNameResult &) = default;
};

// The landmarks a name search found, best first.
class LandmarkNameResults : public KeyedListModel<LandmarkNameResult> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by LandmarkNameSearch")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { WorkIdRole = Qt::UserRole + 1, PointIdRole, NameRole, WorkTitleRole };

    explicit LandmarkNameResults(QObject *parent = nullptr);

    void setLandmarks(const QList<LandmarkNames::Found> &found);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
};
