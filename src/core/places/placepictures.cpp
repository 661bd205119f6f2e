#include "places/placepictures.h"
#include "platform/clock.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port() == b.port();
}

QUrl under(const QUrl &site, const QString &path)
{
    QUrl u = site;
    u.setQuery(QString());
    u.setFragment(QString());
    u.setPath(site.path() + path);
    return u;
}

// MediaWiki answers with the title as it was written mapped to its normal
// form, its variant and its redirect target; every step is optional, and each
// one present is a list of {"from", "to"} texts. Absent when one is not.
std::optional<QHash<QString, QString>> steps(const QJsonObject &query)
{
    QHash<QString, QString> map;
    for (const auto name : {u"normalized", u"converted", u"redirects"}) {
        const QJsonValue list = query.value(name);
        if (list.isUndefined())
            continue;
        if (!list.isArray())
            return std::nullopt;
        for (const QJsonValue &step : list.toArray()) {
            if (!step[u"from"].isString() || !step[u"to"].isString())
                return std::nullopt;
            const QString from = step[u"from"].toString();
            const QString to = step[u"to"].toString();
            if (!from.isEmpty() && !to.isEmpty() && from != to)
                map.insert(from, to);
        }
    }
    return map;
}

// Pages by title: a list in format version 2, an object keyed by page id in
// version 1; each page an object with its title, and a thumbnail, when there
// is one, an object with its source. Absent when any of that is not so.
std::optional<QHash<QString, QJsonObject>> pagesByTitle(const QJsonValue &listed)
{
    if (!listed.isArray() && !listed.isObject())
        return std::nullopt;
    QJsonArray pageList = listed.toArray();
    for (const QJsonValue &page : listed.toObject())
        pageList.append(page);
    QHash<QString, QJsonObject> pages;
    for (const QJsonValue &page : pageList) {
        const QJsonValue thumbnail = page[u"thumbnail"];
        if (!page.isObject() || !page[u"title"].isString()
            || (!thumbnail.isUndefined() && !thumbnail[u"source"].isString()))
            return std::nullopt;
        pages.insert(page[u"title"].toString(), page.toObject());
    }
    return pages;
}

} // namespace

size_t qHash(const WikiArticle &article, size_t seed)
{
    return qHashMulti(seed, article.site, article.title);
}

PlacePictures::PlacePictures(Endpoints endpoints, const Clock &clock, RequestLimits limits)
    : m_endpoints(std::move(endpoints)), m_clock(clock), m_limits(limits)
{
}

std::optional<WikiArticle> PlacePictures::article(const KelvoSpot &spot) const
{
    if (!spot.imageText().isEmpty() || !spot.source)
        return std::nullopt;
    const QUrl &source = *spot.source;
    WikiArticle article;
    // A place found nearby links to its page id on the site that was searched.
    if (sameOrigin(source, m_endpoints.wikipediaApi)
        && QUrlQuery(source).hasQueryItem(QStringLiteral("curid"))) {
        article = {m_endpoints.wikipediaApi, spot.name.trimmed()};
    } else {
        static const QRegularExpression host(
            QStringLiteral("^([a-z][a-z0-9-]*)\\.(?:m\\.)?wikipedia\\.org$"));
        const QRegularExpressionMatch language = host.match(source.host().toLower());
        const QString path = source.path(QUrl::FullyDecoded);
        if (!language.hasMatch() || !path.startsWith(u"/wiki/"))
            return std::nullopt;
        article = {m_endpoints.wikipediaSite(language.captured(1)),
                   path.mid(6).replace(u'_', u' ').trimmed()};
    }
    // "|" separates the titles of a request; no title holds one.
    if (article.site.isEmpty() || article.title.isEmpty() || article.title.contains(u'|'))
        return std::nullopt;
    return article;
}

std::optional<WikiArticle> PlacePictures::article(const KelvoCity &city) const
{
    const QUrl site = m_endpoints.wikipediaSite(QStringLiteral("zh"));
    const QString title = city.name.trimmed();
    if (!city.imageText().isEmpty() || site.isEmpty() || title.isEmpty() || title.contains(u'|'))
        return std::nullopt;
    return WikiArticle{site, title};
}

QString PlacePictures::key(const WikiArticle &article)
{
    return article.site.toString() + u'\n' + article.title;
}

QCoro::Task<QHash<WikiArticle, ArticlePicture>> PlacePictures::pictures(QList<WikiArticle> articles,
                                                                        CancelToken token)
{
    // The titles not known yet, by site, in the order given.
    QList<std::pair<QUrl, QStringList>> asks;
    const QDateTime now = m_clock.now();
    for (const WikiArticle &article : articles) {
        if (m_cache.fresh(key(article), now))
            continue;
        auto site = std::find_if(asks.begin(), asks.end(),
                                 [&](const auto &ask) { return ask.first == article.site; });
        if (site == asks.end())
            site = asks.insert(asks.end(), {article.site, {}});
        if (!site->second.contains(article.title))
            site->second.append(article.title);
    }
    // One site after the other, as Wikipedia asks of its clients.
    for (const auto &[site, titles] : asks) {
        for (qsizetype from = 0; from < titles.size(); from += titlesPerRequest) {
            co_await fetch(site, titles.mid(from, titlesPerRequest), token);
            if (token.isCancelled())
                co_return {};
        }
    }
    QHash<WikiArticle, ArticlePicture> found;
    const QDateTime later = m_clock.now();
    for (const WikiArticle &article : articles) {
        const auto cached = m_cache.fresh(key(article), later);
        if (cached && *cached)
            found.insert(article, **cached);
    }
    co_return found;
}

QCoro::Task<> PlacePictures::fetch(QUrl site, QStringList titles, CancelToken token)
{
    JsonRequest request;
    request.base = site;
    request.path = site.path() + QStringLiteral("/w/api.php");
    request.query = {
        {QStringLiteral("action"), QStringLiteral("query")},
        {QStringLiteral("format"), QStringLiteral("json")},
        {QStringLiteral("formatversion"), QStringLiteral("2")},
        {QStringLiteral("prop"), QStringLiteral("pageimages")},
        {QStringLiteral("piprop"), QStringLiteral("thumbnail|name")},
        {QStringLiteral("pithumbsize"), QString::number(thumbnailWidth)},
        {QStringLiteral("pilimit"), QString::number(titlesPerRequest)},
        {QStringLiteral("redirects"), QStringLiteral("1")},
        {QStringLiteral("titles"), titles.join(u'|')},
    };
    request.userAgent = m_endpoints.userAgent(Endpoints::Client::Kelvo);
    request.limits = m_limits;
    const auto readReply = [site, titles](const HttpResponse &response) { return read(response.body, site, titles); };
    auto fetching = Http::fetch(std::move(request), readReply, token);
    const auto pictures = co_await fetching;
    if (token.isCancelled())
        co_return;
    const QDateTime now = m_clock.now();
    for (const QString &title : titles) {
        const QString k = key({site, title});
        if (pictures)
            m_cache.store(k, pictures->value(title), now, answerLifetime);
        else // offline or refused: the placeholder for now, asked again soon
            m_cache.store(k, std::nullopt, now, failureLifetime);
    }
}

std::expected<QHash<QString, std::optional<ArticlePicture>>, WebError>
PlacePictures::read(const QByteArray &body, const QUrl &site, const QStringList &titles)
{
    const auto reply = Http::object(body);
    if (!reply)
        return std::unexpected(reply.error());
    // Errors come with status 200 and an "error" member.
    if (reply->contains(u"error") || !reply->value(u"query").isObject())
        return std::unexpected(WebError{WebErrorKind::Decoding, QStringLiteral("no query")});
    const QJsonObject query = reply->value(u"query").toObject();
    const auto renamed = steps(query);
    const auto pages = pagesByTitle(query.value(u"pages"));
    if (!renamed || !pages)
        return std::unexpected(WebError{WebErrorKind::Decoding, QStringLiteral("not the pageimages shape")});

    QHash<QString, std::optional<ArticlePicture>> out;
    for (const QString &asked : titles) {
        QString title = asked;
        // A few steps at most: normal form, variant, redirect.
        for (int step = 0; step < 4 && renamed->contains(title); ++step)
            title = renamed->value(title);
        const QJsonObject page = pages->value(title);
        const QUrl thumbnail(page.value(u"thumbnail")[u"source"].toString(), QUrl::StrictMode);
        // Pictures come from https hosts; a stand-in site serves its own.
        const bool usable = thumbnail.isValid() && !thumbnail.host().isEmpty()
                            && (thumbnail.scheme() == u"https" || sameOrigin(thumbnail, site));
        if (!usable) {
            out.insert(asked, std::nullopt);
            continue;
        }
        QString path = title;
        QString file = page.value(u"pageimage").toString();
        out.insert(asked, ArticlePicture{thumbnail, title,
                                         under(site, QStringLiteral("/wiki/") + path.replace(u' ', u'_')),
                                         file.isEmpty() ? QUrl()
                                                        : under(site, QStringLiteral("/wiki/File:") + file.replace(u' ', u'_'))});
    }
    return out;
}
