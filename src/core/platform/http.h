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

// A request to a JSON service, sent by Http::fetch. It always asks for
// "application/json".
struct JsonRequest {
    QByteArray method = "GET";
    QUrl base; // scheme, host and port
    QString path;
    QList<QPair<QString, QString>> query; // in this order
    QByteArray body;
    QByteArray contentType; // of the body
    QByteArray userAgent;   // the service's, from Endpoints::userAgent
    // Statuses besides 200-299 that the reader judges itself; any other is a
    // bad server response.
    QList<int> alsoAccepted;
    RequestLimits limits; // the service's own; maxBytes caps the body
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

// The parsed body when it is one JSON object; a decoding error otherwise.
std::expected<QJsonObject, WebError> object(const QByteArray &body);

// A reader for fetch() of a body that is one JSON object read strictly by
// `read`: a decoding error when it is not an object or a member `read` needs is
// missing or mistyped.
template<typename T>
struct ObjectReader {
    T (*read)(StrictJson &, const QJsonObject &);
    std::expected<T, WebError> operator()(const HttpResponse &response) const
    {
        const auto o = object(response.body);
        if (!o)
            return std::unexpected(o.error());
        StrictJson json;
        T value = read(json, *o);
        if (!json.ok)
            return std::unexpected(WebError{WebErrorKind::Decoding, QStringLiteral("missing or mistyped member")});
        return value;
    }
};
template<typename T>
ObjectReader(T (*)(StrictJson &, const QJsonObject &)) -> ObjectReader<T>;

namespace detail {
template<typename Value>
struct Fetched {
    using type = std::expected<Value, WebError>;
};
template<typename Value>
struct Fetched<std::expected<Value, WebError>> {
    using type = std::expected<Value, WebError>;
};
} // namespace detail

// What fetch() gives for a reader `Read`: the reader's own result (a value, or a
// std::expected<T, WebError> when it can refuse a body) or the request's error.
template<typename Read>
using FetchResult = typename detail::Fetched<std::invoke_result_t<const Read &, const HttpResponse &>>::type;

namespace detail {
// fetch()'s request half: the response of an accepted status, body unread.
QCoro::Task<HttpResult> sendJson(JsonRequest request, CancelToken token);

// A reader bound to its response, so the pair can go to a worker thread.
template<typename Read>
struct BoundReader {
    Read read;
    HttpResponse response;
    FetchResult<Read> operator()() const { return read(response); }
};
} // namespace detail

// The one request routine of the JSON services; every service that asks a JSON
// web service calls it, and nothing else sends their requests.
//
//   request  method, base + path + query, body, the service's User-Agent,
//            `limits` (stall, ceiling and `maxBytes`, the cap on the body: the
//            service's own RequestLimits, checked while the body arrives),
//            `alsoAccepted` (statuses besides 200-299 the reader judges itself),
//            cache bypass, the client.
//   read     `R read(const HttpResponse &)`: status, final URL and body to the
//            service's value. Pure: a body over Http::workerReadBytes is read on
//            a worker thread, so it may touch nothing but what it holds. Pass a
//            function pointer or a named function object; R is a value, or
//            std::expected<T, WebError> to refuse a body (a decoding error).
//   token    cancelling it aborts the request; a fetch cancelled at any point,
//            even while its body is read, gives WebErrorKind::Cancelled.
//
// Result: std::expected<T, WebError> (T = R for a plain value): a bad URL, a
// transport failure, too many redirects, a status not accepted or a body over
// the cap (BadServerResponse), the reader's own error, or Cancelled.
//
// GCC 12 destroys temporaries inside a co_await expression too early: name the
// task, then await it.
//
//   auto fetching = Http::fetch(std::move(request), Http::ObjectReader{&GeoResponse::read}, token);
//   const std::expected<GeoResponse, WebError> response = co_await fetching;
template<typename Read>
QCoro::Task<FetchResult<Read>> fetch(JsonRequest request, Read read, CancelToken token)
{
    auto sending = detail::sendJson(std::move(request), token);
    HttpResult response = co_await sending;
    if (!response)
        co_return std::unexpected(response.error());
    const qint64 size = response->body.size();
    detail::BoundReader<Read> bound{std::move(read), std::move(*response)};
    // A small body is read at once: nothing can cancel the token meanwhile.
    if (size <= workerReadBytes)
        co_return bound();
    auto reading = onWorkerThread(std::move(bound));
    FetchResult<Read> value = co_await reading;
    if (token.isCancelled())
        co_return std::unexpected(WebError{WebErrorKind::Cancelled, {}});
    co_return value;
}

// base (scheme, host, port) + path + query items in order, percent-encoded
// except for the characters in `literal`, which stay as they are in values.
QUrl url(const QUrl &base, const QString &path, const QList<QPair<QString, QString>> &query,
         const QByteArray &literal = {});
}
