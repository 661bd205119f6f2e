#pragma once
#include "pilgrimage/planlegestimates.h"
#include "plans/pilgrimageitineraries.h"
#include "plans/pilgrimagestop.h"
#include "platform/canceltoken.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <variant>

class WalkingRoutes;
struct Endpoints;
struct PlanOutline;

// A work's walking plan as rows: one per stop, each carrying the leg to the
// next stop and what its estimate says (the estimates themselves live in
// `estimates`), and its pin on the map (`label`, `pinName`). The store's
// changes reach the rows as single inserts, removals and moves. Also the plan
// as a whole: its walked paths for the map, its order for the shortest walk,
// and the last removal or ordering while it can be undone.
class PilgrimageItineraryModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double workId READ workIdValue WRITE setWorkId NOTIFY planChanged)
    // The work's title, for what is exported.
    Q_PROPERTY(QString workTitle READ workTitle WRITE setWorkTitle NOTIFY workTitleChanged)
    Q_PROPERTY(int stopCount READ stopCount NOTIFY planChanged)
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailedChanged)
    // The walked path of each leg with an estimate: lists of {latitude, longitude}.
    Q_PROPERTY(QVariantList paths READ paths NOTIFY pathsChanged)
    Q_PROPERTY(PlanLegEstimates *estimates READ estimates CONSTANT)
    // "按最短步行排序": offered from three stops on; "终点也保持不变" keeps the last.
    Q_PROPERTY(bool canSort READ canSort NOTIFY planChanged)
    Q_PROPERTY(bool keepLastStop READ keepLastStop WRITE setKeepLastStop NOTIFY keepLastStopChanged)
    Q_PROPERTY(bool sorting READ sorting NOTIFY sortChanged)
    // Which costs the last ordering used, and what it saved.
    Q_PROPERTY(QString sortNote READ sortNote NOTIFY sortChanged)
    // What the undo bar offers to undo now ("已从路线移除 …"), and its button;
    // empty when nothing or once the bar is dismissed.
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoChanged)
    Q_PROPERTY(QString undoLabel READ undoLabel NOTIFY undoChanged)
    // The last ordering can be undone: from its end until the plan changes
    // again, the bar's time over or not ("撤销排序" in the heading).
    Q_PROPERTY(bool canUndoOrder READ canUndoOrder NOTIFY undoChanged)

public:
    enum Role {
        StopIdRole = Qt::UserRole + 1, NameRole, NumberRole, IsFirstRole, IsLastRole, LatitudeRole,
        LongitudeRole, HasLegRole, LegSamePlaceRole, LegMapsUrlRole, LegMapsLabelRole, LegOsmUrlRole,
        LegOsmLabelRole, LegStateRole, LegTextRole, LegReasonRole, LabelRole, PinNameRole,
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
    const QList<PilgrimageStop> &stops() const { return m_stops; }
    QVariantList paths() const;
    PlanLegEstimates *estimates() { return &m_estimates; }
    bool canSort() const { return m_stops.size() >= 3; }
    bool keepLastStop() const { return m_keepLastStop; }
    void setKeepLastStop(bool keep);
    bool sorting() const { return m_sorting; }
    QString sortNote() const { return m_sortNote; }
    QString undoText() const;
    QString undoLabel() const;
    bool canUndoOrder() const { return std::holds_alternative<OrderUndo>(m_undo); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What is known of the plan now, for export.
    PlanOutline outline() const;

    // The stop at `from` (a place in the stored plan) to `to`, in one change:
    // the row buttons, Alt+↑/↓ and a drag's drop.
    Q_INVOKABLE void reorder(int from, int to);
    // While a row is dragged: the rows show it at `to`; nothing is stored
    // until reorder(), and cancelMove() shows the stored order again.
    Q_INVOKABLE void previewMove(int from, int to);
    Q_INVOKABLE void cancelMove();
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void undo();
    // The bar's time is over: a removal can no longer be undone, an ordering
    // still can from the heading.
    Q_INVOKABLE void dismissUndo();
    // "估算步行时间" and "重试估算": a new request for the leg after `row`.
    Q_INVOKABLE void estimate(int row);
    Q_INVOKABLE void cancelEstimate(int row);
    // Asks the routing service for the walking times between every two stops
    // once, then stores the plan in the order of its shortest walk.
    Q_INVOKABLE void sortByWalk();
    Q_INVOKABLE void dismissSaveFailure();

signals:
    void planChanged();
    void pathsChanged();
    void saveFailedChanged();
    void undoChanged();
    void sortChanged();
    void keepLastStopChanged();
    void workTitleChanged();

private:
    // The order before an ordering, as stop IDs.
    struct OrderUndo {
        QStringList stopIDs;
    };

    void reload();
    // Row signals for the step from the shown stops to `stops`.
    void showStops(const QList<PilgrimageStop> &stops);
    std::optional<PilgrimageLeg> legAt(int row) const;
    void legChanged(const PilgrimageLeg &leg);
    void setUndo(std::variant<std::monostate, PilgrimageRemoval, OrderUndo> undo);
    void setSortNote(const QString &note, const QStringList &order);
    QCoro::Task<> sort(CancelToken token, QList<PilgrimageStop> stops, bool keepLast);

    PilgrimageItineraries &m_plans;
    WalkingRoutes &m_routes;
    const Endpoints &m_hosts;
    qint64 m_workId = 0;
    QString m_workTitle;
    QList<PilgrimageStop> m_stops;
    PlanLegEstimates m_estimates;
    std::variant<std::monostate, PilgrimageRemoval, OrderUndo> m_undo;
    bool m_undoBarShown = false;
    bool m_keepLastStop = false;
    bool m_sorting = false;
    QString m_sortNote;
    QStringList m_sortedOrder; // the order the note speaks of
    ViewTask m_sortTask;
};
