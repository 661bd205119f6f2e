/*
 * Runs the Http routines against a local FakeWeb that plays back prepared replies, and checks the
 * value or the kind of error that comes out. Most tests go through fetch(), which sends
 * probeRequest() and has readProbe decode the body, while awaitTask turns the coroutine into a
 * plain result. The redirect and cache tests call Http::send directly, because they judge the
 * reply and not its JSON. Timers and cancel tokens act while awaitTask waits, so their delays have
 * to stay below the stall limit set in probeRequest(). The last test covers the expiry of cached
 * items with a clock moved by hand.
 */
#include "testsupport.h"
#include "awaittask.h"
#include "kelvodata.h"
#include "fakeweb.h"
#include "seededcache.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct Probe {
    QString name;
    qint64 count = 0;
    friend bool operator==(const Probe &, const Probe &) = default;
};

// The return type has no place for an error, so a missing or mistyped member has to be noted
// outside the Probe. The rows that expect Decoding depend on that.
Probe readProbe(StrictJson &json, const QJsonObject &o)
{
    return {json.text(o, QLatin1StringView("name")), json.integer(o, QLatin1StringView("count"))};
}

using ProbeResult = std::expected<Probe, WebError>;

// A reply that reports its end twice, as Qt's does for a reply from the local
// cache alone aborted before it started.
class TwiceFinishedReply : public QNetworkReply {
public:
    void finishTwice()
    {
        // Marked as finished before the signals, so that a slot asking isFinished() gets the
        // answer a real reply would give.
        setFinished(true);
        emit finished();
        emit finished();
    }
    void abort() override {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

// The coroutine keeps the pointer and the reference across its suspension, so the reply and the
// counter must outlive it. The counter moves only after the wait has ended.
QCoro::Task<> countResumes(QNetworkReply *reply, int &resumed)
{
    co_await Http::finished(reply);
    ++resumed;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<WebErrorKind>)

class WebCoreTest : public QObject {
    Q_OBJECT
    static JsonRequest probeRequest(FakeWeb &web)
    {
        JsonRequest request;
        request.base = web.base();
        request.path = u"/v1/probe"_qs;
        // The space, &, + and | and the non-ASCII letters are what a careless encoding would split
        // or change; requestCarriesHeadersAndOrderedQuery compares them after decoding.
        request.query = {{u"name"_qs, u"東京 & +|"_qs}, {u"count"_qs, u"15"_qs}};
        request.userAgent = "kelvo-test/1.0";
        // Keeps the rows in which the server falls silent down to about a second each.
        request.limits.stall = std::chrono::milliseconds(1000);
        return request;
    }

    // GET <fake>/v1/probe through the JSON routine, read strictly as a Probe.
    static ProbeResult fetch(FakeWeb &web, CancelToken token = {})
    {
        return awaitTask(Http::fetch(probeRequest(web), Http::ObjectReader{&readProbe}, token));
    }

private slots:
    void requestRoutine_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::addColumn<std::optional<WebErrorKind>>("error");
        const QByteArray good = R"({"name":"x","count":3})";
        using K = std::optional<WebErrorKind>;
        QTest::newRow("200 decodes") << FakeWeb::Reply::json(good) << K();
        QTest::newRow("extra members pass") << FakeWeb::Reply::json(R"({"name":"x","count":3,"more":[1]})") << K();
        // A 204 carries no body, so there is nothing to decode. Decoding as the error, and not
        // BadServerResponse, shows that the status itself was accepted.
        QTest::newRow("204 is 2xx") << FakeWeb::Reply::json(good, 204) << K(WebErrorKind::Decoding);
        // The body would decode, so only the status can make this row and the next fail.
        QTest::newRow("404 with valid body") << FakeWeb::Reply::json(good, 404) << K(WebErrorKind::BadServerResponse);
        QTest::newRow("500 with valid body") << FakeWeb::Reply::json(good, 500) << K(WebErrorKind::BadServerResponse);
        QTest::newRow("missing member") << FakeWeb::Reply::json(R"({"name":"x"})") << K(WebErrorKind::Decoding);
        QTest::newRow("wrong type") << FakeWeb::Reply::json(R"({"name":"x","count":"3"})") << K(WebErrorKind::Decoding);
        QTest::newRow("not json") << FakeWeb::Reply::json("<html>busy</html>") << K(WebErrorKind::Decoding);
        QTest::newRow("empty body") << FakeWeb::Reply::json("") << K(WebErrorKind::Decoding);
        // Ten bytes over the limit, all spaces. Were the size not checked, the reader would get
        // the body and the error would be Decoding.
        FakeWeb::Reply huge = FakeWeb::Reply::json(QByteArray(Http::maxBodyBytes + 10, ' '));
        QTest::newRow("body over 16 MiB") << huge << K(WebErrorKind::BadServerResponse);
        FakeWeb::Reply slow = FakeWeb::Reply::silent();
        QTest::newRow("no answer times out") << slow << K(WebErrorKind::Transport);
        using Cut = FakeWeb::Reply::Cut;
        QTest::newRow("reset after the head") << FakeWeb::Reply::cutOff(good, Cut::Reset, 0) << K(WebErrorKind::Transport);
        QTest::newRow("reset inside the body") << FakeWeb::Reply::cutOff(good, Cut::Reset, 5) << K(WebErrorKind::Transport);
        // A connection closed early must count as Transport: the part that did arrive must not
        // reach the reader and come out as Decoding.
        QTest::newRow("closed inside the body") << FakeWeb::Reply::cutOff(good, Cut::Close, 5) << K(WebErrorKind::Transport);
        QTest::newRow("silent after the head") << FakeWeb::Reply::cutOff(good, Cut::Stall, 5) << K(WebErrorKind::Transport);
        // The time-out counts time without progress, not the whole exchange.
        QTest::newRow("trickled past the time-out") << FakeWeb::Reply::trickled(good, 150) << K();
    }
    void requestRoutine()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(std::optional<WebErrorKind>, error);
        FakeWeb web;
        web.on(u"/v1/probe"_qs, reply);
        const ProbeResult result = fetch(web);
        if (error) {
            // Comes before error(), which may not be called on a result that holds a value.
            QVERIFY(!result);
            QCOMPARE(result.error().kind, *error);
        } else {
            // The message may be built even when the check holds, so error() is asked for only if
            // there is one.
            QVERIFY2(result, qPrintable(result ? QString() : result.error().detail));
            QCOMPARE(result->name, u"x"_qs);
        }
    }

    // Ten redirects are followed; one more is taken for a loop.
    void redirectsEndAfterTen_data()
    {
        QTest::addColumn<int>("hops"); // -1: to itself, forever
        QTest::addColumn<std::optional<WebErrorKind>>("error");
        QTest::newRow("ten") << 10 << std::optional<WebErrorKind>();
        QTest::newRow("eleven") << 11 << std::optional(WebErrorKind::TooManyRedirects);
        QTest::newRow("a loop") << -1 << std::optional(WebErrorKind::TooManyRedirects);
    }
    void redirectsEndAfterTen()
    {
        QFETCH(int, hops);
        QFETCH(std::optional<WebErrorKind>, error);
        FakeWeb web;
        // /hop/<n> sends on to /hop/<n - 1>, /hop/0 answers; /hop/-1 to itself.
        web.onPrefix(u"/hop/"_qs, [](const FakeWeb::Request &r) {
            // Drops the five characters of "/hop/", so "/hop/-1" gives -1.
            const int left = r.path.mid(5).toInt();
            if (left == 0)
                return FakeWeb::Reply::json(R"({"name":"x","count":1})");
            // A negative number is passed on unchanged, which makes the loop; 10 goes to 9 and so
            // on down to 0.
            return FakeWeb::Reply::redirect(QUrl(u"/hop/"_qs + QString::number(left < 0 ? left : left - 1)));
        });
        HttpRequest request;
        request.url = web.base().resolved(QUrl(u"/hop/"_qs + QString::number(hops)));
        const HttpResult reply = awaitTask(Http::send(request, CancelToken()));
        // The same count holds for all rows. From 10, ten redirects lead to /hop/0 as the eleventh
        // request. From 11, the eleventh request is /hop/1, whose redirect is no longer followed,
        // and the loop stops at the same point.
        QCOMPARE(web.requests().size(), 1 + Http::maxRedirects);
        if (error) {
            QVERIFY(!reply);
            QCOMPARE(reply.error().kind, *error);
        } else {
            QVERIFY(reply);
            QCOMPARE(reply->status, 200);
            QCOMPARE(reply->finalUrl.path(), u"/hop/0"_qs);
        }
    }

    void requestCarriesHeadersAndOrderedQuery()
    {
        FakeWeb web;
        web.on(u"/v1/probe"_qs, FakeWeb::Reply::json(R"({"name":"x","count":1})"));
        QVERIFY(fetch(web));
        QCOMPARE(web.requests().size(), 1);
        const FakeWeb::Request &r = web.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("user-agent"), QByteArray("kelvo-test/1.0"));
        // Fully decoded, so the values compare with the text put into the request and not with its
        // percent-encoding.
        const auto items = r.query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].first, u"name"_qs);
        QCOMPARE(items[0].second, u"東京 & +|"_qs);
        QCOMPARE(items[1].second, u"15"_qs);
    }

    void cancelledRequestIsAborted()
    {
        FakeWeb web;
        web.on(u"/v1/probe"_qs, FakeWeb::Reply::silent());
        CancelToken token;
        // Fires long before the 1000 ms stall limit, so the request can't end as timed out first.
        // fetch() takes the token by value, so its copy has to share the cancelled state with this
        // one.
        QTimer::singleShot(50, [&] { token.cancel(); });
        const ProbeResult result = fetch(web, token);
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());
    }

    // A reader that gives a plain value sees every accepted status; one that
    // is not accepted never reaches it.
    void readerJudgesAcceptedStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("read"); // the status the reader saw; 0: not read
        QTest::newRow("200") << 200 << 200;
        QTest::newRow("accepted 404") << 404 << 404;
        QTest::newRow("500 not accepted") << 500 << 0;
    }
    void readerJudgesAcceptedStatuses()
    {
        QFETCH(int, status);
        QFETCH(int, read);
        FakeWeb web;
        web.on(u"/v1/probe"_qs, FakeWeb::Reply::json("{}", status));
        JsonRequest request = probeRequest(web);
        request.alsoAccepted = {404};
        // Gives a bare int and not an expected; the fetch wraps it, so an error can come only from
        // the routine itself.
        const auto statusOf = [](const HttpResponse &response) { return response.status; };
        const std::expected<int, WebError> result = awaitTask(Http::fetch(request, statusOf, CancelToken()));
        // No status is 0, so 0 can stand for a reader that was never called.
        QCOMPARE(result.value_or(0), read);
        if (!result)
            QCOMPARE(result.error().kind, WebErrorKind::BadServerResponse);
    }

    // A large body is read off the GUI thread; a fetch cancelled meanwhile
    // gives no value, whatever the reader made of the body.
    void cancelledWhileReadingGivesCancelled()
    {
        FakeWeb web;
        // The padding alone is workerReadBytes long, so the whole body is over that size whatever
        // its value. The extra member doesn't disturb readProbe.
        const QByteArray large = "{\"name\":\"x\",\"count\":1,\"pad\":\"" + QByteArray(Http::workerReadBytes, 'p') + "\"}";
        web.on(u"/v1/probe"_qs, FakeWeb::Reply::json(large));
        CancelToken token;
        // Lives in the test's thread, so calls queued to it run there while awaitTask waits.
        QObject guiThread;
        auto cancelled = std::make_shared<QSemaphore>();
        // The reader has the GUI thread cancel the token and waits for that: on
        // the GUI thread itself it would wait in vain and give the value.
        const auto cancellingRead = [&](const HttpResponse &response) {
            QMetaObject::invokeMethod(&guiThread, [&] { token.cancel(); cancelled->release(); }, Qt::QueuedConnection);
            // The limit keeps a reader run on the GUI thread from blocking the test forever.
            cancelled->tryAcquire(1, 5000);
            // Still returns a good Probe, so the cancelled error can come only from the fetch
            // looking at the token after the reader is done.
            return Http::ObjectReader{&readProbe}(response);
        };
        const ProbeResult result = awaitTask(Http::fetch(probeRequest(web), cancellingRead, token));
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());

        // The same body with a fresh token decodes, which shows that the cancelling and not the
        // body's size ended the first fetch.
        const ProbeResult read = awaitTask(Http::fetch(probeRequest(web), Http::ObjectReader{&readProbe}, CancelToken()));
        QVERIFY2(read, qPrintable(read ? QString() : read.error().detail));
        QCOMPARE(read->name, u"x"_qs);
    }

    // Held requests reach the server only once released; one cancelled while held
    // ends without reaching it.
    void heldRequestsWaitForRelease()
    {
        FakeWeb web;
        web.on(u"/v1/probe"_qs, FakeWeb::Reply::json(R"({"name":"x","count":1})"));
        // The hold names no request, so it stays on for later fetches too, until releaseRequests()
        // is called.
        Http::holdRequests();
        CancelToken dropped;
        QTimer::singleShot(50, [&] { dropped.cancel(); });
        const ProbeResult cancelled = fetch(web, dropped);
        QVERIFY(!cancelled);
        QVERIFY(cancelled.error().isCancelled());
        bool sentWhileHeld = false;
        QTimer::singleShot(150, [&] {
            // Looked up just before the release; afterwards a request at the server would prove
            // nothing.
            sentWhileHeld = !web.requests().isEmpty();
            Http::releaseRequests();
        });
        QVERIFY(fetch(web));
        QVERIFY(!sentWhileHeld);
        // Only the second fetch arrived: the release didn't send the one dropped while held.
        QCOMPARE(web.requests().size(), 1);
    }

    void replyEndedTwiceResumesOnce()
    {
        TwiceFinishedReply reply;
        int resumed = 0;
        // A QCoro task runs at once up to its first wait, so it is already listening when
        // finishTwice() emits.
        QCoro::Task<> waiting = countResumes(&reply, resumed);
        QCOMPARE(resumed, 0);
        reply.finishTwice();
        // The second signal must find nothing left to resume, since resuming a coroutine that has
        // ended is undefined behaviour.
        QCOMPARE(resumed, 1);
        QVERIFY(waiting.isReady());
    }

    // A request for what the disk holds, cancelled before its reply has started
    // (a map closed at once), ends once as cancelled, and Qt does not report
    // an error or the end of that reply a second time.
    void cacheOnlyRequestCancelledAtOnce_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("not on disk") << false;
        QTest::newRow("on disk") << true;
    }
    void cacheOnlyRequestCancelledAtOnce()
    {
        QFETCH(bool, onDisk);
        // Makes a warning from Qt that names QNetworkReply fail the test, since such a message
        // would otherwise only be printed.
        QTest::failOnWarning(QRegularExpression(u"QNetworkReply"_qs));
        QTemporaryDir folder;
        // Serves only as the key into the cache; no fake server is started, as the request is for
        // the cache alone.
        const QUrl url(u"http://127.0.0.1:9/tile.png"_qs);
        if (onDisk)
            seedCache(folder.path(), url, "png bytes");
        QNetworkAccessManager manager;
        auto *cache = new QNetworkDiskCache(&manager);
        cache->setCacheDirectory(folder.path());
        manager.setCache(cache);
        // Counts the ends the manager reports, whatever Http::send makes of them.
        QSignalSpy ended(&manager, &QNetworkAccessManager::finished);
        HttpRequest request;
        request.url = url;
        request.manager = &manager;
        request.cacheOnly = true;
        CancelToken token;
        QCoro::Task<HttpResult> sending = Http::send(request, token);
        // Cancelled before control goes back to the event loop, so the reply has had no chance to
        // start.
        token.cancel();
        const HttpResult result = awaitTask(std::move(sending));
        QVERIFY(!result);
        QVERIFY(result.error().isCancelled());
        QTest::qWait(50); // what Qt has queued for the reply runs
        QCOMPARE(ended.size(), 1);
    }

    void cacheItemFreshness_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("just stored") << qint64(0) << true;
        QTest::newRow("a second before expiry") << qint64(1799) << true;
        // The lifetime is 1800 seconds and its end is exclusive: an item 1799 seconds old is
        // fresh, one of 1800 is not.
        QTest::newRow("expiry equal to now is stale") << qint64(1800) << false;
        QTest::newRow("long past") << qint64(100000) << false;
    }
    void cacheItemFreshness()
    {
        QFETCH(qint64, age);
        QFETCH(bool, fresh);
        ManualClock clock;
        ExpiringCache<int> cache;
        cache.store(u"k"_qs, 7, clock.now(), KelvoData::citySearchLifetime);
        // Both store() and fresh() are given the time, so moving this clock ages the item without
        // waiting.
        clock.advance(age);
        QCOMPARE(cache.fresh(u"k"_qs, clock.now()).has_value(), fresh);
    }
};

QTEST_GUILESS_MAIN(WebCoreTest)
#include "tst_webcore.moc"
