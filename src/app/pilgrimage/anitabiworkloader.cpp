/*
 * Loads one work in a cancellable coroutine and publishes the outcome as properties. Both start
 * and refresh go through restartLoad, which hands load to the task; load then changes state only
 * through the three setters, which emit only on a real change. The lines about partial and
 * packaged data are derived from the current work, not stored.
 */
#include "pilgrimage/anitabiworkloader.h"

#include "anime/anitabidata.h"

AnitabiWorkLoader::AnitabiWorkLoader(AnitabiData &anitabi, QObject *parent)
    : QObject(parent), m_anitabi(anitabi)
{
}

void AnitabiWorkLoader::start(qint64 workId)
{
    m_workId = workId;
    restartLoad();
}

void AnitabiWorkLoader::refresh()
{
    // Changes the task's key and makes the refresh flag true: work 7 goes from "7-0" to "7-1".
    ++m_reload;
    restartLoad();
}

void AnitabiWorkLoader::restartLoad()
{
    m_task.restart(QString::number(m_workId) + u'-' + QString::number(m_reload),
                   [this, id = m_workId, refresh = m_reload > 0](CancelToken token) {
                       return load(std::move(token), id, refresh);
                   });
}

QCoro::Task<> AnitabiWorkLoader::load(CancelToken token, qint64 workId, bool refresh)
{
    setLoading(true);
    setFailure({});
    // Only fills an empty page, so a refresh keeps the work already shown until the live result
    // arrives.
    if (!m_work)
        setWork(m_anitabi.bundled(workId));
    const AnitabiData::Result result = co_await m_anitabi.load(workId, refresh, token);
    // A cancelled load leaves before touching any state, loading flag included, since that now
    // belongs to the load that replaced it.
    if (token.isCancelled())
        co_return;
    if (result)
        setWork(*result);
    else if (!m_work && result.error().error)
        setFailure(message(*result.error().error));
    setLoading(false);
}

void AnitabiWorkLoader::setWork(std::optional<AnitabiWork> work)
{
    if (work == m_work)
        return;
    // Taken before the work is replaced, as these values are computed from it and could not be
    // compared afterwards.
    const bool hadWork = hasWork();
    const QString partial = partialLine();
    const bool bundled = bundledLineShown();
    m_work = std::move(work);
    emit workChanged();
    if (hadWork != hasWork())
        emit hasWorkChanged();
    if (partial != partialLine())
        emit partialLineChanged();
    if (bundled != bundledLineShown())
        emit bundledLineShownChanged();
}

void AnitabiWorkLoader::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void AnitabiWorkLoader::setFailure(const QString &failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    emit failureChanged();
}

QString AnitabiWorkLoader::partialLine() const
{
    // Only when Anitabi's own count really exceeds what was loaded.
    if (!m_work || !m_work->isPartial || !m_work->reportedPointCount
        || *m_work->reportedPointCount <= m_work->points.size())
        return {};
    // With 120 reported and 100 loaded the line names 120; with 100 of each it stays empty.
    return u"Anitabi 原地图标记 "_qs + QString::number(*m_work->reportedPointCount)
        + u" 个地标，开放接口只返回其中一部分。"_qs;
}

bool AnitabiWorkLoader::bundledLineShown() const
{
    return m_work && m_work->source == AnitabiWork::Source::Bundled;
}
