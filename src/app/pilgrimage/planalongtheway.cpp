/*
 * Finds landmarks of other works near a plan's stops and walked paths, and offers them as pins
 * with a line of text. Changes of plan, walk or switch end in refresh(), which either clears the
 * results or starts a new round of find(). That coroutine copies the coordinates out of the plan,
 * awaits search() on a worker thread, then sets pins and text together before it signals. still()
 * and addToWorkPlan() look in the current pins first, so they serve only what is found now.
 */
#include "pilgrimage/planalongtheway.h"
#include "pilgrimage/pilgrimageitinerarymodel.h"

#include "anime/anitabilandmarkpack.h"
#include "plans/alongtheway.h"
#include "plans/pilgrimageitineraries.h"
#include "platform/keyvaluestore.h"
#include "platform/workerthread.h"
#include "services/appservices.h"

#include <algorithm>

namespace {

struct Found {
    QList<AlongTheWayLandmark> landmarks;
    QString text;
};

// On a worker thread: the grid is built there on first use. Names, IDs and
// titles are the pack's table's, so no work is decoded.
Found search(qint64 workId, QList<Geo::Coordinate> stops, QList<QList<Geo::Coordinate>> paths)
{
    const AlongTheWay along = AlongTheWay::find(LandmarkGrid::packaged(), workId, stops, paths);
    Found found{{}, along.text()};
    QString title;
    for (qsizetype i = 0; i < along.landmarks.size(); ++i) {
        const LandmarkGrid::Landmark &landmark = along.landmarks[i];
        // The title is looked up again only when the work differs from the one before: for works
        // 7, 7, 9 that is at i = 0 and i = 2.
        if (i == 0 || landmark.workId != along.landmarks[i - 1].workId)
            title = AnitabiLandmarkPack::shared().title(landmark.workId);
        const PilgrimageStop stop{landmark.id, landmark.name, landmark.coordinate.latitude,
                                  landmark.coordinate.longitude};
        // A landmark that makes no valid stop still gets its pin, but carries no stop, and
        // addToWorkPlan() refuses it.
        found.landmarks.append({landmark.workId, landmark.id, landmark.name, title, landmark.coordinate,
                                stop.isValid() ? std::optional(stop) : std::nullopt});
    }
    return found;
}

} // namespace

PlanAlongTheWay::PlanAlongTheWay(QObject *parent)
    : QObject(parent), m_store(AppServices::current().store), m_plans(AppServices::current().itineraries),
      m_shown(m_store.value(QString(shownKey)).toBool(false))
{
}

bool PlanAlongTheWay::isFound(double workId, const QString &pointId) const
{
    return m_pins.find(workId, pointId) != nullptr;
}

QString PlanAlongTheWay::still(double workId, const QString &pointId) const
{
    // Checked before the work is fetched, so a landmark that is not found costs no lookup in the
    // pack.
    if (!m_pins.find(workId, pointId))
        return {};
    const auto work = AnitabiLandmarkPack::shared().work(qint64(workId),
                                                         AppServices::current().endpoints.anitabiImages.host());
    if (!work)
        return {};
    const auto point = std::find_if(work->points.cbegin(), work->points.cend(),
                                    [&](const AnitabiPoint &p) { return p.id == pointId; });
    return point != work->points.cend() && point->imageURL ? point->imageURL->toString() : QString();
}

bool PlanAlongTheWay::inWorkPlan(double workId, const QString &pointId) const
{
    return m_plans.contains(pointId, qint64(workId));
}

bool PlanAlongTheWay::addToWorkPlan(double workId, const QString &pointId)
{
    const AlongTheWayLandmark *landmark = m_pins.find(workId, pointId);
    if (!landmark || !landmark->stop)
        return false;
    // The stop goes to the landmark's own work, not to the plan being walked. The reply is read
    // back from the plans, so it tells what they hold after add().
    m_plans.add(*landmark->stop, landmark->workId);
    return inWorkPlan(workId, pointId);
}

void PlanAlongTheWay::setPlan(PilgrimageItineraryModel *plan)
{
    if (plan == m_plan)
        return;
    // Without this the former plan's changes would go on starting searches for the new one.
    if (m_plan)
        disconnect(m_plan, nullptr, this, nullptr);
    m_plan = plan;
    if (m_plan) {
        connect(m_plan, &PilgrimageItineraryModel::planChanged, this, &PlanAlongTheWay::refresh);
        connect(m_plan, &PilgrimageItineraryModel::pathsChanged, this, &PlanAlongTheWay::refresh);
    }
    emit planChanged();
    refresh();
}

void PlanAlongTheWay::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // A switch that cannot be remembered still works for now.
    m_store.setValue(QString(shownKey), shown);
    emit shownChanged();
    refresh();
}

void PlanAlongTheWay::refresh()
{
    if (!m_shown || !m_plan) {
        // Cancelled before the pins are cleared, so that a search still running cannot fill them
        // again afterwards.
        m_task.cancel();
        // foundChanged() is emitted only if there was something to clear.
        if (m_pins.rowCount() > 0 || !m_text.isEmpty()) {
            m_pins.setLandmarks({});
            m_text.clear();
            emit foundChanged();
        }
        return;
    }
    // The pins of the last round stay until find() replaces them, so they do not go blank between
    // rounds. The counter gives each round its own ID: "1", "2" and so on.
    m_task.restart(QString::number(++m_round), [this](CancelToken token) { return find(std::move(token)); });
}

QCoro::Task<> PlanAlongTheWay::find(CancelToken token)
{
    // All the search needs is copied here, before the wait: the worker gets plain values and never
    // reads the plan.
    const qint64 workId = qint64(m_plan->workIdValue());
    QList<Geo::Coordinate> stops;
    for (const PilgrimageStop &stop : m_plan->stops())
        stops.append({stop.latitude, stop.longitude});
    QList<QList<Geo::Coordinate>> paths;
    for (const QVariant &path : m_plan->paths()) {
        QList<Geo::Coordinate> line;
        for (const QVariant &point : path.toList()) {
            const QVariantMap map = point.toMap();
            // A key absent from the map reads as 0.
            line.append({map.value(u"latitude"_qs).toDouble(), map.value(u"longitude"_qs).toDouble()});
        }
        paths.append(line);
    }
    const Found found = co_await onWorkerThread(&search, workId, stops, paths);
    // The object may be gone by now: a cancelled token says so before any member is touched.
    if (token.isCancelled())
        co_return;
    m_pins.setLandmarks(found.landmarks);
    m_text = found.text;
    emit foundChanged();
}
