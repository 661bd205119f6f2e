#include "anime/animesearch.h"
#include "platform/hashing.h"
#include "platform/strictjson.h"
#include "text/characters.h"
#include "text/searchtext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QSet>

namespace {

// Keeps no cookie a server sets.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

struct RemoteEntry {
    qint64 id = 0;
    qint64 type = 0;
    QString name;
    std::optional<QString> name_cn;
};

QByteArray requestBody(const QString &keyword)
{
    // Written by hand: the keys go in this order, which QJsonObject would sort.
    const QByteArray quoted = QJsonDocument(QJsonArray{keyword}).toJson(QJsonDocument::Compact);
    return R"({"keyword":)" + quoted.mid(1, quoted.size() - 2)
        + R"(,"filter":{"type":[2],"nsfw":false}})";
}

std::optional<QList<RemoteEntry>> readResponse(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    StrictJson json;
    QList<RemoteEntry> entries = json.objects<RemoteEntry>(
        doc.object(), QLatin1StringView("data"), [](StrictJson &j, const QJsonObject &o) {
            return RemoteEntry{j.integer(o, QLatin1StringView("id")),
                               j.integer(o, QLatin1StringView("type")),
                               j.text(o, QLatin1StringView("name")),
                               j.optionalText(o, QLatin1StringView("name_cn"))};
        });
    if (!json.ok)
        return std::nullopt;
    return entries;
}

QList<AnimeSearch::Result> results(const QList<RemoteEntry> &entries)
{
    QList<AnimeSearch::Result> out;
    QSet<qint64> seen;
    for (const RemoteEntry &e : entries) {
        if (e.id <= 0 || e.type != 2 || seen.contains(e.id))
            continue;
        seen.insert(e.id);
        const QString name = e.name.trimmed();
        const QString chinese = e.name_cn.value_or(QString()).trimmed();
        const QString title = chinese.isEmpty() ? name : chinese;
        if (title.isEmpty())
            continue;
        std::optional<QString> original;
        if (!name.isEmpty() && name != title)
            original = name;
        out.append({e.id, title, original});
    }
    return out;
}

// A 429 says the service is asked too often; any other accepted answer must be
// a readable search result.
AnimeSearch::Outcome readReply(const HttpResponse &reply)
{
    using Failure = AnimeSearch::Failure;
    if (reply.status == 429)
        return std::unexpected(Failure{AnimeSearch::Error::RateLimited});
    const auto entries = readResponse(reply.body);
    if (!entries)
        return std::unexpected(Failure{AnimeSearch::Error::Unavailable});
    return results(*entries);
}

} // namespace

QString AnimeSearch::message(Error error)
{
    switch (error) {
    case Error::Unavailable:
        return u"暂时无法连接番组计划。可以换个片名，或用已知的作品编号查询。"_qs;
    case Error::RateLimited:
        return u"番组计划查询过于频繁，请稍后再试。"_qs;
    }
    return {};
}

AnimeSearch::AnimeSearch(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_session(new QNetworkAccessManager(this))
{
    m_session->setCookieJar(new NoCookies(m_session));
    m_session->setCache(nullptr);
}

AnimeSearch::~AnimeSearch() = default;

QString AnimeSearch::cut(const QString &query)
{
    return leftCharacters(query.trimmed(), queryLimit);
}

QList<AnimeSearch::Result> AnimeSearch::localResults(const QString &query,
                                                     const AnimeTitleCatalog *catalog)
{
    const QString key = SearchText::key(query);
    if (key.isEmpty() || !catalog)
        return {};
    QList<Result> out;
    for (const AnimeTitleCatalog::Entry *e : catalog->rank(key))
        out.append({e->id, e->title, e->originalTitle});
    return out;
}

bool AnimeSearch::containsLocalAnime(qint64 id, const AnimeTitleCatalog *catalog)
{
    return catalog && catalog->contains(id);
}

QCoro::Task<AnimeSearch::Outcome> AnimeSearch::search(QString query, CancelToken token)
{
    const QString text = cut(query);
    const QString key = SearchText::key(text);
    if (key.isEmpty())
        co_return QList<Result>();
    const QList<Result> local = localResults(text, m_deps.catalog());
    if (!local.isEmpty() || characterCount(key) < 2)
        co_return local;

    const QDateTime now = m_deps.clock->now();
    if (m_latestSuccess && m_latestSuccess->msecsTo(now) > cacheLifetime * 1000)
        m_cached.clear();
    if (const auto hit = m_cached.constFind(key); hit != m_cached.constEnd())
        co_return *hit;

    const Outcome outcome = co_await remote(text, token);
    if (!outcome)
        co_return outcome;
    // Other searches may have run during the wait.
    if (m_cached.size() > cacheLimit)
        m_cached.clear();
    m_cached.insert(key, *outcome);
    m_latestSuccess = m_deps.clock->now();
    co_return outcome;
}

QCoro::Task<AnimeSearch::Outcome> AnimeSearch::remote(QString keyword, CancelToken token)
{
    JsonRequest request;
    request.method = "POST";
    request.base = m_deps.endpoints.bangumiApi;
    request.path = u"/v0/search/subjects"_qs;
    request.query = {{u"limit"_qs, u"18"_qs}};
    request.body = requestBody(keyword);
    request.contentType = "application/json";
    request.userAgent = m_deps.endpoints.userAgent(Endpoints::Client::Bangumi);
    request.alsoAccepted = {429};
    request.limits = m_deps.limits;
    request.manager = m_session;
    auto fetching = Http::fetch(std::move(request), &readReply, token);
    const std::expected<Outcome, WebError> reply = co_await fetching;
    if (!reply) {
        if (token.isCancelled() || reply.error().isCancelled())
            co_return std::unexpected(Failure{});
        co_return std::unexpected(Failure{Error::Unavailable});
    }
    co_return *reply;
}

size_t qHash(const AnimeSearch::Result &r, size_t seed)
{
    return qHashMulti(seed, r.id, r.title, optionalHash(r.originalTitle));
}
