#include "pilgrimage/pilgrimagebrowsermodel.h"

#include "services/appservices.h"

PilgrimageBrowserModel::PilgrimageBrowserModel(QObject *parent)
    : PilgrimageBrowserModel(AppServices::current().animeSearch, AppServices::current().endpoints, parent)
{
}

PilgrimageBrowserModel::PilgrimageBrowserModel(AnimeSearch &search, const Endpoints &hosts, QObject *parent)
    : QObject(parent), m_search(search), m_hosts(hosts)
{
}

void PilgrimageBrowserModel::setCity(const KelvoCity &city)
{
    const bool otherCity = city.id != m_city.id;
    const bool first = m_city.id.isEmpty();
    m_city = city;
    if (otherCity || !m_nearbyWorks) {
        m_nearbyWorks = std::make_shared<const PilgrimageRegion::NearbyWorks>(
            PilgrimageRegion::worksNear(AnitabiLandmarkPack::shared(), {city.lat, city.lon}));
    }
    emit cityChanged();
    if (otherCity && !first) {
        m_currentRegionOnly = true;
        clearSearch();
    }
    emit stateChanged();
}

void PilgrimageBrowserModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    restartTitleSearch();
    emit stateChanged();
}

void PilgrimageBrowserModel::setCurrentRegionOnly(bool on)
{
    if (on == m_currentRegionOnly)
        return;
    m_currentRegionOnly = on;
    emit stateChanged();
}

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
    const QString title = requestTitle();
    m_task.restart(title + u'\x1f' + QString::number(m_searchRevision),
                   [this, title](CancelToken token) { return loadTitles(std::move(token), title); });
}

QCoro::Task<> PilgrimageBrowserModel::loadTitles(CancelToken token, QString title)
{
    if (title.isEmpty()) {
        if (!token.isCancelled())
            setTitleSearch({});
        co_return;
    }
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
    emit stateChanged();
}

void PilgrimageBrowserModel::select(double id)
{
    m_selectedID = qint64(id);
    emit stateChanged();
}

void PilgrimageBrowserModel::submitSearch()
{
    const PilgrimageDirectory &d = directory();
    if (d.queryID()) {
        m_submittedID = d.queryID();
        m_selectedID = d.queryID();
        emit stateChanged();
        return;
    }
    if (d.titleKey().isEmpty())
        return;
    // `d` is made anew by the views' reads once the state changes.
    const QString title = d.trimmedQuery();
    if (!d.directory().isEmpty())
        m_selectedID = d.directory().first().id;
    emit stateChanged();
    if (m_titleSearch.kind == TitleSearch::Loaded && m_titleSearch.query == title)
        return;
    retryTitleSearch();
}

void PilgrimageBrowserModel::retryTitleSearch()
{
    ++m_searchRevision;
    restartTitleSearch();
    emit stateChanged();
}

void PilgrimageBrowserModel::clearSearch()
{
    m_query.clear();
    m_selectedID.reset();
    m_submittedID.reset();
    m_titleSearch = {};
    emit queryChanged();
    restartTitleSearch();
    emit stateChanged();
}

bool PilgrimageBrowserModel::searchEnabled() const
{
    return !m_query.trimmed().isEmpty();
}

bool PilgrimageBrowserModel::regionPickerShown() const
{
    return m_query.trimmed().isEmpty();
}

QVariantList PilgrimageBrowserModel::works() const
{
    const PilgrimageDirectory &d = directory();
    const auto selected = d.selectedWork();
    QVariantList out;
    for (const AnitabiIndexEntry &e : d.directory()) {
        out.append(QVariantMap{{u"workId"_qs, double(e.id)},
                               {u"title"_qs, e.title},
                               {u"region"_qs, e.region},
                               {u"selected"_qs, selected && selected->id == e.id}});
    }
    return out;
}

PilgrimageBrowserModel::Status PilgrimageBrowserModel::status() const
{
    const PilgrimageDirectory &d = directory();
    if (d.trimmedQuery().isEmpty())
        return d.directory().isEmpty() ? Status::EmptyRegion : Status::None;
    if (d.queryID())
        return m_submittedID == d.queryID() ? Status::None : Status::SubmitPrompt;
    if (d.titleKey().isEmpty())
        return Status::AskForTitle;
    return Status::TitleSearch;
}

QString PilgrimageBrowserModel::statusText() const
{
    const PilgrimageDirectory &d = directory();
    switch (status()) {
    case Status::None:
        return {};
    case Status::EmptyRegion:
        return m_city.name + u" 暂无已索引的巡礼作品。"_qs;
    case Status::SubmitPrompt:
        return u"按回车或点击搜索，查询 Bangumi #"_qs + QString::number(*d.queryID()) + u"。"_qs;
    case Status::AskForTitle:
        return u"请输入作品名、Bangumi 编号，或粘贴带作品编号的链接。"_qs;
    case Status::TitleSearch:
        break;
    }
    if (m_titleSearch.query != d.trimmedQuery())
        return {};
    const bool empty = d.directory().isEmpty();
    if (m_titleSearch.kind == TitleSearch::Failed)
        return empty ? u"本地目录没有匹配作品，暂时无法联网补查。"_qs : u"已显示本地匹配，暂时无法联网补查。"_qs;
    if (m_titleSearch.kind == TitleSearch::Loaded && empty)
        return u"未找到匹配的作品。"_qs;
    return {};
}

bool PilgrimageBrowserModel::retryShown() const
{
    return status() == Status::TitleSearch && m_titleSearch.kind == TitleSearch::Failed
        && m_titleSearch.query == m_query.trimmed();
}

bool PilgrimageBrowserModel::searchingShown() const
{
    if (status() != Status::TitleSearch)
        return false;
    const bool current = m_titleSearch.query == m_query.trimmed()
        && (m_titleSearch.kind == TitleSearch::Loaded || m_titleSearch.kind == TitleSearch::Failed);
    return !current && directory().directory().isEmpty();
}

bool PilgrimageBrowserModel::hasSelection() const
{
    return directory().selectedWork().has_value();
}

double PilgrimageBrowserModel::selectedWorkID() const
{
    const auto work = directory().selectedWork();
    return work ? double(work->id) : 0;
}

QString PilgrimageBrowserModel::selectedTitle() const
{
    const auto work = directory().selectedWork();
    return work ? work->title : QString();
}

QString PilgrimageBrowserModel::selectedRegion() const
{
    const auto work = directory().selectedWork();
    return work ? work->region : QString();
}

bool PilgrimageBrowserModel::hasNearbyCity() const
{
    const PilgrimageDirectory &d = directory();
    const auto work = d.selectedWork();
    return work && d.trimmedQuery().isEmpty() && m_currentRegionOnly && d.isNearby(*work);
}

bool PilgrimageBrowserModel::isKnownAnime() const
{
    const PilgrimageDirectory &d = directory();
    const auto work = d.selectedWork();
    if (!work || !d.queryID())
        return true;
    const auto &index = AnitabiIndexEntry::bundled();
    if (std::any_of(index.begin(), index.end(), [&](const AnitabiIndexEntry &e) { return e.id == work->id; }))
        return true;
    return AnimeSearch::containsLocalAnime(*d.queryID());
}
