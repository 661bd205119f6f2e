/*
 * Holds the city shown on the explore page and loads its places and pictures. setCity and retry
 * both lead to restartLoad, which runs load as a cancellable task. load settles the places first,
 * from the city's own spots or a nearby search, and then awaits showPictures to look up pictures
 * for them. Results that arrive after cancellation are dropped, and the setters for loaded state
 * signal only real changes.
 */
#include "explore/exploremodel.h"
#include "services/appservices.h"

ExploreModel::ExploreModel(QObject *parent)
    : ExploreModel(AppServices::current().data, AppServices::current().pictures, parent)
{
}

ExploreModel::ExploreModel(KelvoData &data, PlacePictures &pictures, QObject *parent)
    : QObject(parent), m_data(data), m_pictureService(pictures)
{
}

void ExploreModel::setCity(const KelvoCity &city)
{
    if (city == m_city)
        return;
    m_city = city;
    emit cityChanged();
    // Emitted before the load starts, since a curated city's places come straight from m_city and
    // are already there.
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
    // The city is captured by value, so the load keeps the one it was started for after m_city
    // changes.
    m_load.restart(m_city.id + u'-' + m_reload.toString(QUuid::WithoutBraces),
                   [this, city = m_city](CancelToken token) { return load(std::move(token), city); });
}

QCoro::Task<> ExploreModel::load(CancelToken token, KelvoCity city)
{
    // Clears the previous results before the first await, so they are not shown beside the new
    // city.
    setNearby({});
    setFailed(false);
    setPictures({}, {});
    // Also resets the flag for a curated city when a cancelled search left it true, since that
    // search returns without doing so.
    setLoading(city.spots.isEmpty());
    if (!m_loading) { // curated spots need no search
        co_await showPictures(token, city, city.spots);
        co_return;
    }
    const KelvoData::SpotsResult spots = co_await m_data.nearbySpots(city, token);
    if (token.isCancelled())
        co_return; // a late answer for an earlier city or retry
    if (spots)
        setNearby(*spots);
    else
        setFailed(true);
    // Ended before the pictures are awaited, so the places need not wait for them.
    setLoading(false);
    // Runs with an empty list after a failed search too, because the city's own picture may still
    // be found.
    co_await showPictures(token, city, spots.value_or(QList<KelvoSpot>()));
}

QCoro::Task<> ExploreModel::showPictures(CancelToken token, KelvoCity city, QList<KelvoSpot> places)
{
    QList<WikiArticle> articles;
    // The answer is keyed by article, and two spots may share one, so this remembers which article
    // each spot uses.
    QHash<QString, WikiArticle> bySpot;
    for (const KelvoSpot &spot : places) {
        if (const auto article = m_pictureService.article(spot)) {
            articles.append(*article);
            bySpot.insert(spot.id, *article);
        }
    }
    // Kyoto and the catalog's cities have pictures of their own.
    std::optional<WikiArticle> hero;
    if (heroPicture().isEmpty() && !curated())
        hero = m_pictureService.article(city);
    if (hero)
        articles.append(*hero);
    if (articles.isEmpty())
        co_return;
    const QHash<WikiArticle, ArticlePicture> found =
        co_await m_pictureService.pictures(articles, token);
    if (token.isCancelled())
        co_return;
    QVariantMap pictures;
    for (auto it = bySpot.cbegin(); it != bySpot.cend(); ++it) {
        const auto picture = found.constFind(it.value());
        if (picture != found.cend())
            pictures.insert(it.key(), QVariantMap{{QStringLiteral("thumbnail"), picture->thumbnail},
                                                  {QStringLiteral("title"), picture->title},
                                                  {QStringLiteral("article"), picture->article},
                                                  {QStringLiteral("file"), picture->file}});
    }
    // value() returns a default-constructed entry when nothing was found for the city's article,
    // so that case needs no test of its own.
    setPictures(std::move(pictures), hero ? found.value(*hero).thumbnail : QUrl());
}

void ExploreModel::setPictures(QVariantMap pictures, QUrl hero)
{
    if (pictures == m_pictures && hero == m_heroPhoto)
        return;
    m_pictures = std::move(pictures);
    m_heroPhoto = std::move(hero);
    emit picturesChanged();
}

void ExploreModel::setNearby(QList<KelvoSpot> nearby)
{
    if (nearby == m_nearby)
        return;
    m_nearby = std::move(nearby);
    // With curated spots the visible places come from m_city, so a change to the nearby list does
    // not alter them.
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
