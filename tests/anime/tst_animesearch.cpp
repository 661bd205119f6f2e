#include "anime/animesearch.h"
#include "bangumibodies.h"
#include "fakeweb.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include "text/characters.h"
#include "text/searchtext.h"

namespace {

QByteArray entry(qint64 id, const QString &title, const QStringList &keys)
{
    return QJsonDocument(QJsonObject{{"id", id}, {"title", title}, {"originalTitle", QJsonValue::Null},
                                     {"keys", QJsonArray::fromStringList(keys)}})
        .toJson(QJsonDocument::Compact);
}

const AnimeTitleCatalog &fixture()
{
    static const AnimeTitleCatalog catalog = *AnimeTitleCatalog::fromJson(
        R"({"items":[)" + entry(10, u"轻音少女"_qs, {u"轻音少女"_qs, u"けいおん"_qs, u"kon"_qs}) + ','
        + entry(11, u"轻音少女 第二季"_qs, {u"轻音少女第二季"_qs, u"けいおん"_qs, u"kon"_qs}) + ','
        + entry(12, u"少女"_qs, {u"少女"_qs}) + ',' + entry(5, u"少女"_qs, {u"少女"_qs}) + ','
        + entry(13, u"K-ON! 剧场版"_qs, {u"kon剧场版"_qs, u"轻音少女剧场版"_qs}) + "]}");
    return catalog;
}

QString ids(const QList<AnimeSearch::Result> &results)
{
    QStringList out;
    for (const auto &r : results)
        out << QString::number(r.id);
    return out.join(u' ');
}

QString describe(const AnimeSearch::Outcome &o)
{
    if (!o)
        return o.error().isCancelled() ? u"cancelled"_qs : AnimeSearch::message(*o.error().error);
    QStringList out;
    for (const auto &r : *o)
        out << QString::number(r.id) + u' ' + r.title + (r.originalTitle ? u" ("_qs + *r.originalTitle + u')' : u""_qs);
    return out.join(u"; ");
}

const QString searchPath = u"/v0/search/subjects"_qs;

} // namespace

class AnimeSearchTest : public QObject {
    Q_OBJECT
    ManualClock m_clock;

    AnimeSearch::Dependencies deps(const FakeWeb &web, const AnimeTitleCatalog *catalog = nullptr)
    {
        return {Endpoints::allAt(web.base()), &m_clock, [catalog] { return catalog; }};
    }

    static AnimeSearch::Outcome search(AnimeSearch &s, const QString &query, CancelToken token = {})
    {
        std::optional<AnimeSearch::Outcome> out;
        auto run = [&]() -> QCoro::Task<> { out = co_await s.search(query, token); };
        run();
        if (!QTest::qWaitFor([&] { return out.has_value(); }, 10000))
            qFatal("search did not finish");
        return *out;
    }

private slots:
    void ranking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("equal first keys, then by title, then ID") << u"少女"_qs << u"5 12 10 11 13"_qs;
        QTest::newRow("equal other key before a prefix") << u"KON"_qs << u"10 11 13"_qs;
        QTest::newRow("equal, prefix, prefix of another key") << u"轻音少女"_qs << u"10 11 13"_qs;
        QTest::newRow("Traditional query") << u"輕音"_qs << u"10 11 13"_qs;
        QTest::newRow("kana") << u"けいおん"_qs << u"10 11"_qs;
        QTest::newRow("no match") << u"灌篮"_qs << u""_qs;
        QTest::newRow("no key") << u"!?"_qs << u""_qs;
    }
    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QCOMPARE(ids(AnimeSearch::localResults(query, &fixture())), expected);
    }

    void localLimitAndNoRequest()
    {
        QByteArrayList items;
        for (int i = 1; i <= 25; ++i)
            items << entry(i, u"作品"_qs + QString::number(i), {u"作品"_qs + QString::number(i)});
        const auto catalog = AnimeTitleCatalog::fromJson(R"({"items":[)" + items.join(',') + "]}");
        QVERIFY(catalog);
        FakeWeb web;
        AnimeSearch s(deps(web, &*catalog));
        const auto found = search(s, u"作品"_qs);
        QCOMPARE(found->size(), 18);
        QCOMPARE(found->first().id, 1);
        QVERIFY(web.requests().isEmpty());
    }

    void brokenCatalogs_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("no items") << QByteArray(R"({"entries":[]})");
        QTest::newRow("keys missing") << QByteArray(R"({"items":[{"id":1,"title":"t"}]})");
        QTest::newRow("id as text") << QByteArray(R"({"items":[{"id":"1","title":"t","keys":[]}]})");
        QTest::newRow("original title a number") << QByteArray(R"({"items":[{"id":1,"title":"t","originalTitle":2,"keys":[]}]})");
        QTest::newRow("not JSON") << QByteArray("{");
    }
    void brokenCatalogs()
    {
        QFETCH(QByteArray, document);
        QVERIFY(!AnimeTitleCatalog::fromJson(document));
    }

    void containsLocalAnime()
    {
        QVERIFY(AnimeSearch::containsLocalAnime(12, &fixture()));
        QVERIFY(!AnimeSearch::containsLocalAnime(99, &fixture()));
        QVERIFY(!AnimeSearch::containsLocalAnime(12, nullptr));
    }

    void packagedCatalog()
    {
        QFile file(QStringLiteral(KELVO_RESOURCES_DIR "/anime-search-index.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto catalog = AnimeTitleCatalog::fromJson(file.readAll());
        QVERIFY(catalog);
        QVERIFY(catalog->entries().size() > 8000);
        QVERIFY(catalog->contains(115908));
        QCOMPARE(AnimeSearch::localResults(u"響け！ユーフォニアム"_qs, &*catalog).value(0).id, 115908);

        // The indexed ranking gives what scoring every key one by one gives.
        for (const QString &query : {u"京"_qs, u"ko"_qs, u"a"_qs, u"の"_qs, u"上低音号"_qs, u"euphonium"_qs, u"2"_qs}) {
            const QString key = SearchText::key(query);
            QList<std::tuple<int, qsizetype, qint64>> scored;
            for (const auto &e : catalog->entries()) {
                int best = -1;
                for (int k = 0; k < e.keys.size(); ++k) {
                    const qsizetype at = e.keys[k].indexOf(key);
                    if (at < 0)
                        continue;
                    const int score = (at > 0 ? 4 : e.keys[k].size() == key.size() ? 0 : 2) + (k > 0 ? 1 : 0);
                    best = best < 0 ? score : std::min(best, score);
                }
                if (best >= 0) {
                    scored.append({best, qsizetype(characterCount(e.title)), e.id});
                }
            }
            std::sort(scored.begin(), scored.end());
            QStringList expected;
            for (const auto &t : scored.mid(0, 18))
                expected << QString::number(std::get<2>(t));
            QCOMPARE(ids(AnimeSearch::localResults(query, &*catalog)), expected.join(u' '));
        }
    }

    void remoteAnswers_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::addColumn<QString>("expected");
        using B = BangumiBodies::Subject;
        using R = FakeWeb::Reply;
        const QByteArray mixed = BangumiBodies::search({
            B{115908, 2, u"響け！ユーフォニアム"_qs, u"吹响吧！上低音号"_qs},
            B{7, 6, u"実写"_qs, u"真人"_qs},
            B{0, 2, u"零"_qs, {}},
            B{115908, 2, u"again"_qs, {}},
            B{8, 2, u"  Name  "_qs, u""_qs},
            B{9, 2, u" "_qs, u" "_qs},
            B{9, 2, u"seen"_qs, {}},
            B{10, 2, u"同名"_qs, u"同名"_qs},
        });
        QTest::newRow("kept and dropped subjects")
            << R::json(mixed) << u"115908 吹响吧！上低音号 (響け！ユーフォニアム); 8 Name; 10 同名"_qs;
        QTest::newRow("no subjects") << R::json(BangumiBodies::search({})) << u""_qs;
        QTest::newRow("null name_cn") << R::json(R"({"data":[{"id":3,"type":2,"name":"N","name_cn":null}]})") << u"3 N"_qs;
        QTest::newRow("429") << R::json(BangumiBodies::rateLimited(), 429) << u"番组计划查询过于频繁，请稍后再试。"_qs;
        const QString unavailable = u"暂时无法连接番组计划。可以换个片名，或用已知的作品编号查询。"_qs;
        QTest::newRow("503") << R::json("", 503) << unavailable;
        QTest::newRow("malformed JSON") << R::json(R"({"data":[)") << unavailable;
        QTest::newRow("subject without name") << R::json(R"({"data":[{"id":3,"type":2}]})") << unavailable;
        QTest::newRow("no data") << R::json(R"({"total":0})") << unavailable;
    }
    void remoteAnswers()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(QString, expected);
        FakeWeb web;
        web.on(searchPath, reply);
        AnimeSearch s(deps(web));
        QCOMPARE(describe(search(s, u"京吹"_qs)), expected);
        QCOMPARE(web.count(searchPath), 1);
    }

    void request()
    {
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(BangumiBodies::search({})));
        AnimeSearch s(deps(web));
        const QString long130 = QString(130, u'x');
        QVERIFY(search(s, u"  \"Sound\"  "_qs));
        QVERIFY(search(s, long130));
        QCOMPARE(web.requests().size(), 2);
        const FakeWeb::Request &r = web.requests()[0];
        QCOMPARE(r.method, "POST");
        QCOMPARE(r.query.toString(), u"limit=18"_qs);
        QCOMPARE(r.headers.value("content-type"), "application/json");
        QCOMPARE(r.headers.value("accept"), "application/json");
        QCOMPARE(r.headers.value("user-agent"), "kelvo/kelvo-macOS (0.2.1)");
        QCOMPARE(r.body, "{\"keyword\":\"\\\"Sound\\\"\",\"filter\":{\"type\":[2],\"nsfw\":false}}");
        QCOMPARE(web.requests()[1].body,
                 R"({"keyword":")" + QByteArray(120, 'x') + R"(","filter":{"type":[2],"nsfw":false}})");
    }

    void queriesWithoutRequest_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("requests");
        QTest::newRow("spaces") << u"   "_qs << 0;
        QTest::newRow("punctuation") << u"!?・"_qs << 0;
        QTest::newRow("one character") << u"猫"_qs << 0;
        QTest::newRow("two characters") << u"猫猫"_qs << 1;
    }
    void queriesWithoutRequest()
    {
        QFETCH(QString, query);
        QFETCH(int, requests);
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(BangumiBodies::search({})));
        AnimeSearch s(deps(web));
        const auto found = search(s, query);
        QVERIFY(found && found->isEmpty());
        QCOMPARE(web.count(searchPath), requests);
    }

    void cacheLifetime_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::addColumn<int>("requests");
        QTest::newRow("within 15 minutes") << qint64(14 * 60) << 1;
        QTest::newRow("16 minutes later") << qint64(16 * 60) << 2;
    }
    void cacheLifetime()
    {
        QFETCH(qint64, after);
        QFETCH(int, requests);
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(BangumiBodies::search({{1, 2, u"A"_qs, {}}})));
        AnimeSearch s(deps(web));
        QCOMPARE(describe(search(s, u"Alpha"_qs)), u"1 A"_qs);
        m_clock.advance(after);
        QCOMPARE(describe(search(s, u"ALPHA "_qs)), u"1 A"_qs); // the same key
        QCOMPARE(web.count(searchPath), requests);
    }

    void failuresAreNotCached()
    {
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json("", 500));
        AnimeSearch s(deps(web));
        QVERIFY(!search(s, u"Alpha"_qs));
        QCOMPARE(s.cachedCount(), 0);
        web.on(searchPath, FakeWeb::Reply::json(BangumiBodies::search({})));
        QVERIFY(search(s, u"Alpha"_qs));
        QCOMPARE(web.count(searchPath), 2);
    }

    void cacheEmptiedAbove31()
    {
        FakeWeb web;
        web.on(searchPath, FakeWeb::Reply::json(BangumiBodies::search({})));
        AnimeSearch s(deps(web));
        for (int i = 0; i < 32; ++i)
            QVERIFY(search(s, u"query"_qs + QString::number(i)));
        QCOMPARE(s.cachedCount(), 32);
        QVERIFY(search(s, u"one more"_qs));
        QCOMPARE(s.cachedCount(), 1);
        QVERIFY(search(s, u"query0"_qs));
        QCOMPARE(web.count(searchPath), 34);
    }

    void cancelledSearch()
    {
        FakeWeb web;
        FakeWeb::Reply slow = FakeWeb::Reply::json(BangumiBodies::search({}));
        slow.delayMs = 300;
        web.on(searchPath, slow);
        AnimeSearch s(deps(web));
        CancelToken token;
        std::optional<AnimeSearch::Outcome> out;
        auto run = [&]() -> QCoro::Task<> { out = co_await s.search(u"Alpha"_qs, token); };
        run();
        token.cancel();
        QVERIFY(QTest::qWaitFor([&] { return out.has_value(); }, 10000));
        QCOMPARE(describe(*out), u"cancelled"_qs);
        QCOMPARE(s.cachedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(AnimeSearchTest)
#include "tst_animesearch.moc"
