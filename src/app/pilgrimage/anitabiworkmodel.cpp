/*
 * Loads one work's landmarks in two steps, packaged and then live, and turns them into the list,
 * texts and links of its page. start() looks up the curated walk and restarts the load; load()
 * hands its result to setWork(), which builds a new filter, and updateShown() passes the matching
 * rows to the list. Changes of the query or the nearby switch reach updateShown() through
 * filterChanged. Additions go to the shared plans, whose own signal then brings the new marks and
 * counts back here. The ID, the entry and the city should be set before start().
 */
#include "pilgrimage/anitabiworkmodel.h"

#include "anime/anitabidata.h"
#include "anime/anitabiindexentry.h"
#include "catalog/kelvocatalog.h"
#include "plans/pilgrimageitineraries.h"
#include "services/appservices.h"
#include "text/searchtext.h"

AnitabiWorkModel::AnitabiWorkModel(QObject *parent)
    : AnitabiWorkModel(AppServices::current().anitabi, AppServices::current().itineraries,
                       AppServices::current().catalog, AppServices::current().endpoints, parent)
{
}

AnitabiWorkModel::AnitabiWorkModel(AnitabiData &anitabi, PilgrimageItineraries &plans,
                                   const KelvoCatalog &catalog, const Endpoints &hosts, QObject *parent)
    : QObject(parent), m_anitabi(anitabi), m_plans(plans), m_catalog(catalog), m_hosts(hosts),
      m_landmarks(new LandmarkListModel([this](const QString &id) { return added(id); }, this))
{
    connect(&m_plans, &PilgrimageItineraries::changed, this, [this](qint64 workId) {
        // The plans are shared between works, so changes to another work's plan are ignored.
        if (workId != m_workId)
            return;
        m_landmarks->refreshAdded();
        emit planChanged();
        // The open sheet carries the added mark too, so it has to be read again.
        emit pointChanged();
    });
}

void AnitabiWorkModel::componentComplete()
{
    start();
}

void AnitabiWorkModel::setWorkId(double id)
{
    // Stores the ID without loading anything; the load begins in start().
    m_workId = qint64(id);
    emit workChanged();
    // Another work has another plan: its count and the added marks follow.
    m_landmarks->refreshAdded();
    emit planChanged();
}

void AnitabiWorkModel::setEntry(const QString &title, const QString &region, bool isKnownAnime)
{
    m_entryTitle = title;
    m_entryRegion = region;
    m_isKnownAnime = isKnownAnime;
    emit workChanged();
}

void AnitabiWorkModel::setNearbyCity(std::optional<KelvoCity> city)
{
    m_hasNearbyCity = city.has_value();
    // The default city merely fills the field when none is given; m_hasNearbyCity decides whether
    // it counts.
    m_nearbyCity = city.value_or(KelvoCity());
    emit filterChanged();
}

void AnitabiWorkModel::start()
{
    // Cleared first, so that a second start() cannot keep the walk of an earlier ID. Of several
    // routes that refer to this work, the first in the catalog wins.
    m_walk.reset();
    for (const KelvoRoute &route : m_catalog.pilgrimages) {
        if (route.referenceUrl
            && AnitabiIndexEntry::subjectID(route.referenceUrl->toString(), m_hosts) == m_workId) {
            m_walk = route;
            break;
        }
    }
    // The shown landmarks follow the filter from now on; the load below shows the first.
    connect(this, &AnitabiWorkModel::filterChanged, this, &AnitabiWorkModel::updateShown,
            Qt::UniqueConnection);
    restartLoad();
}

void AnitabiWorkModel::restartLoad()
{
    // The number is captured by value: 0 for the first load, 1 or more after refresh(), which
    // load() passes on as reload > 0.
    m_task.restart(QString::number(m_reload),
                   [this, reload = m_reload](CancelToken token) { return load(std::move(token), reload); });
}

QCoro::Task<> AnitabiWorkModel::load(CancelToken token, int reload)
{
    m_loading = true;
    m_failure.clear();
    // Packaged landmarks are taken when no work is held yet; on a refresh the landmarks already
    // loaded stay in view while the new ones are fetched.
    if (!m_work)
        setWork(m_anitabi.bundled(m_workId));
    emit workChanged();
    // Copied before the wait, so the request keeps its ID whatever happens to the member
    // meanwhile.
    const qint64 id = m_workId;
    const AnitabiData::Result result = co_await m_anitabi.load(id, reload > 0, token);
    // A cancelled load leaves the state alone, m_loading included, since a newer load may already
    // have set it.
    if (token.isCancelled())
        co_return;
    // A failure gives a message just when there is no work to show. With packaged or earlier
    // landmarks in place, they stay and the failure text remains empty.
    if (result)
        setWork(*result);
    else if (!m_work && result.error().error)
        m_failure = message(*result.error().error);
    m_loading = false;
    emit workChanged();
}

void AnitabiWorkModel::setWork(std::optional<AnitabiWork> work)
{
    m_work = std::move(work);
    // The list compares filters by pointer, so this new object makes it reset even when the
    // landmarks are equal. Without a work the filter is built over an empty list.
    m_filter = std::make_shared<const LandmarkFilter>(m_work ? m_work->points : QList<AnitabiPoint>());
    updateShown();
}

void AnitabiWorkModel::refresh()
{
    ++m_reload;
    restartLoad();
}

QString AnitabiWorkModel::title() const
{
    return m_work ? m_work->title : m_entryTitle;
}

QString AnitabiWorkModel::subtitle() const
{
    const QString place = m_work && m_work->city ? *m_work->city : m_entryRegion;
    return place + u" · Bangumi #"_qs + QString::number(m_workId);
}

QUrl AnitabiWorkModel::bangumiUrl() const
{
    // A temporary entry that carries nothing but the ID, made to reuse its link building.
    AnitabiIndexEntry entry;
    entry.id = m_workId;
    return entry.bangumiURL(m_hosts.bangumiWeb);
}

QUrl AnitabiWorkModel::originalMapUrl() const
{
    return AnitabiWork::mapURL(m_work ? m_work->id : m_workId, std::nullopt, m_hosts.anitabiWeb);
}

QUrl AnitabiWorkModel::licenseUrl() const
{
    return AnitabiWork::licenseURL(m_hosts.creativeCommons);
}

AnitabiWorkModel::Section AnitabiWorkModel::section() const
{
    // Without a curated walk its segment does not exist; the landmarks show.
    return m_section == Section::CuratedWalk && !m_walk ? Section::Landmarks : m_section;
}

void AnitabiWorkModel::setSection(Section section)
{
    if (section == m_section)
        return;
    m_section = section;
    emit sectionChanged();
}

QString AnitabiWorkModel::planSegmentText() const
{
    const qsizetype n = m_plans.stops(m_workId).size();
    return n == 0 ? u"我的路线"_qs : u"我的路线 · "_qs + QString::number(n);
}

void AnitabiWorkModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit filterChanged();
}

void AnitabiWorkModel::setNearbyOnly(bool on)
{
    if (on == m_nearbyOnly)
        return;
    m_nearbyOnly = on;
    emit filterChanged();
}

bool AnitabiWorkModel::nearbyToggleShown() const
{
    // A search hides the switch and sets the nearby limit aside, so that it covers the landmarks
    // far from the city as well.
    return m_hasNearbyCity && SearchText::key(m_query).isEmpty();
}

QString AnitabiWorkModel::nearbyToggleText() const
{
    return u"仅看"_qs + m_nearbyCity.name + u"附近"_qs;
}

bool AnitabiWorkModel::nearbyEnabled() const
{
    // The user's choice survives a search: with a city and the switch on, typing a query gives
    // false, and clearing it gives true again.
    return nearbyToggleShown() && m_nearbyOnly;
}

void AnitabiWorkModel::updateShown()
{
    std::optional<Geo::Coordinate> centre;
    if (nearbyEnabled())
        centre = Geo::Coordinate{m_nearbyCity.lat, m_nearbyCity.lon};
    // The list reads its rows through the filter pointer, so it gets an empty filter rather than
    // null.
    if (!m_filter)
        m_filter = std::make_shared<const LandmarkFilter>();
    // The list (and the map's pins, read from it) changes only when other landmarks are shown.
    m_landmarks->setPoints(m_filter, m_filter->shown(SearchText::key(m_query), centre));
    // Sent after the list has its rows, because countLine() and emptyText() read the row count. It
    // is sent even if the rows stayed the same.
    emit shownChanged();
}

QString AnitabiWorkModel::countLine() const
{
    const qsizetype shown = shownCount();
    if (!SearchText::key(m_query).isEmpty())
        return u"全部已载入地标中，找到 "_qs + QString::number(shown) + u" 个匹配"_qs;
    const qsizetype all = m_work ? m_work->points.size() : 0;
    return u"显示 "_qs + QString::number(shown) + u" 个地标 · 已载入 "_qs + QString::number(all) + u" 个"_qs;
}

QString AnitabiWorkModel::partialLine() const
{
    // Only when Anitabi's own count really exceeds what was loaded.
    if (!m_work || !m_work->isPartial || !m_work->reportedPointCount
        || *m_work->reportedPointCount <= m_work->points.size())
        return {};
    return u"Anitabi 原地图标记 "_qs + QString::number(*m_work->reportedPointCount)
        + u" 个地标，开放接口只返回其中一部分。"_qs;
}

bool AnitabiWorkModel::bundledLineShown() const
{
    return m_work && m_work->source == AnitabiWork::Source::Bundled;
}

QString AnitabiWorkModel::emptyText() const
{
    if (shownCount() > 0)
        return {};
    return nearbyEnabled() ? u"附近没有匹配地标，可取消区域筛选查看这部作品的全部已载入地标。"_qs
                           : u"没有匹配的地标。"_qs;
}

bool AnitabiWorkModel::added(const QString &pointId) const
{
    return m_plans.contains(pointId, m_workId);
}

std::optional<AnitabiPoint> AnitabiWorkModel::findPoint(const QString &pointId) const
{
    if (!m_work)
        return std::nullopt;
    // Returns a copy, which lets m_point outlive the work it came from.
    for (const AnitabiPoint &p : m_work->points) {
        if (p.id == pointId)
            return p;
    }
    return std::nullopt;
}

void AnitabiWorkModel::openPoint(const QString &pointId)
{
    // An unknown ID empties m_point, so the sheet closes instead of keeping the previous landmark.
    m_point = findPoint(pointId);
    emit pointChanged();
}

void AnitabiWorkModel::closePoint()
{
    if (!m_point)
        return;
    m_point.reset();
    emit pointChanged();
}

void AnitabiWorkModel::addToPlan(const QString &pointId)
{
    // An ID not in the loaded work, or a landmark that gives no stop, leaves the plan unchanged.
    if (const auto p = findPoint(pointId)) {
        if (const auto stop = itineraryStop(*p))
            m_plans.add(*stop, m_workId);
    }
}

void AnitabiWorkModel::addShownPoint()
{
    if (!m_point)
        return;
    // Works from the stored copy and not from a lookup by ID, which could fail after a reload.
    if (const auto stop = itineraryStop(*m_point))
        m_plans.add(*stop, m_workId);
}

void AnitabiWorkModel::showItinerary()
{
    closePoint();
    setSection(Section::Itinerary);
}

LandmarkDetail AnitabiWorkModel::point() const
{
    // Made anew on each read, so the added mark matches the plan at that moment.
    return m_point ? LandmarkDetail::of(*m_point, m_workId, added(m_point->id), m_hosts) : LandmarkDetail();
}
