#include "pilgrimage/pilgrimageitinerarymodel.h"

#include "plans/pilgrimageitineraries.h"
#include "plans/walkingroutes.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"

PilgrimageItineraryModel::PilgrimageItineraryModel(QObject *parent)
    : PilgrimageItineraryModel(AppServices::current().itineraries, AppServices::current().walkingRoutes,
                               AppServices::current().endpoints, parent)
{
}

PilgrimageItineraryModel::PilgrimageItineraryModel(PilgrimageItineraries &plans, WalkingRoutes &routes,
                                                   const Endpoints &hosts, QObject *parent)
    : QAbstractListModel(parent), m_plans(plans), m_routes(routes), m_hosts(hosts)
{
    connect(&m_plans, &PilgrimageItineraries::changed, this, [this](qint64 workId) {
        if (workId == m_workId)
            reload();
    });
    connect(&m_plans, &PilgrimageItineraries::saveFailedChanged, this,
            &PilgrimageItineraryModel::saveFailedChanged);
}

// Rows are discarded with their tasks, which cancels every running estimate.
PilgrimageItineraryModel::~PilgrimageItineraryModel() = default;

void PilgrimageItineraryModel::setWorkId(double id)
{
    if (qint64(id) == m_workId)
        return;
    m_workId = qint64(id);
    reload();
}

QString PilgrimageItineraryModel::saveFailure() const
{
    return m_plans.saveFailed() ? KeyValueStore::writeFailedMessage() : QString();
}

void PilgrimageItineraryModel::dismissSaveFailure()
{
    m_plans.dismissSaveFailure();
}

void PilgrimageItineraryModel::reload()
{
    const QList<PilgrimageStop> stops = m_plans.stops(m_workId);
    std::unordered_map<PilgrimageLeg, LegRow, LegHash> kept;
    for (const PilgrimageLeg &leg : m_plans.legs(m_workId)) {
        if (auto it = m_legs.find(leg); it != m_legs.end())
            kept.emplace(leg, std::move(it->second));
    }
    // Legs that are gone take their running requests with them.
    m_legs = std::move(kept);
    if (stops != m_stops) {
        beginResetModel();
        m_stops = stops;
        endResetModel();
    }
    emit planChanged();
}

int PilgrimageItineraryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_stops.size());
}

std::optional<PilgrimageLeg> PilgrimageItineraryModel::legAt(int row) const
{
    if (row < 0 || row + 1 >= m_stops.size())
        return std::nullopt;
    return PilgrimageLeg{m_stops[row], m_stops[row + 1]};
}

const PilgrimageItineraryModel::LegRow *PilgrimageItineraryModel::legRow(int row) const
{
    const auto leg = legAt(row);
    if (!leg)
        return nullptr;
    const auto it = m_legs.find(*leg);
    return it == m_legs.end() ? nullptr : &it->second;
}

PilgrimageItineraryModel::LegRow *PilgrimageItineraryModel::legRow(int row)
{
    const auto leg = legAt(row);
    return leg ? &m_legs[*leg] : nullptr;
}

PilgrimageItineraryModel::EstimateState PilgrimageItineraryModel::legState(int row) const
{
    const LegRow *leg = legRow(row);
    return leg ? leg->state : EstimateState::Idle;
}

QVariant PilgrimageItineraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_stops.size())
        return {};
    const int row = index.row();
    const PilgrimageStop &stop = m_stops[row];
    const auto leg = legAt(row);
    const LegRow *legState = legRow(row);
    switch (role) {
    case StopIdRole:
        return stop.id;
    case NameRole:
        return stop.name;
    case NumberRole:
        return row + 1;
    case IsFirstRole:
        return row == 0;
    case IsLastRole:
        return row + 1 == m_stops.size();
    case HasLegRole:
        return leg.has_value();
    case LegSamePlaceRole:
        return leg && leg->from.latitude == leg->to.latitude && leg->from.longitude == leg->to.longitude;
    case LegMapsUrlRole: {
        const auto url = leg ? leg->mapsURL(m_hosts.appleMaps) : std::nullopt;
        return url ? QVariant(*url) : QVariant(QString());
    }
    case LegMapsLabelRole:
        return leg ? u"在 Apple 地图中查看从"_qs + leg->from.name + u"到"_qs + leg->to.name + u"的步行路线"_qs
                   : QString();
    case LegStateRole:
        return int(legState ? legState->state : EstimateState::Idle);
    case LegTextRole:
        if (!legState)
            return QString();
        if (legState->state == EstimateState::Success && legState->estimate)
            return walkEstimateText(*legState->estimate);
        if (legState->state == EstimateState::Unavailable)
            return walkEstimateFailureText();
        return QString();
    }
    return {};
}

QHash<int, QByteArray> PilgrimageItineraryModel::roleNames() const
{
    return {{StopIdRole, "stopId"},         {NameRole, "name"},
            {NumberRole, "number"},         {IsFirstRole, "isFirst"},
            {IsLastRole, "isLast"},         {HasLegRole, "hasLeg"},
            {LegSamePlaceRole, "legSamePlace"}, {LegMapsUrlRole, "legMapsUrl"},
            {LegMapsLabelRole, "legMapsLabel"}, {LegStateRole, "legState"},
            {LegTextRole, "legText"}};
}

void PilgrimageItineraryModel::moveUp(int row)
{
    if (row >= 0 && row < m_stops.size())
        m_plans.move(m_stops[row].id, m_workId, PilgrimageItineraries::Movement::Up);
}

void PilgrimageItineraryModel::moveDown(int row)
{
    if (row >= 0 && row < m_stops.size())
        m_plans.move(m_stops[row].id, m_workId, PilgrimageItineraries::Movement::Down);
}

void PilgrimageItineraryModel::remove(int row)
{
    if (row >= 0 && row < m_stops.size())
        m_plans.remove(m_stops[row].id, m_workId);
}

void PilgrimageItineraryModel::legRowChanged(const PilgrimageLeg &leg)
{
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        if (legAt(row) == leg)
            emit dataChanged(index(row), index(row), {LegStateRole, LegTextRole});
    }
}

void PilgrimageItineraryModel::estimate(int row)
{
    const auto leg = legAt(row);
    if (!leg)
        return;
    LegRow &state = m_legs[*leg];
    const QUuid id = QUuid::createUuid();
    state.requestID = id;
    state.task->restart(id.toString(), [this, leg = *leg, id](CancelToken token) {
        return loadEstimate(std::move(token), leg, id);
    });
}

void PilgrimageItineraryModel::cancelEstimate(int row)
{
    LegRow *state = legRow(row);
    if (!state)
        return;
    state->requestID.reset();
    state->task->cancel();
    state->state = EstimateState::Idle;
    legRowChanged(*legAt(row));
}

QCoro::Task<> PilgrimageItineraryModel::loadEstimate(CancelToken token, PilgrimageLeg leg, QUuid id)
{
    const auto current = [&]() -> LegRow * {
        const auto it = m_legs.find(leg);
        return !token.isCancelled() && it != m_legs.end() && it->second.requestID == id ? &it->second : nullptr;
    };
    if (!current())
        co_return;
    if (leg.from.latitude == leg.to.latitude && leg.from.longitude == leg.to.longitude)
        co_return;
    current()->state = EstimateState::Loading;
    legRowChanged(leg);
    const WalkEstimateResult result = co_await m_routes.request(leg, token);
    // The model may be gone by now: a cancelled token says so before any member is touched.
    if (token.isCancelled())
        co_return;
    LegRow *row = current();
    if (!row)
        co_return;
    if (result) {
        row->state = EstimateState::Success;
        row->estimate = *result;
    } else {
        row->state = EstimateState::Unavailable;
    }
    legRowChanged(leg);
}
