#include "pilgrimage/pilgrimageitinerarymodel.h"

#include "anime/anitabiwork.h"
#include "plans/planexport.h"
#include "plans/walkingroutes.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"

#include <QClipboard>
#include <QDir>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QSaveFile>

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
    if (before.size() != after.size() || first >= before.size())
        return std::nullopt;
    for (const auto &[from, to] : {std::pair{first, int(after.indexOf(before[first]))},
                                   std::pair{int(before.indexOf(after[first])), first}}) {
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
    : QAbstractListModel(parent), m_plans(plans), m_routes(routes), m_hosts(hosts)
{
    connect(&m_plans, &PilgrimageItineraries::changed, this, [this](qint64 workId) {
        if (workId == m_workId)
            reload();
    });
    connect(&m_plans, &PilgrimageItineraries::saveFailedChanged, this,
            &PilgrimageItineraryModel::saveFailedChanged);
    m_undoTimer.setSingleShot(true);
    m_undoTimer.setInterval(6000);
    connect(&m_undoTimer, &QTimer::timeout, this, &PilgrimageItineraryModel::dismissRemoval);
}

// Rows are discarded with their tasks, which cancels every running estimate.
PilgrimageItineraryModel::~PilgrimageItineraryModel() = default;

void PilgrimageItineraryModel::setWorkId(double id)
{
    if (qint64(id) == m_workId)
        return;
    m_workId = qint64(id);
    setRemoval(std::nullopt);
    reload();
}

void PilgrimageItineraryModel::setWorkTitle(const QString &title)
{
    if (title == m_workTitle)
        return;
    m_workTitle = title;
    emit workTitleChanged();
}

void PilgrimageItineraryModel::setUndoTimeout(int ms)
{
    if (ms == m_undoTimer.interval())
        return;
    m_undoTimer.setInterval(ms);
    emit undoTimeoutChanged();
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
    const QList<PilgrimageLeg> legs = m_plans.legs(m_workId);
    for (const PilgrimageLeg &leg : legs) {
        if (auto it = m_legs.find(leg); it != m_legs.end())
            kept.emplace(leg, std::move(it->second));
    }
    // Legs that are gone take their running requests with them.
    m_legs = std::move(kept);
    m_batch.removeIf([&](const PilgrimageLeg &leg) { return !legs.contains(leg); });
    if (stops != m_stops)
        showStops(stops);
    // A stop added again can no longer be put back.
    if (m_removal && m_plans.contains(m_removal->stop.id, m_workId))
        setRemoval(std::nullopt);
    emit planChanged();
    emit estimatesChanged();
}

// One stop moved, added or removed keeps the other rows' items (and the focus
// on the moved one); anything else starts the rows afresh.
void PilgrimageItineraryModel::showStops(const QList<PilgrimageStop> &stops)
{
    const QStringList before = idsOf(m_stops), after = idsOf(stops);
    const auto differs = [&](int i) { return before[i] != after[i]; };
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
    if (row < 0 || row + 1 >= m_stops.size())
        return std::nullopt;
    return PilgrimageLeg{m_stops[row], m_stops[row + 1]};
}

const PilgrimageItineraryModel::LegRow *PilgrimageItineraryModel::legRow(const PilgrimageLeg &leg) const
{
    const auto it = m_legs.find(leg);
    return it == m_legs.end() ? nullptr : &it->second;
}

const PilgrimageItineraryModel::LegRow *PilgrimageItineraryModel::legRow(int row) const
{
    const auto leg = legAt(row);
    return leg ? legRow(*leg) : nullptr;
}

bool PilgrimageItineraryModel::loading(const PilgrimageLeg &leg) const
{
    const LegRow *row = legRow(leg);
    return row && row->state == EstimateState::Loading;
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
    const auto legLabel = [&](const QString &where) {
        return leg ? where + leg->from.name + u"到"_qs + leg->to.name + u"的步行路线"_qs : QString();
    };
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
        return int(legState ? legState->state : EstimateState::Idle);
    case LegTextRole:
        if (const PilgrimageWalkEstimate *known = legState ? legState->known() : nullptr)
            return walkEstimateText(*known);
        if (legState && legState->state == EstimateState::Unavailable)
            return walkEstimateFailureText();
        return QString();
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
            {LegTextRole, "legText"}};
}

QVariantList PilgrimageItineraryModel::pins() const
{
    QVariantList pins;
    for (qsizetype i = 0; i < m_stops.size(); ++i) {
        const PilgrimageStop &stop = m_stops[i];
        pins.append(QVariantMap{{u"latitude"_qs, stop.latitude},
                                {u"longitude"_qs, stop.longitude},
                                {u"name"_qs, u"第 %1 站，%2"_qs.arg(QString::number(i + 1), stop.name)},
                                {u"label"_qs, QString::number(i + 1)}});
    }
    return pins;
}

QVariantList PilgrimageItineraryModel::paths() const
{
    QVariantList paths;
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        const LegRow *leg = legRow(row);
        const PilgrimageWalkEstimate *known = leg ? leg->known() : nullptr;
        if (!known)
            continue;
        QVariantList path;
        for (const Geo::Coordinate &c : known->path)
            path.append(QVariantMap{{u"latitude"_qs, c.latitude}, {u"longitude"_qs, c.longitude}});
        if (!path.isEmpty())
            paths.append(QVariant(path));
    }
    return paths;
}

PilgrimageItineraryModel::LegCounts PilgrimageItineraryModel::legCounts() const
{
    LegCounts counts;
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        if (legAt(row)->samePlace())
            continue;
        const LegRow *leg = legRow(row);
        switch (leg ? leg->state : EstimateState::Idle) {
        case EstimateState::Success:
            counts.known.append(*leg->known());
            break;
        case EstimateState::Unavailable:
            ++counts.failed;
            break;
        case EstimateState::Loading:
            ++counts.loading;
            break;
        case EstimateState::Idle:
            ++counts.idle;
            break;
        }
    }
    return counts;
}

QString PilgrimageItineraryModel::progressText() const
{
    if (m_batch.isEmpty())
        return {};
    const qsizetype done = m_batch.size() - std::count_if(m_batch.cbegin(), m_batch.cend(),
                                                          [this](const PilgrimageLeg &leg) { return loading(leg); });
    return u"正在估算 %1 / %2 段…"_qs.arg(std::min(done + 1, m_batch.size())).arg(m_batch.size());
}

QString PilgrimageItineraryModel::totalText() const
{
    const LegCounts counts = legCounts();
    return counts.known.isEmpty() ? QString() : walkTotalText(counts.known);
}

QString PilgrimageItineraryModel::missingText() const
{
    const LegCounts counts = legCounts();
    const int missing = counts.failed + counts.idle + counts.loading;
    if (m_batch.isEmpty() && !counts.known.isEmpty() && missing > 0)
        return u"另有 %1 段暂未取得估算"_qs.arg(missing);
    return {};
}

QString PilgrimageItineraryModel::estimateAllLabel() const
{
    const LegCounts counts = legCounts();
    if (!m_batch.isEmpty() || counts.failed + counts.idle == 0)
        return {};
    return counts.failed > 0 ? u"重试估算"_qs : u"估算全程"_qs;
}

QString PilgrimageItineraryModel::gpxFileName() const
{
    QString name = m_workTitle;
    // A suggestion for the save dialog: no folder in it.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return (name.trimmed().isEmpty() ? QString() : name.trimmed() + u' ') + u"步行路线.gpx"_qs;
}

QUrl PilgrimageItineraryModel::gpxFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(!documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
}

QUrl PilgrimageItineraryModel::gpxFile() const
{
    return QUrl::fromLocalFile(QDir(gpxFolder().toLocalFile()).filePath(gpxFileName()));
}

PlanOutline PilgrimageItineraryModel::outline() const
{
    PlanOutline outline{m_workTitle, m_stops, {}, AnitabiWork::mapURL(m_workId, std::nullopt, m_hosts.anitabiWeb)};
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        const LegRow *leg = legRow(row);
        const PilgrimageWalkEstimate *known = leg ? leg->known() : nullptr;
        outline.legEstimates.append(known ? std::optional(*known) : std::nullopt);
    }
    return outline;
}

QString PilgrimageItineraryModel::exportGpx(const QUrl &file) const
{
    if (!file.isLocalFile())
        return u"GPX 文件只能保存在本机。"_qs;
    QSaveFile out(file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly) || out.write(PlanExport::gpx(outline())) < 0 || !out.commit())
        return u"无法保存 GPX 文件：%1"_qs.arg(out.errorString());
    return {};
}

void PilgrimageItineraryModel::copyPlan() const
{
    QGuiApplication::clipboard()->setText(PlanExport::text(outline()));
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

void PilgrimageItineraryModel::reorder(int from, int to)
{
    if (from >= 0 && from < m_stops.size())
        m_plans.reorder(m_stops[from].id, m_workId, to);
}

void PilgrimageItineraryModel::remove(int row)
{
    if (row < 0 || row >= m_stops.size())
        return;
    if (auto removal = m_plans.remove(m_stops[row].id, m_workId))
        setRemoval(std::move(removal));
}

void PilgrimageItineraryModel::setRemoval(std::optional<PilgrimageRemoval> removal)
{
    if (!removal && !m_removal)
        return;
    m_removal = std::move(removal);
    if (m_removal)
        m_undoTimer.start();
    else
        m_undoTimer.stop();
    emit removalChanged();
}

void PilgrimageItineraryModel::undoRemoval()
{
    if (const auto removal = std::exchange(m_removal, std::nullopt)) {
        m_undoTimer.stop();
        emit removalChanged();
        m_plans.restore(*removal);
    }
}

void PilgrimageItineraryModel::dismissRemoval()
{
    setRemoval(std::nullopt);
}

void PilgrimageItineraryModel::legRowChanged(const PilgrimageLeg &leg)
{
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        if (legAt(row) == leg)
            emit dataChanged(index(row), index(row), {LegStateRole, LegTextRole});
    }
    // "估算全程" is over once none of its legs is loading.
    if (std::none_of(m_batch.cbegin(), m_batch.cend(), [this](const PilgrimageLeg &l) { return loading(l); }))
        m_batch.clear();
    emit estimatesChanged();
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

void PilgrimageItineraryModel::estimateAll()
{
    if (!m_batch.isEmpty())
        return;
    QList<int> rows;
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        const PilgrimageLeg leg = *legAt(row);
        const EstimateState state = legState(row);
        if (!leg.samePlace() && (state == EstimateState::Idle || state == EstimateState::Unavailable)) {
            m_batch.append(leg);
            rows.append(row);
        }
    }
    // Each request takes its place in the routes' line at once, in plan order.
    for (int row : rows)
        estimate(row);
    emit estimatesChanged();
}

void PilgrimageItineraryModel::cancelEstimateAll()
{
    const QList<PilgrimageLeg> batch = std::exchange(m_batch, {});
    for (int row = 0; row + 1 < m_stops.size(); ++row) {
        if (batch.contains(*legAt(row)) && legState(row) == EstimateState::Loading)
            cancelEstimate(row);
    }
    emit estimatesChanged();
}

QCoro::Task<> PilgrimageItineraryModel::loadEstimate(CancelToken token, PilgrimageLeg leg, QUuid id)
{
    const auto current = [&]() -> LegRow * {
        const auto it = m_legs.find(leg);
        return !token.isCancelled() && it != m_legs.end() && it->second.requestID == id ? &it->second : nullptr;
    };
    if (!current())
        co_return;
    if (leg.samePlace())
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
