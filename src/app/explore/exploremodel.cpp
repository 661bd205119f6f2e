#include "explore/exploremodel.h"
#include "services/appservices.h"

ExploreModel::ExploreModel(QObject *parent) : ExploreModel(AppServices::current().data, parent) {}

ExploreModel::ExploreModel(KelvoData &data, QObject *parent) : QObject(parent), m_data(data) {}

void ExploreModel::setCity(const KelvoCity &city)
{
    if (city == m_city)
        return;
    m_city = city;
    emit cityChanged();
    emit placesChanged();
    restartLoad();
}

QString ExploreModel::placesTitle() const
{
    return curated() ? QStringLiteral("推荐景点") : QStringLiteral("附近地点");
}

QString ExploreModel::heroPicture() const
{
    // The packaged picture stands for Kyoto whatever the catalog names.
    if (m_city.id == u"kyoto")
        return QStringLiteral("kyoto.webp");
    return m_city.imageText();
}

QString ExploreModel::heroButtonText() const
{
    return curated() ? QStringLiteral("查看推荐景点") : QStringLiteral("看看附近");
}

QVariantList ExploreModel::places() const
{
    QVariantList out;
    for (const KelvoSpot &spot : visiblePlaces())
        out.append(QVariant::fromValue(spot));
    return out;
}

QString ExploreModel::countText() const
{
    const qsizetype count = visiblePlaces().size();
    return count == 0 ? QString() : QString::number(count) + QStringLiteral(" 个地点");
}

void ExploreModel::retry()
{
    m_reload = QUuid::createUuid();
    restartLoad();
}

void ExploreModel::restartLoad()
{
    if (!m_city.isValid())
        return;
    m_load.restart(m_city.id + u'-' + m_reload.toString(QUuid::WithoutBraces),
                   [this, city = m_city](CancelToken token) { return load(std::move(token), city); });
}

QCoro::Task<> ExploreModel::load(CancelToken token, KelvoCity city)
{
    setNearby({});
    setFailed(false);
    setLoading(city.spots.isEmpty());
    if (!m_loading)
        co_return; // curated spots need no search
    const KelvoData::SpotsResult spots = co_await m_data.nearbySpots(city, token);
    if (token.isCancelled())
        co_return; // a late answer for an earlier city or retry
    if (spots)
        setNearby(*spots);
    else
        setFailed(true);
    setLoading(false);
}

void ExploreModel::setNearby(QList<KelvoSpot> nearby)
{
    if (nearby == m_nearby)
        return;
    m_nearby = std::move(nearby);
    if (!curated())
        emit placesChanged();
}

void ExploreModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void ExploreModel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    emit failedChanged();
}
