#pragma once
#include "platform/canceltoken.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

class PilgrimageItineraryModel;
class KeyValueStore;

// "沿途还有": the packaged landmarks of other works within 300 m of a plan's
// stops or walked paths, found off the GUI thread while the switch
// "显示沿途其他作品" is on (off at first; remembered).
class PlanAlongTheWay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PilgrimageItineraryModel *plan READ plan WRITE setPlan NOTIFY planChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // {latitude, longitude, name}: the landmark's name and its work's title.
    Q_PROPERTY(QVariantList pins READ pins NOTIFY foundChanged)
    // "沿途还有 4 部作品的 12 个取景地"; empty when none or while the switch is off.
    Q_PROPERTY(QString text READ text NOTIFY foundChanged)

public:
    static constexpr QLatin1StringView shownKey{"kelvo.plan.along-the-way"};

    explicit PlanAlongTheWay(QObject *parent = nullptr);

    PilgrimageItineraryModel *plan() const { return m_plan; }
    void setPlan(PilgrimageItineraryModel *plan);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QVariantList pins() const { return m_pins; }
    QString text() const { return m_text; }

signals:
    void planChanged();
    void shownChanged();
    void foundChanged();

private:
    void refresh();
    QCoro::Task<> find(CancelToken token);

    KeyValueStore &m_store;
    QPointer<PilgrimageItineraryModel> m_plan;
    bool m_shown = false;
    QVariantList m_pins;
    QString m_text;
    ViewTask m_task;
    int m_round = 0;
};
