#include "cities/citypickermodel.h"

#include "kelvodata.h"
#include "services/appservices.h"
#include "text/characters.h"

CityPickerModel::CityPickerModel(QObject *parent)
    : CityPickerModel(AppServices::current().data, parent)
{
}

CityPickerModel::CityPickerModel(KelvoData &data, QObject *parent) : QObject(parent), m_data(data)
{
    showChange();
}

CityPickerModel::Request CityPickerModel::currentRequest() const
{
    return {m_query.trimmed(), m_revision};
}

void CityPickerModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    restartTask();
    showChange();
}

void CityPickerModel::search()
{
    ++m_revision;
    emit revisionChanged();
    restartTask();
    showChange();
}

void CityPickerModel::reset()
{
    m_task.cancel();
    m_update.reset();
    const bool queryChange = !m_query.isEmpty();
    const bool revisionChange = m_revision != 0;
    m_query.clear();
    m_revision = 0;
    if (queryChange)
        emit queryChanged();
    if (revisionChange)
        emit revisionChanged();
    showChange();
}

void CityPickerModel::open()
{
    reset();
    restartTask();
}

void CityPickerModel::close()
{
    reset();
}

void CityPickerModel::restartTask()
{
    const Request request = currentRequest();
    m_task.restart(request.query + u'\x1f' + QString::number(request.revision),
                   [this, request](CancelToken token) { return updateResults(std::move(token), request); });
}

QCoro::Task<> CityPickerModel::updateResults(CancelToken token, Request request)
{
    if (request.query.isEmpty())
        co_return;
    if (!co_await sleepFor(std::chrono::milliseconds(pauseMs), token) || token.isCancelled())
        co_return;
    KelvoData &service = m_data;
    const QList<KelvoCity> candidates = service.localMatches(request.query);
    if (token.isCancelled())
        co_return;
    const bool oneCharacter = characterCount(request.query) < 2;
    setUpdate({request, candidates, oneCharacter ? FetchState::Complete : FetchState::Searching});
    if (oneCharacter)
        co_return;
    const KelvoData::CitiesResult results = co_await service.searchCities(request.query, candidates, token);
    if (token.isCancelled())
        co_return;
    if (results)
        setUpdate({request, *results, FetchState::Complete});
    else
        setUpdate({request, candidates, FetchState::Offline});
}

void CityPickerModel::setUpdate(Update update)
{
    m_update = std::move(update);
    showChange();
}

void CityPickerModel::showChange()
{
    m_results.clear();
    for (const KelvoCity &city : shownCities())
        m_results.append(QVariant::fromValue(city));
    emit shownChanged();
}

QList<KelvoCity> CityPickerModel::shownCities() const
{
    if (m_update && m_update->request == currentRequest())
        return m_update->results;
    return m_data.catalog().localCities(currentRequest().query);
}

std::optional<CityPickerModel::FetchState> CityPickerModel::shownState() const
{
    if (m_update && m_update->request == currentRequest())
        return m_update->state;
    return std::nullopt;
}

bool CityPickerModel::statusShown() const
{
    return !currentRequest().query.isEmpty() && (searching() || !statusText().isEmpty());
}

bool CityPickerModel::searching() const
{
    if (currentRequest().query.isEmpty())
        return false;
    const auto state = shownState();
    return !state || *state == FetchState::Searching;
}

QString CityPickerModel::statusText() const
{
    if (currentRequest().query.isEmpty())
        return {};
    const auto state = shownState();
    if (!state || *state == FetchState::Searching)
        return u"正在查找城市…"_qs;
    const bool empty = m_update->results.isEmpty();
    if (*state == FetchState::Offline)
        return empty ? u"联网查询暂不可用，本地也没有找到该城市。"_qs : u"联网查询暂不可用，已显示本地结果。"_qs;
    return empty ? u"没有找到该城市。可以试试中文名、英文名或更短的关键词。"_qs : QString();
}
