#include "platform/http.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace Http {

QNetworkAccessManager *shared()
{
    static QNetworkAccessManager *manager = nullptr;
    if (!manager) {
        manager = new QNetworkAccessManager;
        // Its transfers run on a thread of their own, which must not outlive
        // the application: the manager and its replies in flight end with it.
        qAddPostRoutine([] { delete std::exchange(manager, nullptr); });
    }
    return manager;
}

namespace {

// Requests waiting while held, each on a timer of its own, started on release.
struct RequestGate {
    bool held = false;
    QList<QPointer<QTimer>> waiting;
};

RequestGate &gate()
{
    static RequestGate g;
    return g;
}

// Returns once requests are released or the token is cancelled.
QCoro::Task<> released(const CancelToken &token)
{
    QTimer wake;
    wake.setSingleShot(true);
    gate().waiting.append(&wake);
    QObject::connect(token.notifier(), &CancelState::cancelRequested, &wake, [&wake] { wake.start(0); });
    co_await timerFired(wake);
}

} // namespace

void holdRequests()
{
    gate().held = true;
}

void releaseRequests()
{
    gate().held = false;
    for (const QPointer<QTimer> &wake : std::exchange(gate().waiting, {}))
        if (wake)
            wake->start(0);
}

bool Finished::await_ready() const noexcept
{
    return reply->isFinished();
}

void Finished::await_suspend(std::coroutine_handle<> waiting) const
{
    QObject::connect(reply, &QNetworkReply::finished, reply, [waiting] { waiting.resume(); },
                     Qt::SingleShotConnection);
}

QUrl url(const QUrl &base, const QString &path, const QList<QPair<QString, QString>> &query,
         const QByteArray &literal)
{
    QUrl u;
    u.setScheme(base.scheme());
    u.setHost(base.host());
    u.setPort(base.port());
    u.setPath(path);
    if (!query.isEmpty()) {
        QUrlQuery q;
        for (const auto &[name, value] : query) {
            // Encode what QUrlQuery would leave as is, so "+", "&", "=" and
            // "|" survive as data.
            q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value, literal)));
        }
        u.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    if (!u.isValid() || u.host().isEmpty())
        return {};
    return u;
}

QCoro::Task<HttpResult> send(HttpRequest request, CancelToken token)
{
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    if (!request.url.isValid() || request.url.host().isEmpty())
        co_return std::unexpected(WebError{WebErrorKind::BadUrl, request.url.toString()});
    if (gate().held) {
        auto waiting = released(token); // named before it is awaited (GCC 12)
        co_await waiting;
        if (token.isCancelled())
            co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    }

    QNetworkRequest r(request.url);
    for (const auto &[name, value] : request.headers)
        r.setRawHeader(name, value);
    r.setTransferTimeout(int(request.limits.stall.count()));
    r.setMaximumRedirectsAllowed(maxRedirects);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                   request.bypassCache ? QNetworkRequest::AlwaysNetwork
                   : request.cacheOnly ? QNetworkRequest::AlwaysCache
                                       : QNetworkRequest::PreferNetwork);
    QNetworkAccessManager *manager = request.manager ? request.manager : shared();

    // Qt's disk cache serves and stores only get(), never a custom verb.
    const bool cachedGet = manager->cache() && request.method == "GET" && request.body.isEmpty();
    QNetworkReply *reply = cachedGet ? manager->get(r)
                                     : manager->sendCustomRequest(r, request.method, request.body);
    bool cancelled = false;
    bool tooLarge = false;
    bool overTime = false;
    QTimer limit;
    const QList<QMetaObject::Connection> connections{
        QObject::connect(token.notifier(), &CancelState::cancelRequested, reply,
                         [&] {
                             cancelled = true;
                             // A reply from the disk cache alone is read at its start, queued when it
                             // was made; Qt starts it even once aborted, and it then errs and
                             // finishes a second time. It only reads the disk: let it finish.
                             if (!request.cacheOnly && !reply->isFinished())
                                 reply->abort();
                         }),
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [&](qint64 received, qint64 total) {
                             if (received > request.limits.maxBytes || total > request.limits.maxBytes) {
                                 tooLarge = true;
                                 reply->abort();
                             }
                         }),
        QObject::connect(&limit, &QTimer::timeout, reply, [&] { overTime = true; reply->abort(); }),
    };
    limit.setSingleShot(true);
    limit.start(request.limits.ceiling);

    co_await finished(reply);

    for (const auto &c : connections)
        QObject::disconnect(c);
    limit.stop();
    reply->deleteLater();

    if (cancelled)
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    const QString overSize = QStringLiteral("body over %1 bytes").arg(request.limits.maxBytes);
    if (tooLarge)
        co_return std::unexpected(WebError{WebErrorKind::BadServerResponse, overSize});
    if (overTime)
        co_return std::unexpected(WebError{WebErrorKind::Transport, QStringLiteral("timed out")});
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::TooManyRedirectsError)
        co_return std::unexpected(WebError{WebErrorKind::TooManyRedirects, reply->url().toString()});
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A connection lost or silent after the head is as much a transport
    // failure as one lost before it: the body is not all there.
    const bool connectionFailed = error != QNetworkReply::NoError
                                  && error <= QNetworkReply::UnknownProxyError;
    if (!status.isValid() || connectionFailed)
        co_return std::unexpected(WebError{WebErrorKind::Transport, reply->errorString()});
    HttpResponse response;
    response.status = status.toInt();
    response.finalUrl = reply->url();
    response.fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    response.body = reply->readAll(); // HTTP-level errors keep their body
    if (response.body.size() > request.limits.maxBytes)
        co_return std::unexpected(WebError{WebErrorKind::BadServerResponse, overSize});
    co_return response;
}

QCoro::Task<HttpResult> detail::sendJson(JsonRequest request, CancelToken token)
{
    HttpRequest http;
    http.url = url(request.base, request.path, request.query);
    if (http.url.isEmpty())
        co_return std::unexpected(WebError{WebErrorKind::BadUrl, request.path});
    http.method = request.method;
    http.headers = {{"Accept", "application/json"}, {"User-Agent", request.userAgent}};
    if (!request.contentType.isEmpty())
        http.headers.append({"Content-Type", request.contentType});
    http.body = request.body;
    http.limits = request.limits;
    http.bypassCache = request.bypassCache;
    http.manager = request.manager;
    HttpResult result = co_await send(http, token);
    if (result && (result->status < 200 || result->status > 299)
        && !request.alsoAccepted.contains(result->status))
        co_return std::unexpected(WebError{WebErrorKind::BadServerResponse,
                                           QStringLiteral("status %1").arg(result->status)});
    co_return result;
}

std::expected<QJsonObject, WebError> object(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::unexpected(WebError{WebErrorKind::Decoding, error.errorString()});
    return doc.object();
}

} // namespace Http
