#pragma once
#include "components/keyedlistmodel.h"
#include "plans/pilgrimagestop.h"
#include "platform/geo.h"

#include <QQmlEngine>
#include <optional>

// A packaged landmark of another work found along a plan's walk.
struct AlongTheWayLandmark {
    qint64 workId = 0;
    QString pointId; // within its work
    QString name;
    QString workTitle;
    Geo::Coordinate coordinate;
    // The stop it becomes in its work's plan, if it can be one.
    std::optional<PilgrimageStop> stop;

    std::pair<qint64, QString> key() const { return {workId, pointId}; }
    friend bool operator==(const AlongTheWayLandmark &, const AlongTheWayLandmark &) = default;
};

// The landmarks found along the walk, as grey pins and for their card, each
// row named by its work and landmark ID.
class AlongTheWayPins : public KeyedListModel<AlongTheWayLandmark> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PlanAlongTheWay")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        LatitudeRole = Qt::UserRole + 1,
        LongitudeRole,
        NameRole, // the landmark's name and its work's title, for the pin's tip
        LandmarkNameRole,
        WorkIdRole,
        PointIdRole,
        WorkTitleRole
    };

    explicit AlongTheWayPins(QObject *parent = nullptr);

    void setLandmarks(QList<AlongTheWayLandmark> landmarks);
    const AlongTheWayLandmark *find(double workId, const QString &pointId) const
    {
        return KeyedListModel::find({qint64(workId), pointId});
    }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
};
