#pragma once
#include "plans/pilgrimageitineraries.h"
#include "plans/pilgrimagestop.h"
#include "plans/walkingestimate.h"
#include "platform/canceltoken.h"

#include <QAbstractListModel>
#include <QHash>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <unordered_map>

class WalkingRoutes;
struct Endpoints;
struct PlanOutline;

// A work's walking plan as rows: one per stop, each carrying the leg to the
// next stop. A leg's estimate state belongs to the leg value, so a row whose
// pair of stops changes starts afresh while untouched legs keep theirs. Also
// the plan as a whole: its pins and walked paths for the map, the estimate of
// every leg in one go and its total, the last removal for a few seconds, and
// the plan taken along as GPX or text.
class PilgrimageItineraryModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double workId READ workIdValue WRITE setWorkId NOTIFY planChanged)
    // The work's title, for what is exported.
    Q_PROPERTY(QString workTitle READ workTitle WRITE setWorkTitle NOTIFY workTitleChanged)
    Q_PROPERTY(int stopCount READ stopCount NOTIFY planChanged)
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailedChanged)
    // {latitude, longitude, name, label} per stop, the label its number.
    Q_PROPERTY(QVariantList pins READ pins NOTIFY planChanged)
    // The walked path of each leg with an estimate: lists of {latitude, longitude}.
    Q_PROPERTY(QVariantList paths READ paths NOTIFY estimatesChanged)
    // "估算全程": running, its progress, what is known and what is missing.
    Q_PROPERTY(bool estimatingAll READ estimatingAll NOTIFY estimatesChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY estimatesChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY estimatesChanged)
    Q_PROPERTY(QString missingText READ missingText NOTIFY estimatesChanged)
    // The button that asks for every leg without an estimate; empty when there is none.
    Q_PROPERTY(QString estimateAllLabel READ estimateAllLabel NOTIFY estimatesChanged)
    // The name of the stop just removed while its removal can be undone; empty otherwise.
    Q_PROPERTY(QString removedName READ removedName NOTIFY removalChanged)
    // How long a removal can be undone, in milliseconds.
    Q_PROPERTY(int undoTimeout READ undoTimeout WRITE setUndoTimeout NOTIFY undoTimeoutChanged)
    // Where the save dialog first offers to write the GPX file: the user's
    // documents folder (else the home folder), a name after the work.
    Q_PROPERTY(QUrl gpxFolder READ gpxFolder CONSTANT)
    Q_PROPERTY(QUrl gpxFile READ gpxFile NOTIFY workTitleChanged)

public:
    enum class EstimateState { Idle, Loading, Success, Unavailable };
    Q_ENUM(EstimateState)
    enum Role {
        StopIdRole = Qt::UserRole + 1, NameRole, NumberRole, IsFirstRole, IsLastRole, LatitudeRole,
        LongitudeRole, HasLegRole, LegSamePlaceRole, LegMapsUrlRole, LegMapsLabelRole, LegOsmUrlRole,
        LegOsmLabelRole, LegStateRole, LegTextRole,
    };

    explicit PilgrimageItineraryModel(QObject *parent = nullptr);
    PilgrimageItineraryModel(PilgrimageItineraries &plans, WalkingRoutes &routes, const Endpoints &hosts,
                             QObject *parent = nullptr);
    ~PilgrimageItineraryModel() override;

    void classBegin() override {}
    void componentComplete() override { reload(); }

    double workIdValue() const { return double(m_workId); }
    void setWorkId(double id);
    QString workTitle() const { return m_workTitle; }
    void setWorkTitle(const QString &title);
    int stopCount() const { return int(m_stops.size()); }
    QString saveFailure() const;
    QVariantList pins() const;
    QVariantList paths() const;
    bool estimatingAll() const { return !m_batch.isEmpty(); }
    QString progressText() const;
    QString totalText() const;
    QString missingText() const;
    QString estimateAllLabel() const;
    QString removedName() const { return m_removal ? m_removal->stop.name : QString(); }
    int undoTimeout() const { return m_undoTimer.interval(); }
    void setUndoTimeout(int ms);
    QString gpxFileName() const;
    static QUrl gpxFolder();
    QUrl gpxFile() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    EstimateState legState(int row) const;
    // What is known of the plan now, for export.
    PlanOutline outline() const;

    Q_INVOKABLE void moveUp(int row);
    Q_INVOKABLE void moveDown(int row);
    // The stop at `from` to row `to`, in one change.
    Q_INVOKABLE void reorder(int from, int to);
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void undoRemoval();
    Q_INVOKABLE void dismissRemoval();
    // "估算步行时间" and "重试估算": a new request for the leg after `row`.
    Q_INVOKABLE void estimate(int row);
    Q_INVOKABLE void cancelEstimate(int row);
    // Every leg without an estimate, in plan order through the routes' line.
    Q_INVOKABLE void estimateAll();
    Q_INVOKABLE void cancelEstimateAll();
    Q_INVOKABLE void dismissSaveFailure();
    // Writes the plan as GPX to a local file; the message of what went wrong, or empty.
    Q_INVOKABLE QString exportGpx(const QUrl &file) const;
    // The plan as text on the clipboard.
    Q_INVOKABLE void copyPlan() const;

signals:
    void planChanged();
    void saveFailedChanged();
    void estimatesChanged();
    void removalChanged();
    void undoTimeoutChanged();
    void workTitleChanged();

private:
    struct LegRow {
        EstimateState state = EstimateState::Idle;
        std::optional<PilgrimageWalkEstimate> estimate;
        std::optional<QUuid> requestID;
        std::unique_ptr<ViewTask> task = std::make_unique<ViewTask>();
        // The estimate while it stands; the last one stays kept during a new request.
        const PilgrimageWalkEstimate *known() const
        {
            return state == EstimateState::Success && estimate ? &*estimate : nullptr;
        }
    };
    // The legs' states counted, same-place legs left out.
    struct LegCounts {
        QList<PilgrimageWalkEstimate> known;
        int failed = 0;
        int idle = 0;
        int loading = 0;
    };

    void reload();
    // Row signals for the step from the shown stops to `stops`.
    void showStops(const QList<PilgrimageStop> &stops);
    std::optional<PilgrimageLeg> legAt(int row) const;
    LegRow *legRow(int row);
    const LegRow *legRow(int row) const;
    const LegRow *legRow(const PilgrimageLeg &leg) const;
    bool loading(const PilgrimageLeg &leg) const;
    void legRowChanged(const PilgrimageLeg &leg);
    LegCounts legCounts() const;
    void setRemoval(std::optional<PilgrimageRemoval> removal);
    QCoro::Task<> loadEstimate(CancelToken token, PilgrimageLeg leg, QUuid id);

    PilgrimageItineraries &m_plans;
    WalkingRoutes &m_routes;
    const Endpoints &m_hosts;
    qint64 m_workId = 0;
    QString m_workTitle;
    QList<PilgrimageStop> m_stops;
    struct LegHash {
        size_t operator()(const PilgrimageLeg &leg) const { return qHash(leg); }
    };
    std::unordered_map<PilgrimageLeg, LegRow, LegHash> m_legs;
    // The legs "估算全程" asked for, while any of them is still loading.
    QList<PilgrimageLeg> m_batch;
    std::optional<PilgrimageRemoval> m_removal;
    QTimer m_undoTimer;
};
