/*
 * Answers HTTP requests on the loopback interface from a table of handlers and logs each request.
 * handleRequest finds the handler, then takes one of two ways: ordinary replies go through a Qt
 * responder in answer, while trickled or cut ones are written to the socket by stream. Waiting is
 * done with timers, so the server needs a running event loop in its thread and never blocks it.
 */
#include "fakeweb.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

FakeWeb::FakeWeb(QObject *parent) : QAbstractHttpServer(parent)
{
    // Port 0 lets the system choose a free port, so several servers can run at once; base()
    // carries the chosen one.
    const quint16 port = listen(QHostAddress::LocalHost, 0);
    m_base.setScheme(QStringLiteral("http"));
    m_base.setHost(QStringLiteral("127.0.0.1"));
    m_base.setPort(port);
}

FakeWeb::~FakeWeb() = default;

void FakeWeb::on(const QString &path, Reply reply)
{
    m_handlers.insert(path, [reply](const Request &) { return reply; });
}

void FakeWeb::on(const QString &path, Handler handler)
{
    m_handlers.insert(path, std::move(handler));
}

void FakeWeb::onPrefix(const QString &prefix, Handler handler)
{
    m_prefixHandlers.append({prefix, std::move(handler)});
}

void FakeWeb::clear()
{
    // Requests held without an answer stay held, and delayed replies already under way are still
    // sent.
    m_handlers.clear();
    m_prefixHandlers.clear();
    m_requests.clear();
}

int FakeWeb::count(const QString &path) const
{
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&](const Request &r) { return r.path == path; }));
}

bool FakeWeb::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request logged;
    switch (request.method()) {
    case QHttpServerRequest::Method::Post: logged.method = "POST"; break;
    case QHttpServerRequest::Method::Get: logged.method = "GET"; break;
    default: logged.method = "OTHER"; break;
    }
    logged.path = request.url().path();
    logged.query = request.query();
    for (const auto &[name, value] : request.headers())
        logged.headers.insert(name.toLower(), value);
    logged.body = request.body();
    // Logged and announced before the handler is looked up, so a directly connected slot can still
    // change the script for this very request.
    m_requests.append(logged);
    emit requestReceived(logged.path);

    // An exact path wins over prefixes, and among those the first one registered wins. The handler
    // is a copy, so it may replace its own entry while running.
    Handler handler = m_handlers.value(logged.path);
    for (const auto &[prefix, byPrefix] : std::as_const(m_prefixHandlers))
        if (!handler && logged.path.startsWith(prefix))
            handler = byPrefix;
    Reply reply = handler ? handler(logged) : Reply::json("{}", 404);
    // On this way delayMs, noAnswer and redirectTo have no effect.
    if (reply.trickleMs > 0 || reply.cut != Reply::Cut::None) {
        stream(socket, reply);
        return true;
    }
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (reply.delayMs > 0 && !reply.noAnswer) {
        // A client that gives up (a cancelled request) closes the socket while
        // the reply waits: then there is no one left to answer.
        QTimer::singleShot(reply.delayMs, this, [this, responder, reply, alive = QPointer<QTcpSocket>(socket)]() mutable {
            if (!alive || alive->state() != QAbstractSocket::ConnectedState)
                return;
            // The wait is over; without this, answer would start the same delay again.
            reply.delayMs = 0;
            answer(responder, reply);
        });
        return true;
    }
    answer(responder, reply);
    return true;
}

void FakeWeb::stream(QTcpSocket *socket, const Reply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Fake\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head);
    socket->flush();

    const QByteArray body = reply.cut == Reply::Cut::None ? reply.body : reply.body.left(reply.cutAt);
    const int pieces = reply.trickleMs > 0 ? 10 : 1;
    // Rounded up so that ten pieces always cover the body: 25 bytes give a size of 3, so eight
    // full pieces, one of 1 byte and an empty one.
    const qsizetype size = (body.size() + pieces - 1) / pieces;
    // The client sees the head well before anything else happens.
    constexpr int headStartMs = 50;
    for (int i = 0; i < pieces; ++i) {
        // The socket is the timer's context, so pieces still due are dropped if it is destroyed
        // first.
        QTimer::singleShot(headStartMs + i * reply.trickleMs, socket, [socket, piece = body.mid(i * size, size)] {
            socket->write(piece);
            socket->flush();
        });
    }
    // Runs after the last piece: with trickleMs 20 that piece goes out at 230 ms and the ending
    // comes at 300 ms.
    QTimer::singleShot(2 * headStartMs + pieces * reply.trickleMs, socket, [socket, cut = reply.cut] {
        switch (cut) {
        case Reply::Cut::Reset: {
            // A zero linger time makes the close a reset.
            const linger hard{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            // The linger option must be set before this call, which closes the socket at once.
            socket->abort();
            break;
        }
        case Reply::Cut::Close:
            socket->disconnectFromHost();
            break;
        case Reply::Cut::Stall:
        case Reply::Cut::None:
            break;
        }
    });
}

// The base class requires this override, but handleRequest accepts every request, so there is
// nothing to do.
void FakeWeb::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

void FakeWeb::answer(std::shared_ptr<QHttpServerResponder> responder, const Reply &reply)
{
    if (reply.noAnswer) {
        // Keeping the responder alive leaves the request open; it is released only with the
        // server.
        m_held.append(responder);
        return;
    }
    auto send = [responder, reply] {
        responder->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        // A redirect sends Location in place of the reply's own headers.
        if (!reply.redirectTo.isEmpty())
            responder->writeHeader("Location", reply.redirectTo.toEncoded());
        else
            for (const auto &h : reply.headers)
                responder->writeHeader(h.first, h.second);
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder->writeBody(reply.body);
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}
