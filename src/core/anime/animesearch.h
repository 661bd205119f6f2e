#pragma once
#include "anime/animetitlecatalog.h"
#include "platform/clock.h"
#include "platform/endpoints.h"
#include "platform/http.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <functional>

class QNetworkAccessManager;

// Finds anime works by title: first in the packaged title catalog, and only
// when that has nothing, through the Bangumi search API, whose answers are
// kept until 15 minutes after the last success. GUI thread only.
class AnimeSearch : public QObject {
    Q_OBJECT
public:
    struct Result {
        qint64 id = 0;
        QString title;
        std::optional<QString> originalTitle;
        friend bool operator==(const Result &, const Result &) = default;
    };

    enum class Error { Unavailable, RateLimited };
    static QString message(Error error);

    // Absent error: the caller was cancelled (never shown to the user).
    struct Failure {
        std::optional<Error> error;
        bool isCancelled() const { return !error; }
        friend bool operator==(const Failure &, const Failure &) = default;
    };
    using Outcome = std::expected<QList<Result>, Failure>;

    // The session's limits: four seconds without progress, five in all; 18
    // subjects with summary, tags and infobox are rarely over 200 KB.
    static constexpr RequestLimits defaultLimits{.stall = std::chrono::seconds(4),
                                                 .ceiling = std::chrono::seconds(5),
                                                 .maxBytes = 2 * 1024 * 1024};

    struct Dependencies {
        Endpoints endpoints = Endpoints::defaults();
        const Clock *clock = &Clock::system();
        // Asked at the first search, so that making the service reads nothing; may give null.
        std::function<const AnimeTitleCatalog *()> catalog = &AnimeTitleCatalog::shared;
        RequestLimits limits = defaultLimits;
    };

    static constexpr int queryLimit = 120;     // characters kept of a query
    static constexpr qint64 cacheLifetime = 900; // seconds after the last success
    static constexpr int cacheLimit = 31;       // entries kept before emptying

    explicit AnimeSearch(Dependencies dependencies, QObject *parent = nullptr);
    ~AnimeSearch() override;

    QCoro::Task<Outcome> search(QString query, CancelToken token);

    // Ranked matches in a catalog (the app's by default).
    static QList<Result> localResults(const QString &query,
                                      const AnimeTitleCatalog *catalog = AnimeTitleCatalog::shared());
    static bool containsLocalAnime(qint64 id,
                                   const AnimeTitleCatalog *catalog = AnimeTitleCatalog::shared());
    // Trimmed, at most the first 120 characters.
    static QString cut(const QString &query);

    qsizetype cachedCount() const { return m_cached.size(); }

private:
    QCoro::Task<Outcome> remote(QString keyword, CancelToken token);

    Dependencies m_deps;
    QNetworkAccessManager *m_session; // ephemeral: no cache, no cookies
    QHash<QString, QList<Result>> m_cached;
    std::optional<QDateTime> m_latestSuccess;
};
size_t qHash(const AnimeSearch::Result &result, size_t seed = 0);
