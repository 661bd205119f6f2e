/*
 * Combines the inputs of a work's page, its loaded data and the user's plan into the values QML
 * binds to. Changes arrive as signals: a loaded work feeds the landmark filter and the heading,
 * while a plan change refreshes the added marks, the segment text and the open sheet. Derived
 * values are stored and go through assign, so bindings run only when a value differs. The inputs
 * should be in place before start, which looks up the curated walk and begins loading.
 */
#include "pilgrimage/anitabiworkmodel.h"

#include "anime/anitabidata.h"
#include "anime/anitabiindexentry.h"
#include "catalog/kelvocatalog.h"
#include "plans/pilgrimageitineraries.h"
#include "services/appservices.h"

namespace {
// Sets `field` and emits `changed` only when the value is another.
template<typename T, typename Signal>
void assign(AnitabiWorkModel *model, T &field, T value, Signal changed)
{
    // The early return also ends signal chains: updateHeading may run on every input change and
    // still notify only for the texts and links that differ.
    if (field == value)
        return;
    field = std::move(value);
    emit (model->*changed)();
}
} // namespace

AnitabiWorkModel::AnitabiWorkModel(QObject *parent)
    : AnitabiWorkModel(AppServices::current().anitabi, AppServices::current().itineraries,
                       AppServices::current().catalog, AppServices::current().endpoints, parent)
{
}

AnitabiWorkModel::AnitabiWorkModel(AnitabiData &anitabi, PilgrimageItineraries &plans,
                                   const KelvoCatalog &catalog, const Endpoints &hosts, QObject *parent)
    : QObject(parent), m_plans(plans), m_catalog(catalog), m_hosts(hosts),
      m_loader(new AnitabiWorkLoader(anitabi, this)),
      m_filter(new LandmarkFilterModel([this](const QString &id) { return added(id); }, this))
{
    // The plans object reports changes for every work, so those of other works are dropped here.
    connect(&m_plans, &PilgrimageItineraries::changed, this, [this](qint64 workId) {
        if (workId == m_workId)
            updatePlan();
    });
    connect(m_loader, &AnitabiWorkLoader::workChanged, this, [this] {
        // Without a work the filter gets an empty list, which clears the rows.
        m_filter->setPoints(m_loader->work() ? m_loader->work()->points : QList<AnitabiPoint>());
        updateHeading();
    });
    // QML writes these MEMBER properties directly, without passing through setEntry, so the
    // heading has to follow their signals rather than the setter.
    for (const auto changed : {&AnitabiWorkModel::entryTitleChanged, &AnitabiWorkModel::entryRegionChanged,
                               &AnitabiWorkModel::isKnownAnimeChanged})
        connect(this, changed, this, &AnitabiWorkModel::updateHeading);
    // City and flag are separate properties and change one after the other. Both signals run this,
    // so whichever comes last leaves the filter with the final pair; the filter ignores a city it
    // already has.
    const auto nearby = [this] {
        m_filter->setNearbyCity(m_hasNearbyCity ? std::optional(m_nearbyCity) : std::nullopt);
    };
    connect(this, &AnitabiWorkModel::nearbyCityChanged, this, nearby);
    connect(this, &AnitabiWorkModel::hasNearbyCityChanged, this, nearby);
    updateHeading();
}

void AnitabiWorkModel::componentComplete()
{
    // QML calls this once the object's initial properties are set, so the load starts with the
    // page's work ID and not with 0.
    start();
}

void AnitabiWorkModel::setWorkId(double id)
{
    if (qint64(id) == m_workId)
        return;
    m_workId = qint64(id);
    // This updates the heading and the plan but loads nothing; loading waits for start.
    emit workIdChanged();
    updateHeading();
    // Another work has another plan: its count and the added marks follow.
    updatePlan();
}

void AnitabiWorkModel::setEntry(const QString &title, const QString &region, bool isKnownAnime)
{
    assign(this, m_entryTitle, title, &AnitabiWorkModel::entryTitleChanged);
    assign(this, m_entryRegion, region, &AnitabiWorkModel::entryRegionChanged);
    assign(this, m_isKnownAnime, isKnownAnime, &AnitabiWorkModel::isKnownAnimeChanged);
}

void AnitabiWorkModel::setNearbyCity(std::optional<KelvoCity> city)
{
    // Without a city the field falls back to a default one, and the flag set next tells QML not to
    // use it.
    assign(this, m_nearbyCity, city.value_or(KelvoCity()), &AnitabiWorkModel::nearbyCityChanged);
    assign(this, m_hasNearbyCity, city.has_value(), &AnitabiWorkModel::hasNearbyCityChanged);
}

void AnitabiWorkModel::start()
{
    std::optional<KelvoRoute> walk;
    for (const KelvoRoute &route : m_catalog.pilgrimages) {
        // The first route whose reference URL leads to this work's ID wins; routes without a URL
        // are passed over. If none matches, the walk is cleared.
        if (route.referenceUrl
            && AnitabiIndexEntry::subjectID(route.referenceUrl->toString(), m_hosts) == m_workId) {
            walk = route;
            break;
        }
    }
    assign(this, m_walk, walk, &AnitabiWorkModel::walkChanged);
    m_loader->start(m_workId);
}

void AnitabiWorkModel::updateHeading()
{
    const std::optional<AnitabiWork> &work = m_loader->work();
    // The entry's title and region stand in until a work is loaded; the region also stays when the
    // loaded work has no city. Region "Uji" and ID 42 give the subtitle "Uji · Bangumi #42".
    assign(this, m_title, work ? work->title : m_entryTitle, &AnitabiWorkModel::titleChanged);
    const QString place = work && work->city ? *work->city : m_entryRegion;
    assign(this, m_subtitle, place + u" · Bangumi #"_qs + QString::number(m_workId),
           &AnitabiWorkModel::subtitleChanged);
    assign(this, m_bangumiLinkShown, m_isKnownAnime || work.has_value(),
           &AnitabiWorkModel::bangumiLinkShownChanged);
    // A temporary entry holding just the ID, made to reuse its URL building.
    AnitabiIndexEntry entry;
    entry.id = m_workId;
    assign(this, m_bangumiUrl, entry.bangumiURL(m_hosts.bangumiWeb), &AnitabiWorkModel::bangumiUrlChanged);
    assign(this, m_originalMapUrl, AnitabiWork::mapURL(work ? work->id : m_workId, std::nullopt, m_hosts.anitabiWeb),
           &AnitabiWorkModel::originalMapUrlChanged);
}

void AnitabiWorkModel::updatePlan()
{
    // The list caches the added marks, so it has to ask the plan again.
    m_filter->landmarks()->refreshAdded();
    // Three stops give "我的路线 · 3"; an empty plan shows the text without a number.
    const qsizetype n = m_plans.stops(m_workId).size();
    assign(this, m_planSegmentText, n == 0 ? u"我的路线"_qs : u"我的路线 · "_qs + QString::number(n),
           &AnitabiWorkModel::planSegmentTextChanged);
    if (m_point)
        emit pointChanged(); // its added mark may have changed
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
    // Compares with the stored choice, not with what section() returns. A curated walk chosen
    // before one is found stays stored and shows once there is a walk.
    if (section == m_section)
        return;
    m_section = section;
    emit sectionChanged();
}

bool AnitabiWorkModel::added(const QString &pointId) const
{
    return m_plans.contains(pointId, m_workId);
}

std::optional<AnitabiPoint> AnitabiWorkModel::findPoint(const QString &pointId) const
{
    const std::optional<AnitabiWork> &work = m_loader->work();
    if (!work)
        return std::nullopt;
    for (const AnitabiPoint &p : work->points) {
        if (p.id == pointId)
            return p;
    }
    return std::nullopt;
}

void AnitabiWorkModel::setPoint(std::optional<AnitabiPoint> point)
{
    if (point == m_point)
        return;
    // Moving from one landmark to another changes the point but not whether the sheet is open, so
    // pointShownChanged is kept for opening and closing.
    const bool wasShown = pointShown();
    m_point = std::move(point);
    emit pointChanged();
    if (wasShown != pointShown())
        emit pointShownChanged();
}

void AnitabiWorkModel::openPoint(const QString &pointId)
{
    // An ID the loaded work does not list finds nothing, and so closes an open sheet.
    setPoint(findPoint(pointId));
}

void AnitabiWorkModel::closePoint()
{
    setPoint(std::nullopt);
}

void AnitabiWorkModel::addToPlan(const QString &pointId)
{
    if (const auto p = findPoint(pointId)) {
        // A landmark that cannot become a stop is left out of the plan without a signal.
        if (const auto stop = itineraryStop(*p))
            m_plans.add(*stop, m_workId);
    }
}

void AnitabiWorkModel::addShownPoint()
{
    if (!m_point)
        return;
    // Uses the sheet's own copy instead of looking the ID up again.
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
    // Built anew on each read, so the added mark is current whenever pointChanged makes QML read
    // it.
    return m_point ? LandmarkDetail::of(*m_point, m_workId, added(m_point->id), m_hosts) : LandmarkDetail();
}
