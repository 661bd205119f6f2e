#include "photos/landmarknamesearch.h"
#include "anime/landmarknames.h"
#include "platform/workerthread.h"

LandmarkNameSearch::LandmarkNameSearch(QObject *parent) : QObject(parent) {}

void LandmarkNameSearch::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    restart();
}

void LandmarkNameSearch::setFirstWorkId(double id)
{
    if (qint64(id) == m_firstWork)
        return;
    m_firstWork = qint64(id);
    emit queryChanged();
    restart();
}

void LandmarkNameSearch::restart()
{
    m_task.restart(QString::number(m_firstWork) + u'\x1f' + m_query,
                   [this](CancelToken token) { return search(std::move(token), m_query, m_firstWork); });
}

QCoro::Task<> LandmarkNameSearch::search(CancelToken token, QString query, qint64 firstWork)
{
    m_searching = !query.trimmed().isEmpty();
    if (!m_searching)
        m_results.setLandmarks({});
    emit searchingChanged();
    if (!m_searching)
        co_return;
    const auto searchNames = [query, firstWork] { return LandmarkNames::packaged().search(query, firstWork, limit); };
    const QList<LandmarkNames::Found> found = co_await onWorkerThread(searchNames);
    // The object may be gone by now: a cancelled token says so before any member is touched.
    if (token.isCancelled())
        co_return;
    m_results.setLandmarks(found);
    m_searching = false;
    emit searchingChanged();
}
