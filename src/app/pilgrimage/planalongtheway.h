#pragma once
#include "pilgrimage/alongthewaypins.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class PilgrimageItineraryModel;
class PilgrimageItineraries;
class KeyValueStore;

// "沿途还有": the packaged landmarks of other works within 300 m of a plan's
// stops or walked paths, found off the GUI thread while the switch
// "显示沿途其他作品" is on (off at first; remembered). A found landmark goes
// into its own work's plan on request.
class PlanAlongTheWay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PilgrimageItineraryModel *plan READ plan WRITE setPlan NOTIFY planChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // Found anew as the walk changes; the landmarks found again keep their rows.
    Q_PROPERTY(AlongTheWayPins *pins READ pins CONSTANT)
    // "沿途还有 4 部作品的 12 个取景地"; empty when none or while the switch is off.
    Q_PROPERTY(QString text READ text NOTIFY foundChanged)

public:
    static constexpr QLatin1StringView shownKey{"kelvo.plan.along-the-way"};

    explicit PlanAlongTheWay(QObject *parent = nullptr);

    PilgrimageItineraryModel *plan() const { return m_plan; }
    void setPlan(PilgrimageItineraryModel *plan);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    AlongTheWayPins *pins() { return &m_pins; }
    QString text() const { return m_text; }

    // A landmark is named by its work and its ID, never by its row in `pins`.
    // Whether it is among the found ones now.
    Q_INVOKABLE bool isFound(double workId, const QString &pointId) const;
    // Its scene's thumbnail, from its work's packaged documents (the one thing
    // the pins do not carry); empty when it has none or is not found now.
    Q_INVOKABLE QString still(double workId, const QString &pointId) const;
    // Whether its work's plan holds it.
    Q_INVOKABLE bool inWorkPlan(double workId, const QString &pointId) const;
    // Adds the found landmark to its work's plan; true when that plan holds it
    // then. One no longer found is not added.
    Q_INVOKABLE bool addToWorkPlan(double workId, const QString &pointId);

signals:
    void planChanged();
    void shownChanged();
    void foundChanged();

private:
    void refresh();
    QCoro::Task<> find(CancelToken token);

    KeyValueStore &m_store;
    PilgrimageItineraries &m_plans;
    QPointer<PilgrimageItineraryModel> m_plan;
    bool m_shown = false;
    AlongTheWayPins m_pins{this};
    QString m_text;
    ViewTask m_task;
    int m_round = 0;
};
