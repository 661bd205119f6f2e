#include "anime/anitabidata.h"
#include "anitabidatagenerator.h"
#include "awaittask.h"
#include "anitabibodies.h"
#include "fakeweb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace AnitabiBodies;

namespace {

constexpr qint64 workID = 115908;

// A pack holding the work with `points` landmarks (none: an empty pack).
AnitabiLandmarkPack packaged(int points)
{
    if (points == 0)
        return {};
    const AnitabiDataGenerator::PackedWork work{workID, {}, QJsonDocument::fromJson(detail(workID, points)).array()};
    return *AnitabiLandmarkPack::fromBytes(AnitabiDataGenerator::writePack({work}, QDate(2026, 6, 22)));
}

QString describe(const AnitabiData::Result &r)
{
    if (!r)
        return r.error().isCancelled() ? u"cancelled"_qs : u"error "_qs + message(*r.error().error);
    return (r->source == AnitabiWork::Source::Live ? u"live "_qs : u"bundled "_qs)
        + QString::number(r->points.size()) + (r->isPartial ? u" partial"_qs : u""_qs);
}

} // namespace

class AnitabiDataTest : public QObject {
    Q_OBJECT
    ManualClock m_clock;
    AnitabiLandmarkPack m_pack;

    AnitabiData::Dependencies deps(const FakeWeb &web)
    {
        AnitabiData::Dependencies d;
        d.endpoints = Endpoints::allAt(web.base());
        d.clock = &m_clock;
        d.packaged = AnitabiData::fromPack(m_pack);
        d.lite.stall = std::chrono::milliseconds(300);
        d.detail.stall = std::chrono::milliseconds(300);
        return d;
    }

    static std::shared_ptr<std::optional<AnitabiData::Result>> start(AnitabiData &data, qint64 id,
                                                                     bool refresh = false,
                                                                     CancelToken token = {})
    {
        auto out = std::make_shared<std::optional<AnitabiData::Result>>();
        [](AnitabiData &data, qint64 id, bool refresh, CancelToken token,
           std::shared_ptr<std::optional<AnitabiData::Result>> out) -> QCoro::Task<> {
            *out = co_await data.load(id, refresh, token);
        }(data, id, refresh, token, out);
        return out;
    }

    static AnitabiData::Result load(AnitabiData &data, qint64 id, bool refresh = false)
    {
        return awaitTask(data.load(id, refresh, CancelToken()));
    }

private slots:
    void init() { m_pack = {}; }

    void outcomes_data()
    {
        QTest::addColumn<FakeWeb::Reply>("lite");
        QTest::addColumn<FakeWeb::Reply>("detail");
        QTest::addColumn<int>("bundled"); // landmarks of the packaged work, 0: none
        QTest::addColumn<QString>("expected");
        using R = FakeWeb::Reply;
        const R lite5 = R::json(lite(workID, 5, 5));
        // The packaged landmarks share their IDs with the live ones.
        QTest::newRow("both answer, packaged has more") << lite5 << R::json(detail(workID, 5)) << 12 << u"live 12"_qs;
        QTest::newRow("both answer, packaged has fewer")
            << R::json(lite(workID, 5, 8)) << R::json(detail(workID, 8)) << 3 << u"live 8"_qs;
        QTest::newRow("both answer, nothing packaged") << lite5 << R::json(detail(workID, 5)) << 0 << u"live 5"_qs;
        QTest::newRow("summary only, packaged") << lite5 << R::json("{}", 404) << 12 << u"live 12"_qs;
        QTest::newRow("live lists nothing, packaged") << R::json(lite(workID, 0, 0)) << R::json("[]") << 4
                                                      << u"bundled 4 partial"_qs;
        QTest::newRow("both 404") << R::json("{}", 404) << R::json("{}", 404) << 0
                                  << u"error Anitabi 的开放接口没有返回这部作品的取景地标。"_qs;
        QTest::newRow("both 404, packaged") << R::json("{}", 404) << R::json("{}", 404) << 12 << u"bundled 12 partial"_qs;
        QTest::newRow("204 and 410") << R::json("", 204) << R::json("gone", 410) << 0
                                     << u"error Anitabi 的开放接口没有返回这部作品的取景地标。"_qs;
        QTest::newRow("empty body and null are missing") << R::json("") << R::json("null") << 0
                                                         << u"error Anitabi 的开放接口没有返回这部作品的取景地标。"_qs;
        QTest::newRow("summary timed out") << R::silent() << R::json(detail(workID, 3)) << 0 << u"live 3 partial"_qs;
        QTest::newRow("list 500, packaged has more") << lite5 << R::json("oops", 500) << 12 << u"live 12"_qs;
        QTest::newRow("list 500, packaged has as many") << lite5 << R::json("oops", 500) << 5 << u"live 5"_qs;
        QTest::newRow("list 500, nothing packaged") << lite5 << R::json("oops", 500) << 0 << u"live 5 partial"_qs;
        QTest::newRow("both 500") << R::json("", 500) << R::json("", 500) << 0
                                  << u"error 暂时连不上 Anitabi，请检查网络后重试。"_qs;
        QTest::newRow("both 500, packaged") << R::json("", 500) << R::json("", 500) << 2 << u"bundled 2 partial"_qs;
        QTest::newRow("list an object") << R::json("{}", 404) << R::json(R"({"values":[]})") << 0
                                        << u"error 暂时连不上 Anitabi，请检查网络后重试。"_qs;
        // Over 256 KiB, read on a worker thread; over the list's cap of 4 MiB, a failure.
        QTest::newRow("a work of 3,000 landmarks") << R::json(lite(workID, 10, 3000)) << R::json(detail(workID, 3000))
                                                   << 0 << u"live 3000"_qs;
        int many = 20'000;
        while (detail(workID, many).size() <= 4 * 1024 * 1024)
            many *= 2;
        QTest::newRow("list over its cap") << lite5 << R::json(detail(workID, many)) << 0 << u"live 5 partial"_qs;
        QTest::newRow("summary not JSON") << R::json("<html>busy</html>") << R::json("[]", 404) << 0
                                          << u"error 暂时连不上 Anitabi，请检查网络后重试。"_qs;
    }
    void outcomes()
    {
        QFETCH(FakeWeb::Reply, lite);
        QFETCH(FakeWeb::Reply, detail);
        QFETCH(int, bundled);
        QFETCH(QString, expected);
        FakeWeb web;
        serve(web, workID, lite, detail);
        m_pack = packaged(bundled);
        AnitabiData data(deps(web));
        const auto result = load(data, workID);
        QCOMPARE(describe(result), expected);
        if (result && result->source == AnitabiWork::Source::Live) {
            QCOMPARE(result->fetchedAt, m_clock.now());
            QCOMPARE(result->id, workID);
        }
    }

    void requests()
    {
        FakeWeb web;
        serve(web, workID, FakeWeb::Reply::json(lite(workID, 2, 2)), FakeWeb::Reply::json(detail(workID, 2)));
        AnitabiData data(deps(web));
        const auto result = load(data, workID);
        QCOMPARE(result->title, u"吹响吧！上低音号"_qs);
        QCOMPARE(web.requests().size(), 2);
        for (const FakeWeb::Request &r : web.requests()) {
            QCOMPARE(r.method, "GET");
            QVERIFY(r.query.isEmpty());
            QCOMPARE(r.headers.value("accept"), "application/json");
            QCOMPARE(r.headers.value("user-agent"), "kelvo-mac/0.2 (Anitabi public API; noncommercial)");
        }
    }

    void invalidIDs_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::newRow("0") << qint64(0);
        QTest::newRow("-3") << qint64(-3);
    }
    void invalidIDs()
    {
        QFETCH(qint64, id);
        FakeWeb web;
        AnitabiData data(deps(web));
        QCOMPARE(describe(load(data, id)), u"error 请输入有效的 Bangumi 作品编号。"_qs);
        QVERIFY(web.requests().isEmpty());
    }

    void redirectElsewhereFails()
    {
        FakeWeb web;
        QUrl elsewhere = web.base();
        elsewhere.setHost(u"localhost"_qs);
        elsewhere.setPath(u"/copy"_qs);
        web.on(u"/copy"_qs, FakeWeb::Reply::json(lite(workID, 3, 3)));
        serve(web, workID, FakeWeb::Reply::redirect(elsewhere), FakeWeb::Reply::json("", 404));
        AnitabiData data(deps(web));
        QCOMPARE(describe(load(data, workID)), u"error 暂时连不上 Anitabi，请检查网络后重试。"_qs);
    }

    void concurrentLoadsShareOneFetch()
    {
        FakeWeb web;
        FakeWeb::Reply slow = FakeWeb::Reply::json(lite(workID, 4, 4));
        slow.delayMs = 200;
        serve(web, workID, slow, FakeWeb::Reply::json(detail(workID, 4)));
        AnitabiData data(deps(web));
        const auto first = start(data, workID);
        const auto second = start(data, workID);
        QVERIFY(QTest::qWaitFor([&] { return first->has_value() && second->has_value(); }, 10000));
        QCOMPARE(web.count(litePath(workID)), 1);
        QCOMPARE(web.count(detailPath(workID)), 1);
        QVERIFY(**first);
        QCOMPARE(**first, **second);
    }

    void cacheLifetime_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<int>("fetches");
        QTest::newRow("29 minutes: cached") << qint64(29 * 60) << false << 1;
        QTest::newRow("30 minutes: fetched again") << qint64(30 * 60) << false << 2;
        QTest::newRow("refresh bypasses") << qint64(60) << true << 2;
        QTest::newRow("a fetch time ahead of the clock is fresh") << qint64(-600) << false << 1;
    }
    void cacheLifetime()
    {
        QFETCH(qint64, after);
        QFETCH(bool, refresh);
        QFETCH(int, fetches);
        FakeWeb web;
        serve(web, workID, FakeWeb::Reply::json(lite(workID, 2, 2)), FakeWeb::Reply::json(detail(workID, 2)));
        m_clock.set(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
        AnitabiData data(deps(web));
        QVERIFY(load(data, workID));
        m_clock.advance(after);
        const auto again = load(data, workID, refresh);
        QVERIFY(again);
        QCOMPARE(web.count(litePath(workID)), fetches);
        QCOMPARE(web.count(detailPath(workID)), fetches);
    }

    void packagedFallbackIsNotCached()
    {
        FakeWeb web;
        serve(web, workID, FakeWeb::Reply::json("", 503), FakeWeb::Reply::json("", 503));
        m_pack = packaged(3);
        AnitabiData data(deps(web));
        QCOMPARE(describe(load(data, workID)), u"bundled 3 partial"_qs);
        QCOMPARE(describe(load(data, workID)), u"bundled 3 partial"_qs);
        QCOMPARE(web.count(litePath(workID)), 2);
    }

    // The shared fetch goes on for a cancelled caller and its result is cached.
    void cancelledCallerStillFillsTheCache()
    {
        FakeWeb web;
        FakeWeb::Reply slow = FakeWeb::Reply::json(detail(workID, 2));
        slow.delayMs = 200;
        serve(web, workID, FakeWeb::Reply::json(lite(workID, 2, 2)), slow);
        AnitabiData data(deps(web));
        CancelToken token;
        const auto cancelled = start(data, workID, false, token);
        token.cancel();
        QVERIFY(QTest::qWaitFor([&] { return cancelled->has_value(); }, 10000));
        QCOMPARE(describe(**cancelled), u"cancelled"_qs);
        QCOMPARE(describe(load(data, workID)), u"live 2"_qs);
        QCOMPARE(web.count(detailPath(workID)), 1);
    }

    // A refresh does not join a fetch hanging on a slow server: it ends that
    // one, freeing its connections, and asks again; what it brings is cached.
    void refreshStartsAnew()
    {
        FakeWeb web;
        serve(web, workID, FakeWeb::Reply::silent(), FakeWeb::Reply::silent());
        AnitabiData::Dependencies d = deps(web);
        d.lite = AnitabiData::liteLimits;
        d.detail = AnitabiData::detailLimits;
        AnitabiData data(d);
        const auto stuck = start(data, workID);
        QTRY_COMPARE(web.count(detailPath(workID)), 1);
        serve(web, workID, FakeWeb::Reply::json(lite(workID, 2, 2)), FakeWeb::Reply::json(detail(workID, 2)));
        QCOMPARE(describe(load(data, workID, true)), u"live 2"_qs);
        QCOMPARE(web.count(litePath(workID)), 2);
        QTRY_VERIFY(stuck->has_value());
        QCOMPARE(describe(load(data, workID)), u"live 2"_qs);
        QCOMPARE(web.count(litePath(workID)), 2);
    }

    // Stale works are pruned after a successful fetch of any work.
    void staleWorksArePruned()
    {
        FakeWeb web;
        serve(web, 1, FakeWeb::Reply::json(lite(1, 1, 1)), FakeWeb::Reply::json(detail(1, 1)));
        serve(web, 2, FakeWeb::Reply::json(lite(2, 1, 1)), FakeWeb::Reply::json(detail(2, 1)));
        AnitabiData data(deps(web));
        QVERIFY(load(data, 1));
        m_clock.advance(1800);
        QVERIFY(load(data, 2));
        m_clock.advance(-1800); // work 1 would be fresh again, had it been kept
        QVERIFY(load(data, 1));
        QCOMPARE(web.count(litePath(1)), 2);
    }
};

QTEST_GUILESS_MAIN(AnitabiDataTest)
#include "tst_anitabidata.moc"
