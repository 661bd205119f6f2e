#pragma once
#include "anime/landmarkfilter.h"
#include "photos/workphotosmodel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>
#include <functional>
#include <memory>

// The landmarks a work's page lists, and pins on its map (by their latitude and
// longitude, none for a landmark without a coordinate). A new list with the
// same landmarks keeps the rows (and the scroll position); another set of the same
// work takes out and puts in rows, so the rows that stay are kept; a change of
// the plan only updates the rows' "added" state, one of the user's photos their
// "visited" state.
class LandmarkListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    // Whose visits mark the rows visited; none marks none.
    Q_PROPERTY(WorkPhotosModel *photos READ photos WRITE setPhotos NOTIFY photosChanged)
public:
    enum Role {
        PointIdRole = Qt::UserRole + 1,
        NameRole,
        SceneLabelRole,
        CanAddRole,
        AddedRole,
        LatitudeRole,
        LongitudeRole,
        VisitedRole
    };
    // Whether the plan holds a stop with this landmark's ID.
    using Added = std::function<bool(const QString &pointId)>;

    explicit LandmarkListModel(Added added, QObject *parent = nullptr);

    // The landmarks of `filter` at `shown`; a new filter (another work) always resets.
    // Nothing changes (no signal) when they are the ones shown already.
    void setPoints(std::shared_ptr<const LandmarkFilter> filter, const QList<qsizetype> &shown);
    // The landmark of `row`, read from the filter: the rows hold only its place there.
    const AnitabiPoint &point(qsizetype row) const { return m_filter->points()[m_shown[row]]; }
    // The plan changed: refresh the rows whose state differs.
    void refreshAdded();
    WorkPhotosModel *photos() const { return m_photos; }
    void setPhotos(WorkPhotosModel *photos);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Other landmarks took the place of the rows shown, row by row (a reset says so itself).
    void replaced();
    void photosChanged();

private:
    bool visited(const QString &pointId) const;
    void refreshVisited();

    Added m_added;
    QPointer<WorkPhotosModel> m_photos;
    std::shared_ptr<const LandmarkFilter> m_filter;
    QList<qsizetype> m_shown; // per row, its landmark's index in the filter's points
    QList<bool> m_addedState;
    QList<bool> m_visitedState;
};
