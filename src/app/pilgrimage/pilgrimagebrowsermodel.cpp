/*
 * Turns a few inputs (city, query, region filter, picked and submitted IDs, title-search result,
 * network outage) into what a browser page shows. Each setter changes its field and then runs
 * update(), which rebuilds the cached directory if needed, derives a fresh Shown, hands the rows
 * to the list model and emits signals for the parts that differ. Title searches run as a
 * cancellable coroutine whose result re-enters through setTitleSearch(). Getters read the last
 * Shown, so a state change that skips update() stays invisible.
 */
#include "pilgrimage/pilgrimagebrowsermodel.h"

#include "map/maptiles.h"
#include "services/appservices.h"

PilgrimageBrowserModel::PilgrimageBrowserModel(QObject *parent)
    : PilgrimageBrowserModel(AppServices::current().animeSearch, AppServices::current().endpoints,
                             AppServices::current().tiles, parent)
{
}

PilgrimageBrowserModel::PilgrimageBrowserModel(AnimeSearch &search, const Endpoints &hosts, const MapTiles &network,
                                               QObject *parent)
    : QObject(parent), m_search(search), m_hosts(hosts), m_network(network), m_works(new WorkListModel(this))
{
    // An outage change alters no field here, yet derive() reads the outage, so it has to trigger
    // update() itself. The direct call below fills m_shown before any setter runs.
    connect(&m_network, &MapTiles::outageChanged, this, &PilgrimageBrowserModel::update);
    update();
}

void PilgrimageBrowserModel::setCity(const KelvoCity &city)
{
    // Both flags compare against the old city, so they must be read before m_city is overwritten.
    // The first city keeps a query and filter set earlier; a later city with another ID resets
    // both.
    const bool otherCity = city.id != m_city.id;
    const bool first = m_city.id.isEmpty();
    m_city = city;
    if (otherCity || !m_nearbyWorks) {
        m_nearbyWorks = std::make_shared<const PilgrimageRegion::NearbyWorks>(
            PilgrimageRegion::worksNear(AnitabiLandmarkPack::shared(), {city.lat, city.lon}));
    }
    emit cityChanged();
    if (otherCity && !first) {
        setCurrentRegionOnly(true);
        clearSearch();
    }
    // Still needed after the branch above: the first city, or the same ID with a changed name,
    // passes through neither reset, and the empty-region text contains the name.
    update();
}

void PilgrimageBrowserModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    restartTitleSearch();
    update();
}

void PilgrimageBrowserModel::setCurrentRegionOnly(bool on)
{
    if (on == m_currentRegionOnly)
        return;
    m_currentRegionOnly = on;
    emit currentRegionOnlyChanged();
    update();
}

// The reference holds until a call finds the state changed: emplace() then destroys the old
// directory. Callers that change a field must copy what they need before anything calls
// directory() again.
const PilgrimageDirectory &PilgrimageBrowserModel::directory() const
{
    PilgrimageDirectory::State state{m_query,        m_submittedID, m_currentRegionOnly, m_city.id,
                                     m_titleSearch, m_selectedID,  m_nearbyWorks};
    if (!m_directory || m_directory->state() != state)
        m_directory.emplace(std::move(state), AnitabiIndexEntry::bundled(), m_hosts,
                            &AnitabiIndexEntry::bundledSearchKeys());
    return *m_directory;
}

QString PilgrimageBrowserModel::requestTitle() const
{
    const PilgrimageDirectory &d = directory();
    return d.titleKey().isEmpty() ? QString() : d.trimmedQuery();
}

void PilgrimageBrowserModel::restartTitleSearch()
{
    // Reads the title through directory(), so m_query must already hold the new text. The revision
    // is part of the key so that a retry of an unchanged title still passes a different key.
    const QString title = requestTitle();
    m_task.restart(title + u'\x1f' + QString::number(m_searchRevision),
                   [this, title](CancelToken token) { return loadTitles(std::move(token), title); });
}

// Both parameters are taken by value because they must outlive the suspensions. After each
// co_await the token is checked before any member is used.
QCoro::Task<> PilgrimageBrowserModel::loadTitles(CancelToken token, QString title)
{
    if (title.isEmpty()) {
        if (!token.isCancelled())
            setTitleSearch({});
        co_return;
    }
    // The query is left empty while searching, so derive() cannot take this state for an answer.
    // Loaded and Failed carry the title they belong to.
    setTitleSearch({TitleSearch::Searching, {}, {}});
    if (!co_await sleepFor(std::chrono::milliseconds(debounceMs), token) || token.isCancelled())
        co_return;
    const AnimeSearch::Outcome outcome = co_await m_search.search(title, token);
    if (token.isCancelled())
        co_return;
    if (outcome)
        setTitleSearch({TitleSearch::Loaded, title, *outcome});
    else
        setTitleSearch({TitleSearch::Failed, title, {}});
}

void PilgrimageBrowserModel::setTitleSearch(TitleSearch search)
{
    m_titleSearch = std::move(search);
    update();
}

void PilgrimageBrowserModel::select(double id)
{
    m_selectedID = qint64(id);
    update();
}

// Relies on select() updating m_shown synchronously: if the work is now shown, the query and
// filter stay as they are. Otherwise both are lifted, and the second select() is needed because
// clearSearch() drops the selection.
void PilgrimageBrowserModel::openWork(double id)
{
    select(id);
    if (m_shown.selected && m_shown.selected->id == qint64(id))
        return;
    clearSearch();
    setCurrentRegionOnly(false);
    select(id);
}

void PilgrimageBrowserModel::submitSearch()
{
    // An ID query is submitted and selected at once, which moves its status from SubmitPrompt to
    // None. A title query selects the first local match, if there is one, and searches again
    // unless a loaded answer for this exact title exists.
    const PilgrimageDirectory &d = directory();
    if (d.queryID()) {
        m_submittedID = d.queryID();
        m_selectedID = d.queryID();
        update();
        return;
    }
    if (d.titleKey().isEmpty())
        return;
    // `d` is made anew by the views' reads once the state changes.
    const QString title = d.trimmedQuery();
    if (!d.directory().isEmpty())
        m_selectedID = d.directory().first().id;
    update();
    if (m_titleSearch.kind == TitleSearch::Loaded && m_titleSearch.query == title)
        return;
    retryTitleSearch();
}

void PilgrimageBrowserModel::loadSelectedOnline()
{
    if (!m_shown.selected)
        return;
    // Holds one ID, so loading another work online replaces the earlier exception. The row stays
    // in listedNeedingNetwork; only needsNetwork turns false.
    m_loadOnline = m_shown.selected->id;
    update();
}

void PilgrimageBrowserModel::retryTitleSearch()
{
    ++m_searchRevision;
    restartTitleSearch();
    update();
}

void PilgrimageBrowserModel::clearSearch()
{
    m_query.clear();
    m_selectedID.reset();
    m_submittedID.reset();
    m_titleSearch = {};
    emit queryChanged();
    restartTitleSearch();
    update();
}

PilgrimageBrowserModel::Shown PilgrimageBrowserModel::derive() const
{
    const PilgrimageDirectory &d = directory();
    const bool emptyQuery = d.trimmedQuery().isEmpty();
    Shown shown;
    shown.searchEnabled = !emptyQuery;
    shown.selected = d.selectedWork();

    // The order decides: an ID query is handled before the titleKey() test, so AskForTitle is left
    // for non-empty text that yields neither an ID nor a title key.
    if (emptyQuery)
        shown.status = d.directory().isEmpty() ? Status::EmptyRegion : Status::None;
    else if (d.queryID())
        shown.status = m_submittedID == d.queryID() ? Status::None : Status::SubmitPrompt;
    else if (d.titleKey().isEmpty())
        shown.status = Status::AskForTitle;
    else
        shown.status = Status::TitleSearch;

    const bool noWorks = d.directory().isEmpty();
    // An answer for another text is not current.
    const bool answered = m_titleSearch.query == d.trimmedQuery()
        && (m_titleSearch.kind == TitleSearch::Loaded || m_titleSearch.kind == TitleSearch::Failed);
    const bool failed = answered && m_titleSearch.kind == TitleSearch::Failed;
    switch (shown.status) {
    case Status::None:
        break;
    case Status::EmptyRegion:
        shown.statusText = m_city.name + u" 暂无已索引的巡礼作品。"_qs;
        break;
    case Status::SubmitPrompt:
        shown.statusText = u"按回车或点击搜索，查询 Bangumi #"_qs + QString::number(*d.queryID()) + u"。"_qs;
        break;
    case Status::AskForTitle:
        shown.statusText = u"请输入作品名、Bangumi 编号，或粘贴带作品编号的链接。"_qs;
        break;
    case Status::TitleSearch:
        if (failed)
            shown.statusText = noWorks ? u"本地目录没有匹配作品，暂时无法联网补查。"_qs
                                       : u"已显示本地匹配，暂时无法联网补查。"_qs;
        else if (answered && noWorks)
            shown.statusText = u"未找到匹配的作品。"_qs;
        shown.retryShown = failed;
        // With local matches on screen the search runs without an indicator. For example, an
        // answer for "ab" does not count once the text is "abc", so an empty list shows searching
        // again.
        shown.searchingShown = !answered && noWorks;
        break;
    }

    // The set stays empty unless the outage is Offline, which also keeps needsNetwork false for
    // the selection.
    if (m_network.outage() == MapTiles::Outage::Offline) {
        const AnitabiLandmarkPack &pack = AnitabiLandmarkPack::shared();
        for (const AnitabiIndexEntry &e : d.directory())
            if (!pack.contains(e.id))
                shown.listedNeedingNetwork.insert(e.id);
    }

    if (shown.selected) {
        shown.needsNetwork = m_loadOnline != shown.selected->id
            && shown.listedNeedingNetwork.contains(shown.selected->id);
        shown.hasNearbyCity = emptyQuery && m_currentRegionOnly && d.isNearby(*shown.selected);
        if (d.queryID()) {
            const auto &index = AnitabiIndexEntry::bundled();
            const qint64 id = shown.selected->id;
            shown.isKnownAnime = std::any_of(index.begin(), index.end(), [id](const AnitabiIndexEntry &e) { return e.id == id; })
                || AnimeSearch::containsLocalAnime(*d.queryID());
        }
    }
    return shown;
}

void PilgrimageBrowserModel::update()
{
    const PilgrimageDirectory &d = directory();
    const Shown shown = derive();
    m_works->setWorks(d.directory(), shown.selected ? std::optional(shown.selected->id) : std::nullopt,
                      shown.listedNeedingNetwork);
    // m_shown is replaced before any signal goes out, so slots that call the getters read the new
    // values. Comparing with the old copy keeps unaffected properties quiet.
    const Shown before = std::exchange(m_shown, shown);
    if (before.searchEnabled != shown.searchEnabled)
        emit queryShapeChanged();
    if (before.status != shown.status || before.statusText != shown.statusText
        || before.retryShown != shown.retryShown || before.searchingShown != shown.searchingShown)
        emit statusChanged();
    if (before.selected != shown.selected || before.hasNearbyCity != shown.hasNearbyCity
        || before.isKnownAnime != shown.isKnownAnime || before.needsNetwork != shown.needsNetwork)
        emit selectionChanged();
}
