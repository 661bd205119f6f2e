#pragma once
#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QHttpServerResponder;

// A scripted web server on 127.0.0.1 standing in for the outside services.
// Each path gets a Reply (or a function making one per request), or a prefix a
// function answering every path under it; every request is logged. Unscripted
// paths answer 404.
class FakeWeb : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
        int delayMs = 0;
        bool noAnswer = false;     // keeps the connection open and never answers
        QUrl redirectTo;           // answers 302 with this Location
        int trickleMs = 0;         // the body goes out in ten pieces this far apart
        // After `cutAt` body bytes (Content-Length still counts them all): the
        // connection is reset, closed, or left open and silent.
        enum class Cut { None, Reset, Close, Stall } cut = Cut::None;
        qint64 cutAt = 0;

        static Reply json(QByteArray body, int status = 200) { return {status, std::move(body)}; }
        static Reply silent() { Reply r; r.noAnswer = true; return r; }
        static Reply redirect(QUrl to) { Reply r; r.status = 302; r.redirectTo = std::move(to); return r; }
        static Reply trickled(QByteArray body, int intervalMs)
        {
            Reply r = json(std::move(body));
            r.trickleMs = intervalMs;
            return r;
        }
        static Reply cutOff(QByteArray body, Cut cut, qint64 at)
        {
            Reply r = json(std::move(body));
            r.cut = cut;
            r.cutAt = at;
            return r;
        }
    };
    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeWeb(QObject *parent = nullptr);
    ~FakeWeb() override;

    // http://127.0.0.1:<port>
    QUrl base() const { return m_base; }
    void on(const QString &path, Reply reply);
    void on(const QString &path, Handler handler);
    // Paths starting with `prefix` that have no handler of their own.
    void onPrefix(const QString &prefix, Handler handler);
    void clear();

    const QList<Request> &requests() const { return m_requests; }
    int count(const QString &path) const;

signals:
    void requestReceived(const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void answer(std::shared_ptr<QHttpServerResponder> responder, const Reply &reply);
    // Writes the reply straight to the socket, for bodies that arrive slowly or not at all.
    void stream(QTcpSocket *socket, const Reply &reply);

    QUrl m_base;
    QHash<QString, Handler> m_handlers;
    QList<QPair<QString, Handler>> m_prefixHandlers;
    QList<Request> m_requests;
    QList<std::shared_ptr<QHttpServerResponder>> m_held;
};
Q_DECLARE_METATYPE(FakeWeb::Reply)
