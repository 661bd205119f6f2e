#pragma once
#include "plans/pilgrimagestop.h"
#include "plans/walkingestimate.h"
#include "platform/canceltoken.h"

#include <QAbstractListModel>
#include <QHash>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QUuid>

#include <memory>
#include <unordered_map>

class PilgrimageItineraries;
class WalkingRoutes;
struct Endpoints;

// A work's walking plan as rows: one per stop, each carrying the leg to the
// next stop. A leg's estimate state belongs to the leg value, so a row whose
// pair of stops changes starts afresh while untouched legs keep theirs.
class PilgrimageItineraryModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double workId READ workIdValue WRITE setWorkId NOTIFY planChanged)
    Q_PROPERTY(int stopCount READ stopCount NOTIFY planChanged)
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailedChanged)
public:
    enum class EstimateState { Idle, Loading, Success, Unavailable };
    Q_ENUM(EstimateState)
    enum Role {
        StopIdRole = Qt::UserRole + 1, NameRole, NumberRole, IsFirstRole, IsLastRole,
        HasLegRole, LegSamePlaceRole, LegMapsUrlRole, LegMapsLabelRole, LegStateRole, LegTextRole,
    };

    explicit PilgrimageItineraryModel(QObject *parent = nullptr);
    PilgrimageItineraryModel(PilgrimageItineraries &plans, WalkingRoutes &routes, const Endpoints &hosts,
                             QObject *parent = nullptr);
    ~PilgrimageItineraryModel() override;

    void classBegin() override {}
    void componentComplete() override { reload(); }

    double workIdValue() const { return double(m_workId); }
    void setWorkId(double id);
    int stopCount() const { return int(m_stops.size()); }
    QString saveFailure() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    EstimateState legState(int row) const;

    Q_INVOKABLE void moveUp(int row);
    Q_INVOKABLE void moveDown(int row);
    Q_INVOKABLE void remove(int row);
    // "估算步行时间" and "重试估算": a new request for the leg after `row`.
    Q_INVOKABLE void estimate(int row);
    Q_INVOKABLE void cancelEstimate(int row);
    Q_INVOKABLE void dismissSaveFailure();

signals:
    void planChanged();
    void saveFailedChanged();

private:
    struct LegRow {
        EstimateState state = EstimateState::Idle;
        std::optional<PilgrimageWalkEstimate> estimate;
        std::optional<QUuid> requestID;
        std::unique_ptr<ViewTask> task = std::make_unique<ViewTask>();
    };

    void reload();
    std::optional<PilgrimageLeg> legAt(int row) const;
    LegRow *legRow(int row);
    const LegRow *legRow(int row) const;
    void legRowChanged(const PilgrimageLeg &leg);
    QCoro::Task<> loadEstimate(CancelToken token, PilgrimageLeg leg, QUuid id);

    PilgrimageItineraries &m_plans;
    WalkingRoutes &m_routes;
    const Endpoints &m_hosts;
    qint64 m_workId = 0;
    QList<PilgrimageStop> m_stops;
    struct LegHash {
        size_t operator()(const PilgrimageLeg &leg) const { return qHash(leg); }
    };
    std::unordered_map<PilgrimageLeg, LegRow, LegHash> m_legs;
};
