#pragma once
#include "platform/canceltoken.h"
#include "platform/strictjson.h"
#include "platform/workerthread.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QUrlQuery>
#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <expected>
#include <type_traits>

class QNetworkAccessManager;
class QNetworkReply;

// Why a web request failed.
enum class WebErrorKind {
    BadUrl,            // no URL could be formed
    Transport,         // no connection, time-out or ceiling, TLS failure
    TooManyRedirects,  // redirected more than Http::maxRedirects times
    BadServerResponse, // not HTTP, a status outside what the caller accepts, or over its size cap
    Decoding,          // the body is not the expected document
    Cancelled,         // the calling task was cancelled
};

struct WebError {
    WebErrorKind kind;
    QString detail; // for developers: the status, the parser's complaint
    bool isCancelled() const { return kind == WebErrorKind::Cancelled; }
};

namespace Http {
// The largest body any service can honestly send; services cap lower where they can.
inline constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;
// Larger bodies are read on a worker thread, so the GUI keeps drawing.
inline constexpr qint64 workerReadBytes = 256 * 1024;
// A request redirected more often than this is in a loop.
inline constexpr int maxRedirects = 10;
}

// What one kind of request may take: `stall` without any progress, and the
// whole exchange `ceiling` however steadily it trickles in (either ends it as
// a transport failure and frees its connection), and a body of `maxBytes` at
// most (else a bad server response). Each service states its own; the
// defaults are the outer bounds.
struct RequestLimits {
    std::chrono::milliseconds stall = std::chrono::seconds(30);
    std::chrono::milliseconds ceiling = std::chrono::seconds(60);
    qint64 maxBytes = Http::maxBodyBytes;
};

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    RequestLimits limits;
    bool bypassCache = false;     // never answer from a local cache
    bool cacheOnly = false;       // answer from the local cache or fail, without the network
    QNetworkAccessManager *manager = nullptr; // null: the shared one; GETs use its cache
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QUrl finalUrl; // after redirects
    bool fromCache = false; // answered by the local cache, not the server
};

using HttpResult = std::expected<HttpResponse, WebError>;

// A request to a JSON service. It always asks for "application/json".
struct JsonRequest {
    QByteArray method = "GET";
    QUrl base; // scheme, host and port
    QString path;
    QList<QPair<QString, QString>> query; // in this order
    QByteArray body;
    QByteArray contentType; // of the body
    QByteArray userAgent;   // the service's, from Endpoints::userAgent
    // Statuses besides 200-299 that the caller reads itself; any other is a
    // bad server response.
    QList<int> alsoAccepted;
    RequestLimits limits;
    bool bypassCache = false;
    QNetworkAccessManager *manager = nullptr; // null: the shared one
};

namespace Http {
// The process-wide client (GUI thread).
QNetworkAccessManager *shared();

// Waits for the reply's first `finished`. Qt emits it again for a reply from
// the local cache that failed and was then aborted: resuming twice would run
// a coroutine that has already ended.
struct Finished {
    QNetworkReply *reply;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiting) const;
    void await_resume() const noexcept {}
};
inline Finished finished(QNetworkReply *reply)
{
    return {reply};
}

// The one way requests are sent. Any HTTP status is a response; the caller
// judges it. Cancelling the token aborts the request and closes its connection,
// as its limits do.
QCoro::Task<HttpResult> send(HttpRequest request, CancelToken token);

// While held, requests wait to be sent until released (or cancelled). The app holds
// them until its window's first frame: the first request loads TLS, megabytes and
// milliseconds the first frame does without.
void holdRequests();
void releaseRequests();

// The one request routine of the JSON services: the response of an accepted
// status, body undecoded, so each caller reads it as strictly as its service needs.
QCoro::Task<HttpResult> json(JsonRequest request, CancelToken token);

// `read()` of a body of `bodySize` bytes, on a worker thread when that is over
// workerReadBytes: it must touch nothing but what it holds.
template<typename Read>
QCoro::Task<std::invoke_result_t<Read>> readBody(qint64 bodySize, Read read)
{
    if (bodySize <= workerReadBytes)
        co_return read();
    co_return co_await onWorkerThread(std::move(read));
}

// The body as one JSON object read with `read`; a decoding error when it is
// not an object or a member `read` needs is missing or mistyped.
std::expected<QJsonObject, WebError> object(const QByteArray &body);
template<typename T>
std::expected<T, WebError> readObject(const QByteArray &body, T (*read)(StrictJson &, const QJsonObject &))
{
    const auto o = object(body);
    if (!o)
        return std::unexpected(o.error());
    StrictJson json;
    T value = read(json, *o);
    if (!json.ok)
        return std::unexpected(WebError{WebErrorKind::Decoding, QStringLiteral("missing or mistyped member")});
    return value;
}

// base (scheme, host, port) + path + query items in order, percent-encoded
// except for the characters in `literal`, which stay as they are in values.
QUrl url(const QUrl &base, const QString &path, const QList<QPair<QString, QString>> &query,
         const QByteArray &literal = {});
}
