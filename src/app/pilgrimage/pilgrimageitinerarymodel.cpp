/*
 * Presents one work's stored walking plan as list rows and carries edits back to the store. Edits
 * go to m_plans, whose changed signal leads to reload(); that compares the stored stops with the
 * shown ones, emits row signals, and drops an undo or sort note that no longer fits. Drag previews
 * alter only m_stops, so the shown order can differ from the stored one for a while. Sorting is a
 * coroutine that asks for a table of walking times and then stores the new order, while leg
 * estimates live in a separate object and report back through legChanged().
 */
#include "pilgrimage/pilgrimageitinerarymodel.h"

#include "anime/anitabiwork.h"
#include "export/planexport.h"
#include "plans/planordering.h"
#include "plans/walkingroutes.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"

namespace {

QStringList idsOf(const QList<PilgrimageStop> &stops)
{
    QStringList ids;
    for (const PilgrimageStop &stop : stops)
        ids.append(stop.id);
    return ids;
}

// The one row that moved from `before` to `after`, which agree up to `first`:
// either the ID at `first` went later, or a later one came to `first`.
std::optional<std::pair<int, int>> singleMove(const QStringList &before, const QStringList &after, int first)
{
    // When `first` reaches the end, the IDs are the same in the same order and no row moved;
    // showStops() then falls through to a reset.
    if (before.size() != after.size() || first >= before.size())
        return std::nullopt;
    // With A B C D becoming A C D B, `first` is 1 and moving B from 1 to 3 fits. With A D B C,
    // moving B to 2 gives A C B D, which fails, so the second candidate moves D from 3 to 1.
    for (const auto &[from, to] : {std::pair{first, int(after.indexOf(before[first]))},
                                   std::pair{int(before.indexOf(after[first])), first}}) {
        // indexOf() gives -1 when an ID exists on one side only, as when a stop was replaced;
        // move() must not see that index.
        if (from < 0 || to < 0)
            continue;
        QStringList moved = before;
        moved.move(from, to);
        if (moved == after)
            return std::pair{from, to};
    }
    return std::nullopt;
}

} // namespace

PilgrimageItineraryModel::PilgrimageItineraryModel(QObject *parent)
    : PilgrimageItineraryModel(AppServices::current().itineraries, AppServices::current().walkingRoutes,
                               AppServices::current().endpoints, parent)
{
}

PilgrimageItineraryModel::PilgrimageItineraryModel(PilgrimageItineraries &plans, WalkingRoutes &routes,
                                                   const Endpoints &hosts, QObject *parent)
    : QAbstractListModel(parent), m_plans(plans), m_routes(routes), m_hosts(hosts), m_estimates(routes)
{
    // The store reports changes for any work, so other works' IDs are filtered out here.
    connect(&m_plans, &PilgrimageItineraries::changed, this, [this](qint64 workId) {
        if (workId == m_workId)
            reload();
    });
    connect(&m_plans, &PilgrimageItineraries::saveFailedChanged, this,
            &PilgrimageItineraryModel::saveFailedChanged);
    connect(&m_estimates, &PlanLegEstimates::legChanged, this, &PilgrimageItineraryModel::legChanged);
}

PilgrimageItineraryModel::~PilgrimageItineraryModel() = default;

void PilgrimageItineraryModel::setWorkId(double id)
{
    if (qint64(id) == m_workId)
        return;
    m_workId = qint64(id);
    // A cancelled sort returns before it clears m_sorting, so the flag is cleared here. The undo
    // must go too: undo() applies a saved order to the current m_workId, which would by then be
    // another work.
    m_sortTask.cancel();
    m_sorting = false;
    setUndo(std::monostate());
    setSortNote({}, {});
    reload();
}

void PilgrimageItineraryModel::setWorkTitle(const QString &title)
{
    if (title == m_workTitle)
        return;
    m_workTitle = title;
    emit workTitleChanged();
}

void PilgrimageItineraryModel::setKeepLastStop(bool keep)
{
    if (keep == m_keepLastStop)
        return;
    m_keepLastStop = keep;
    emit keepLastStopChanged();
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
    // Reads the store and not m_stops, so a drag preview still on show is replaced by the stored
    // order. planChanged goes out even when the stops are equal, since setWorkId() relies on it to
    // announce the new ID.
    const QList<PilgrimageStop> stops = m_plans.stops(m_workId);
    // Legs that are gone take their running requests with them.
    m_estimates.setLegs(legsOf(stops));
    if (stops != m_stops)
        showStops(stops);
    const QStringList ids = idsOf(stops);
    // A stop added again can no longer be put back; an ordering is undone only
    // while the plan stands in the order it made.
    if (const auto *removal = std::get_if<PilgrimageRemoval>(&m_undo);
        removal && m_plans.contains(removal->stop.id, m_workId))
        setUndo(std::monostate());
    if (std::holds_alternative<OrderUndo>(m_undo) && ids != m_sortedOrder)
        setUndo(std::monostate());
    if (ids != m_sortedOrder)
        setSortNote({}, {});
    emit planChanged();
    emit pathsChanged();
}

// One stop moved, added or removed keeps the other rows' items (and the focus
// on the moved one); anything else starts the rows afresh.
void PilgrimageItineraryModel::showStops(const QList<PilgrimageStop> &stops)
{
    const QStringList before = idsOf(m_stops), after = idsOf(stops);
    const auto differs = [&](int i) { return before[i] != after[i]; };
    // Only IDs are compared, up to the first difference. With A B becoming A X B, `first` is 1 and
    // the rest after X equals the old rest from B, so row 1 is an insert; a removal is the mirror
    // case.
    int first = 0;
    while (first < std::min(before.size(), after.size()) && !differs(first))
        ++first;
    if (after.size() == before.size() + 1 && after.mid(first + 1) == before.mid(first)) {
        beginInsertRows({}, first, first);
        m_stops = stops;
        endInsertRows();
    } else if (after.size() + 1 == before.size() && before.mid(first + 1) == after.mid(first)) {
        beginRemoveRows({}, first, first);
        m_stops = stops;
        endRemoveRows();
    } else if (const auto move = singleMove(before, after, first)) {
        // QAbstractItemModel counts a move's destination before the row leaves.
        const auto [from, to] = *move;
        // Moving row 0 of three to the end has `to` 2 but needs destination 3; an upward move
        // passes `to` unchanged. m_stops is assigned between the begin and end calls, as Qt
        // requires of every structural change.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_stops = stops;
        endMoveRows();
    } else {
        beginResetModel();
        m_stops = stops;
        endResetModel();
        return;
    }
    // Numbers, ends and legs shift with the rows.
    if (!m_stops.isEmpty())
        emit dataChanged(index(0), index(int(m_stops.size()) - 1));
}

int PilgrimageItineraryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_stops.size());
}

std::optional<PilgrimageLeg> PilgrimageItineraryModel::legAt(int row) const
{
    // The last row has no leg, nor has any row out of range. With three stops, rows 0 and 1 have
    // one and row 2 has none.
    if (row < 0 || row + 1 >= m_stops.size())
        return std::nullopt;
    return PilgrimageLeg{m_stops[row], m_stops[row + 1]};
}

QVariant PilgrimageItineraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_stops.size())
        return {};
    const int row = index.row();
    const PilgrimageStop &stop = m_stops[row];
    const auto leg = legAt(row);
    const auto legLabel = [&](const QString &where) {
        return leg ? where + leg->from.name + u"到"_qs + leg->to.name + u"的步行路线"_qs : QString();
    };
    // A missing link becomes an empty string instead of an invalid QVariant, so the role has a
    // defined value on the last row too.
    const auto link = [](const std::optional<QUrl> &url) { return url ? QVariant(*url) : QVariant(QString()); };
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
    case LatitudeRole:
        return stop.latitude;
    case LongitudeRole:
        return stop.longitude;
    case HasLegRole:
        return leg.has_value();
    case LegSamePlaceRole:
        return leg && leg->samePlace();
    case LegMapsUrlRole:
        return link(leg ? leg->mapsURL(m_hosts.appleMaps) : std::nullopt);
    case LegMapsLabelRole:
        return legLabel(u"在 Apple 地图中查看从"_qs);
    case LegOsmUrlRole:
        return link(leg ? leg->openStreetMapURL(m_hosts.openStreetMapWeb) : std::nullopt);
    case LegOsmLabelRole:
        return legLabel(u"在 OpenStreetMap 中查看从"_qs);
    case LegStateRole:
        return int(leg ? m_estimates.state(*leg) : PlanLegEstimates::State::Idle);
    case LegTextRole:
        return leg ? m_estimates.text(*leg) : QString();
    case LegReasonRole:
        return leg ? m_estimates.failureReason(*leg) : QString();
    case LabelRole:
        return QString::number(row + 1);
    case PinNameRole:
        return u"第 %1 站，%2"_qs.arg(QString::number(row + 1), stop.name);
    }
    return {};
}

QHash<int, QByteArray> PilgrimageItineraryModel::roleNames() const
{
    return {{StopIdRole, "stopId"},           {NameRole, "name"},
            {NumberRole, "number"},           {IsFirstRole, "isFirst"},
            {IsLastRole, "isLast"},           {LatitudeRole, "latitude"},
            {LongitudeRole, "longitude"},     {HasLegRole, "hasLeg"},
            {LegSamePlaceRole, "legSamePlace"}, {LegMapsUrlRole, "legMapsUrl"},
            {LegMapsLabelRole, "legMapsLabel"}, {LegOsmUrlRole, "legOsmUrl"},
            {LegOsmLabelRole, "legOsmLabel"}, {LegStateRole, "legState"},
            {LegTextRole, "legText"},         {LegReasonRole, "legReason"},
            {LabelRole, "label"},             {PinNameRole, "pinName"}};
}

QVariantList PilgrimageItineraryModel::paths() const
{
    QVariantList paths;
    for (const PilgrimageLeg &leg : legsOf(m_stops)) {
        const PilgrimageWalkEstimate *known = m_estimates.known(leg);
        if (!known || known->path.isEmpty())
            continue;
        QVariantList path;
        for (const Geo::Coordinate &c : known->path)
            path.append(QVariantMap{{u"latitude"_qs, c.latitude}, {u"longitude"_qs, c.longitude}});
        // The explicit QVariant keeps the path as one element. Appending the bare list would
        // choose the QList overload and splice its points into the outer list.
        paths.append(QVariant(path));
    }
    return paths;
}

PlanOutline PilgrimageItineraryModel::outline() const
{
    PlanOutline outline{m_workTitle, m_stops, {}, AnitabiWork::mapURL(m_workId, std::nullopt, m_hosts.anitabiWeb)};
    for (const PilgrimageLeg &leg : legsOf(m_stops)) {
        const PilgrimageWalkEstimate *known = m_estimates.known(leg);
        // Unknown legs get an empty entry instead of being skipped, so that entry i always belongs
        // to the leg from stop i to stop i + 1.
        outline.legEstimates.append(known ? std::optional(*known) : std::nullopt);
    }
    return outline;
}

void PilgrimageItineraryModel::legChanged(const PilgrimageLeg &leg)
{
    // Finds rows by comparing legs, because the estimates know no row numbers. A leg that is not
    // on show, for instance during a drag preview, matches no row. Only the three roles that
    // depend on the estimate are refreshed.
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        if (legAt(row) == leg)
            emit dataChanged(index(row), index(row), {LegStateRole, LegTextRole, LegReasonRole});
    }
    emit pathsChanged();
}

void PilgrimageItineraryModel::estimate(int row)
{
    if (const auto leg = legAt(row))
        m_estimates.estimate(*leg);
}

void PilgrimageItineraryModel::cancelEstimate(int row)
{
    if (const auto leg = legAt(row))
        m_estimates.cancel(*leg);
}

void PilgrimageItineraryModel::reorder(int from, int to)
{
    // `from` indexes the stored order because m_stops may hold a preview. After dragging A in A B
    // C to the end, the rows show B C A: stored[0] is still A, whereas m_stops[0] is B.
    const QList<PilgrimageStop> stored = m_plans.stops(m_workId);
    if (from < 0 || from >= stored.size())
        return;
    m_plans.reorder(stored[from].id, m_workId, to);
    // A drop back where the drag began stores nothing: show the stored order.
    if (idsOf(m_stops) != idsOf(m_plans.stops(m_workId)))
        cancelMove();
}

void PilgrimageItineraryModel::previewMove(int from, int to)
{
    // Both indices refer to the rows as shown now, so successive previews of one drag build on
    // each other.
    if (from < 0 || from >= m_stops.size() || to < 0 || to >= m_stops.size() || from == to)
        return;
    QList<PilgrimageStop> moved = m_stops;
    moved.move(from, to);
    showStops(moved);
}

void PilgrimageItineraryModel::cancelMove()
{
    showStops(m_plans.stops(m_workId));
}

void PilgrimageItineraryModel::remove(int row)
{
    if (row < 0 || row >= m_stops.size())
        return;
    // A successful removal replaces whatever could be undone before, an ordering included, since
    // there is a single undo slot.
    if (auto removal = m_plans.remove(m_stops[row].id, m_workId))
        setUndo(std::move(*removal));
}

QString PilgrimageItineraryModel::undoText() const
{
    if (!m_undoBarShown)
        return {};
    // An ordering has no text of its own and borrows the sort note. sort() therefore sets the note
    // before the undo, whose signal makes the view read this text.
    if (const auto *removal = std::get_if<PilgrimageRemoval>(&m_undo))
        return u"已从路线移除 "_qs + removal->stop.name;
    if (std::holds_alternative<OrderUndo>(m_undo))
        return m_sortNote;
    return {};
}

QString PilgrimageItineraryModel::undoLabel() const
{
    if (!m_undoBarShown)
        return {};
    if (std::holds_alternative<PilgrimageRemoval>(m_undo))
        return u"撤销"_qs;
    if (std::holds_alternative<OrderUndo>(m_undo))
        return u"撤销排序"_qs;
    return {};
}

void PilgrimageItineraryModel::setUndo(std::variant<std::monostate, PilgrimageRemoval, OrderUndo> undo)
{
    // Only the step from nothing to nothing is silent. Any new undo shows the bar again, even if
    // an earlier one had been dismissed.
    if (std::holds_alternative<std::monostate>(undo) && std::holds_alternative<std::monostate>(m_undo))
        return;
    m_undo = std::move(undo);
    m_undoBarShown = !std::holds_alternative<std::monostate>(m_undo);
    emit undoChanged();
}

void PilgrimageItineraryModel::undo()
{
    // The slot is emptied before the store is called: the store's change can lead back into
    // reload(), which inspects m_undo. The local copy keeps the data alive, and a second call
    // finds nothing to do.
    const auto undo = std::exchange(m_undo, std::monostate());
    m_undoBarShown = false;
    emit undoChanged();
    if (const auto *removal = std::get_if<PilgrimageRemoval>(&undo))
        m_plans.restore(*removal);
    else if (const auto *order = std::get_if<OrderUndo>(&undo))
        m_plans.setOrder(m_workId, order->stopIDs);
}

void PilgrimageItineraryModel::dismissUndo()
{
    // An ordering only loses its bar here and stays in m_undo, so canUndoOrder() remains true. A
    // removal or an empty slot goes through setUndo().
    if (!canUndoOrder()) {
        setUndo(std::monostate());
    } else if (m_undoBarShown) {
        m_undoBarShown = false;
        emit undoChanged();
    }
}

void PilgrimageItineraryModel::setSortNote(const QString &note, const QStringList &order)
{
    if (note == m_sortNote && order == m_sortedOrder)
        return;
    m_sortNote = note;
    m_sortedOrder = order;
    emit sortChanged();
}

void PilgrimageItineraryModel::sortByWalk()
{
    if (!canSort() || m_sorting)
        return;
    // A fresh UUID gives each request its own key, even for the same stops. The stops and the
    // keep-last choice are passed by value, so toggling the choice during the wait does not affect
    // a running sort.
    m_sortTask.restart(QUuid::createUuid().toString(), [this](CancelToken token) {
        return sort(std::move(token), m_stops, m_keepLastStop);
    });
}

QCoro::Task<> PilgrimageItineraryModel::sort(CancelToken token, QList<PilgrimageStop> stops, bool keepLast)
{
    m_sorting = true;
    emit sortChanged();
    QList<Geo::Coordinate> places;
    for (const PilgrimageStop &stop : stops)
        places.append({stop.latitude, stop.longitude});
    const WalkTableResult table = co_await m_routes.table(places, token);
    // The model may be gone by now: a cancelled token says so before any member is touched.
    if (token.isCancelled())
        co_return;
    m_sorting = false;
    // The plan changed while the times were asked for: that change stands.
    if (m_plans.stops(m_workId) != stops) {
        emit sortChanged();
        co_return;
    }
    // The callback offers the walking seconds already estimated for a leg, or nothing where no
    // estimate is known.
    const PlanOrdering ordering = PlanOrdering::of(stops, table, keepLast, [this](const PilgrimageLeg &leg) {
        const PilgrimageWalkEstimate *known = m_estimates.known(leg);
        return known ? std::optional(known->seconds) : std::nullopt;
    });
    const QStringList before = idsOf(stops), after = idsOf(ordering.stops);
    // The note first, so that the store's change finds it speaking of the new order.
    setSortNote(ordering.note(), after);
    // An unchanged order still shows its note but stores nothing and leaves the undo slot alone.
    // If the store refuses the new order, the note is withdrawn, as it would describe an order the
    // plan does not have.
    if (ordering.changed) {
        if (m_plans.setOrder(m_workId, after))
            setUndo(OrderUndo{before});
        else
            setSortNote({}, {});
    }
    // setSortNote() stays silent when note and order equal the previous ones, so this signal makes
    // sure the end of m_sorting is announced.
    emit sortChanged();
}
