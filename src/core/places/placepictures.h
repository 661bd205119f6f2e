#pragma once
#include "catalog/kelvocity.h"
#include "catalog/kelvospot.h"
#include "platform/canceltoken.h"
#include "platform/endpoints.h"
#include "platform/expiringcache.h"
#include "platform/http.h"

#include <QHash>
#include <QList>
#include <QUrl>

class Clock;

// A Wikipedia article: the site of its language and its title as written.
struct WikiArticle {
    QUrl site;
    QString title;
    friend bool operator==(const WikiArticle &, const WikiArticle &) = default;
};
size_t qHash(const WikiArticle &article, size_t seed = 0);

// The lead picture of an article, the article it came from after
// normalisation and redirects (the credit names that one), and the picture's
// own description page, where its author and licence stand (the credit links
// that one; empty when the reply names no file).
struct ArticlePicture {
    QUrl thumbnail;
    QString title;
    QUrl article;
    QUrl file;
    friend bool operator==(const ArticlePicture &, const ArticlePicture &) = default;
};

// Lead pictures of Wikipedia articles (MediaWiki pageimages): one batched
// request per site, serially, answers kept a week ("no picture" included),
// failures (a reply not of the documented shape among them) two minutes.
// GUI thread only.
class PlacePictures {
public:
    static constexpr qint64 answerLifetime = 7 * 24 * 3600;
    static constexpr qint64 failureLifetime = 2 * 60;
    static constexpr int titlesPerRequest = 50;
    static constexpr int thumbnailWidth = 640;

    // Fifty titles' pictures are well under 1 MiB; a slow but honest answer
    // comes well within 30 s.
    static constexpr RequestLimits defaultLimits{.ceiling = std::chrono::seconds(30), .maxBytes = 1024 * 1024};

    PlacePictures(Endpoints endpoints, const Clock &clock, RequestLimits limits = defaultLimits);

    // The article whose picture stands for a spot: none when the spot has a
    // picture of its own or names no Wikipedia article.
    std::optional<WikiArticle> article(const KelvoSpot &spot) const;
    // A searched city's article: its name on the Chinese Wikipedia.
    std::optional<WikiArticle> article(const KelvoCity &city) const;

    // The pictures found for `articles`; an article without one, or whose
    // site failed, is absent.
    QCoro::Task<QHash<WikiArticle, ArticlePicture>> pictures(QList<WikiArticle> articles,
                                                             CancelToken token);

    // One reply of `site` for the titles asked: each title's picture, or none;
    // a decoding error when the reply is not of the documented shape.
    static std::expected<QHash<QString, std::optional<ArticlePicture>>, WebError>
    read(const QByteArray &body, const QUrl &site, const QStringList &titles);

private:
    QCoro::Task<> fetch(QUrl site, QStringList titles, CancelToken token);
    static QString key(const WikiArticle &article);

    Endpoints m_endpoints;
    const Clock &m_clock;
    RequestLimits m_limits;
    ExpiringCache<std::optional<ArticlePicture>> m_cache;
};
