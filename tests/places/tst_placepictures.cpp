/*
 * Checks the way from a spot or city to its picture: article() settles on a Wikipedia site and
 * title or on nothing, pictures() asks that site's api.php for thumbnails, and read() turns a
 * reply body into one entry per asked title. The fetching tests run against a FakeWeb whose base
 * address takes the place of the real sites, with the language as first path segment. Cache ages
 * follow a ManualClock moved by hand, while reply delays pass in real time. Handlers are
 * registered before the request is awaited, and the number of requests tells a cached answer from
 * a fetched one.
 */
#include "testsupport.h"
#include "awaittask.h"
#include "fakeweb.h"
#include "places/placepictures.h"
#include "samplereply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

namespace {

// The default name matches none of the expected titles, so a row fails if article() falls back on
// the name where the source should give the title. Without an image argument the spot counts as
// having no picture of its own.
KelvoSpot spotOf(const QString &source, std::optional<QString> image = std::nullopt,
                 const QString &name = u"某地"_qs)
{
    KelvoSpot s;
    s.id = source;
    s.name = name;
    // Empty text leaves the source as the spot was constructed, instead of assigning a QUrl built
    // from nothing.
    if (!source.isEmpty())
        s.source = QUrl(source);
    s.image = std::move(image);
    return s;
}

// Flattens site and title into one text, so a data row can state both in a single column and a
// mismatch prints readably.
QString articleText(const std::optional<WikiArticle> &article)
{
    return article ? article->site.toString() + u" | "_qs + article->title : u"none"_qs;
}

// The titles each request asked for, by path, in order.
QStringList asked(const FakeWeb &web)
{
    // Full decoding turns escaped bars and Chinese characters back into plain text, so a batch
    // reads like "/en/w/api.php Kinkaku-ji|Ginkaku-ji".
    QStringList out;
    for (const FakeWeb::Request &r : web.requests())
        out.append(r.path + u' ' + r.query.queryItemValue(u"titles"_qs, QUrl::FullyDecoded));
    return out;
}

// Builds the smallest body these tests need from read(): query.pages as a list of objects with a
// title and a thumbnail source. The source ends in the title, which lets a test see that a picture
// went to the right article.
QByteArray pagesWithPictures(const QStringList &titles)
{
    QJsonArray pages;
    for (const QString &title : titles)
        pages.append(QJsonObject{{u"title"_qs, title},
                                 {u"thumbnail"_qs, QJsonObject{{u"source"_qs, u"https://upload.example/"_qs + title}}}});
    return QJsonDocument(QJsonObject{{u"query"_qs, QJsonObject{{u"pages"_qs, pages}}}}).toJson();
}

// Answers every title with a picture.
FakeWeb::Handler everyTitle()
{
    // Splitting at the bar gives a batch one page per title. The handler captures nothing, so the
    // same one serves the en and ja paths.
    return [](const FakeWeb::Request &r) {
        return FakeWeb::Reply::json(pagesWithPictures(
            r.query.queryItemValue(u"titles"_qs, QUrl::FullyDecoded).split(u'|')));
    };
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for its namesake.
// Tests that need a PlacePictures build their own, so no cached answer passes from one to the
// next. The FakeWeb and the clock are declared before it and therefore outlive it.
class PlacePicturesTest : public QObject {
    Q_OBJECT

private slots:
    void articleOfASpot_data()
    {
        QTest::addColumn<KelvoSpot>("spot");
        QTest::addColumn<QString>("article");
        // No request is awaited in this test: the article follows from the spot alone, so nothing
        // has to listen at this address.
        const QString fake = u"http://127.0.0.1:9"_qs;
        QTest::newRow("English article") << spotOf(u"https://en.wikipedia.org/wiki/Fushimi%20Inari-taisha"_qs)
                                         << fake + u"/en | Fushimi Inari-taisha"_qs;
        // The language is the first label of the host, so ja.m.wikipedia.org leads to the same
        // site as ja.wikipedia.org.
        QTest::newRow("underscores, mobile host") << spotOf(u"https://ja.m.wikipedia.org/wiki/%E9%87%91%E9%96%A3%E5%AF%BA"_qs)
                                                  << fake + u"/ja | 金閣寺"_qs;
        // Underscores in a Wikipedia path stand for spaces, and the title is kept in its spaced
        // form.
        QTest::newRow("apostrophe and underscore") << spotOf(u"https://en.wikipedia.org/wiki/Philosopher's_Walk"_qs)
                                                   << fake + u"/en | Philosopher's Walk"_qs;
        // A curid address holds no title, so the spot's name serves as one, and the site is the
        // address without its query, with no language segment.
        QTest::newRow("place found nearby, by page id") << spotOf(fake + u"/?curid=18618509"_qs, {}, u"Wikimedia Foundation"_qs)
                                                        << fake + u" | Wikimedia Foundation"_qs;
        // The source alone would give an article; the spot's own image takes precedence.
        QTest::newRow("own picture") << spotOf(u"https://en.wikipedia.org/wiki/Arashiyama"_qs, u"arashiyama.webp"_qs) << u"none"_qs;
        QTest::newRow("no source") << spotOf({}) << u"none"_qs;
        QTest::newRow("not Wikipedia") << spotOf(u"https://example.org/wiki/Kyoto"_qs) << u"none"_qs;
        // The host has to end in wikipedia.org; merely containing it is not enough, as this one
        // belongs to another domain.
        QTest::newRow("look-alike host") << spotOf(u"https://en.wikipedia.org.example/wiki/Kyoto"_qs) << u"none"_qs;
        QTest::newRow("not an article path") << spotOf(u"https://en.wikipedia.org/w/index.php?title=Kyoto"_qs) << u"none"_qs;
        QTest::newRow("empty title") << spotOf(u"https://en.wikipedia.org/wiki/"_qs) << u"none"_qs;
        // The bar separates titles within a request, so "A|B" would be asked as the two titles A
        // and B.
        QTest::newRow("bar in the title") << spotOf(u"https://en.wikipedia.org/wiki/A%7CB"_qs) << u"none"_qs;
    }
    void articleOfASpot()
    {
        QFETCH(KelvoSpot, spot);
        QFETCH(QString, article);
        ManualClock clock;
        const PlacePictures pictures(Endpoints::allAt(QUrl(u"http://127.0.0.1:9"_qs)), clock);
        QCOMPARE(articleText(pictures.article(spot)), article);
    }

    // A city is looked up by its name on the zh site, and an image of its own rules the lookup
    // out, as with spots.
    void articleOfACity()
    {
        ManualClock clock;
        const PlacePictures pictures(Endpoints::allAt(QUrl(u"http://127.0.0.1:9"_qs)), clock);
        KelvoCity oslo;
        oslo.name = u"奥斯陆"_qs;
        QCOMPARE(articleText(pictures.article(oslo)), u"http://127.0.0.1:9/zh | 奥斯陆"_qs);
        oslo.image = u"https://example.org/oslo.jpg"_qs;
        QVERIFY(!pictures.article(oslo));
        // The real sites, one per language.
        QCOMPARE(Endpoints::defaults().wikipediaSite(u"ja"_qs), QUrl(u"https://ja.wikipedia.org"_qs));
        QVERIFY(Endpoints::defaults().wikipediaSite(u"ja.evil.org/x"_qs).isEmpty());
    }

    void readsNormalisedAndRedirectedTitles()
    {
        const QUrl site(u"https://en.wikipedia.org"_qs);
        const QStringList titles{u"kinkaku-ji"_qs, u"Yasaka Shrine"_qs, u"Nishiki Market"_qs,
                                 u"Old Gate"_qs, u"No Such Place"_qs, u"Never Answered"_qs};
        // The result is keyed by the titles as asked, not as Wikipedia spells them, so the caller
        // can match entries to its own articles.
        const auto read = PlacePictures::read(sampleReply(u"wikipedia/pageimages-kyoto.json"), site, titles);
        QVERIFY(read);
        // Titles without a picture have an entry too, holding nothing. value() would also give
        // nothing for an absent key, so this count is what proves the entries exist.
        QCOMPARE(read->size(), titles.size());
        const auto kinkakuji = read->value(u"kinkaku-ji"_qs);
        QVERIFY(kinkakuji);
        QCOMPARE(kinkakuji->title, u"Kinkaku-ji"_qs);
        QCOMPARE(kinkakuji->thumbnail.host(), u"upload.wikimedia.org"_qs);
        QCOMPARE(kinkakuji->article, QUrl(u"https://en.wikipedia.org/wiki/Kinkaku-ji"_qs));
        // The credit links the picture's own page, which gives its author and licence.
        QCOMPARE(kinkakuji->file, QUrl(u"https://en.wikipedia.org/wiki/File:Kinkaku-ji_2024.jpg"_qs));
        const auto yasaka = read->value(u"Yasaka Shrine"_qs);
        QVERIFY(yasaka);
        // The key stays the asked title, while the entry carries the title of the page the
        // redirect leads to.
        QCOMPARE(yasaka->title, u"Yasaka-jinja"_qs);
        QVERIFY(yasaka->thumbnail.path().endsWith(u"640px-Yasaka-jinja.jpg"));
        // No thumbnail, a plain-http picture, a missing page, a title not in the reply.
        for (const QString &none : titles.mid(2))
            QVERIFY2(!read->value(none), qPrintable(none));
    }

    // Each body has to be refused as a whole, which differs from an accepted reply whose titles
    // have no picture. One malformed page or redirect is enough.
    void refusesWhatIsNotAnAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("error member") << sampleReply(u"wikipedia/error.json");
        QTest::newRow("without query") << sampleReply(u"wikipedia/without-query.json");
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("without pages") << QByteArray(R"({"batchcomplete": true, "query": {}})");
        QTest::newRow("pages a text") << QByteArray(R"({"query": {"pages": "Kyoto"}})");
        QTest::newRow("a page that is no object") << QByteArray(R"({"query": {"pages": [1]}})");
        QTest::newRow("a page without its title") << QByteArray(R"({"query": {"pages": [{"ns": 0}]}})");
        QTest::newRow("a thumbnail without source")
            << QByteArray(R"({"query": {"pages": [{"title": "Kyoto", "thumbnail": {"width": 640}}]}})");
        // The empty pages list is valid in itself, so the redirects are the sole ground for
        // refusal here and in the next row.
        QTest::newRow("redirects not a list")
            << QByteArray(R"({"query": {"redirects": {"from": "a"}, "pages": []}})");
        QTest::newRow("a redirect without its target")
            << QByteArray(R"({"query": {"redirects": [{"from": "Kyoto"}], "pages": []}})");
    }
    void refusesWhatIsNotAnAnswer()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!PlacePictures::read(body, QUrl(u"https://en.wikipedia.org"_qs), {u"Kyoto"_qs}));
    }

    void oneBatchedRequestPerSite()
    {
        FakeWeb web;
        web.on(u"/en/w/api.php"_qs, everyTitle());
        web.on(u"/ja/w/api.php"_qs, everyTitle());
        ManualClock clock;
        const Endpoints endpoints = Endpoints::allAt(web.base());
        PlacePictures pictures(endpoints, clock);
        QList<WikiArticle> articles;
        // Five spots give four articles, since the last has its own image. Kinkaku-ji is in the
        // list twice, and pictures() has to ask for it once.
        for (const KelvoSpot &spot : {spotOf(u"https://en.wikipedia.org/wiki/Kinkaku-ji"_qs),
                                      spotOf(u"https://ja.wikipedia.org/wiki/%E6%B8%85%E6%B0%B4%E5%AF%BA"_qs),
                                      spotOf(u"https://en.wikipedia.org/wiki/Ginkaku-ji"_qs),
                                      spotOf(u"https://en.wikipedia.org/wiki/Kinkaku-ji"_qs),
                                      spotOf(u"https://en.wikipedia.org/wiki/Arashiyama"_qs, u"a.webp"_qs)})
            if (const auto article = pictures.article(spot))
                articles.append(*article);

        auto found = awaitTask(pictures.pictures(articles, {}));
        // Sites come in the order they first appear and titles in the order given, so a change of
        // grouping that loses this order fails here.
        QCOMPARE(asked(web), (QStringList{u"/en/w/api.php Kinkaku-ji|Ginkaku-ji"_qs, u"/ja/w/api.php 清水寺"_qs}));
        QCOMPARE(found.size(), 3);
        QCOMPARE(found.value(articles[1]).thumbnail, QUrl(u"https://upload.example/清水寺"_qs));
        const FakeWeb::Request &first = web.requests().first();
        for (const auto &[name, value] : QList<std::pair<QString, QString>>{
                 {u"action"_qs, u"query"_qs}, {u"prop"_qs, u"pageimages"_qs},
                 {u"piprop"_qs, u"thumbnail|name"_qs}, {u"pithumbsize"_qs, u"640"_qs},
                 {u"redirects"_qs, u"1"_qs}, {u"formatversion"_qs, u"2"_qs}})
            QCOMPARE(first.query.queryItemValue(name, QUrl::FullyDecoded), value);
        QCOMPARE(first.headers.value("user-agent"), endpoints.userAgent(Endpoints::Client::Kelvo));

        // Kept for a week, then asked again.
        clock.advance(PlacePictures::answerLifetime - 1);
        QCOMPARE(awaitTask(pictures.pictures(articles, {})).size(), 3);
        QCOMPARE(web.requests().size(), 2);
        // The answers are now answerLifetime + 1 old, so both sites are asked again: two requests
        // become four.
        clock.advance(2);
        awaitTask(pictures.pictures(articles, {}));
        QCOMPARE(web.requests().size(), 4);
    }

    // The MediaWiki API takes at most 50 titles per query from ordinary clients, so 51 articles
    // need a second request.
    void fiftyTitlesARequest()
    {
        FakeWeb web;
        web.on(u"/en/w/api.php"_qs, everyTitle());
        ManualClock clock;
        PlacePictures pictures(Endpoints::allAt(web.base()), clock);
        QList<WikiArticle> articles;
        for (int i = 0; i < 51; ++i)
            articles.append(*pictures.article(spotOf(u"https://en.wikipedia.org/wiki/P"_qs + QString::number(i))));
        QCOMPARE(awaitTask(pictures.pictures(articles, {})).size(), 51);
        QCOMPARE(web.requests().size(), 2);
        // 49 bars separate 50 titles, P0 to P49, which leaves P50 for the second request.
        QCOMPARE(web.requests()[0].query.queryItemValue(u"titles"_qs).count(u'|'), 49);
        QCOMPARE(web.requests()[1].query.queryItemValue(u"titles"_qs), u"P50"_qs);
    }

    void aFailureShowsNothingForTwoMinutes_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::newRow("rate limited") << FakeWeb::Reply::json("{}", 429);
        QTest::newRow("error member") << FakeWeb::Reply::json(sampleReply(u"wikipedia/error.json"));
        QTest::newRow("server error") << FakeWeb::Reply::json("", 503);
        QTest::newRow("malformed") << FakeWeb::Reply::json(R"({"query": {"pages": "Kyoto"}})");
        // The body is a good one, so the broken connection alone has to make this a failure.
        QTest::newRow("connection reset") << FakeWeb::Reply::cutOff(pagesWithPictures({u"Kyoto"_qs}),
                                                                    FakeWeb::Reply::Cut::Reset, 10);
    }
    void aFailureShowsNothingForTwoMinutes()
    {
        QFETCH(FakeWeb::Reply, reply);
        FakeWeb web;
        web.on(u"/en/w/api.php"_qs, reply);
        ManualClock clock;
        PlacePictures pictures(Endpoints::allAt(web.base()), clock);
        const QList<WikiArticle> kyoto{*pictures.article(spotOf(u"https://en.wikipedia.org/wiki/Kyoto"_qs))};
        // A failure yields no entry at all and raises no error towards the caller.
        QVERIFY(awaitTask(pictures.pictures(kyoto, {})).isEmpty());
        clock.advance(PlacePictures::failureLifetime - 1);
        QVERIFY(awaitTask(pictures.pictures(kyoto, {})).isEmpty());
        // The second call was answered from the remembered failure, without a request.
        QCOMPARE(web.requests().size(), 1);

        web.on(u"/en/w/api.php"_qs, everyTitle());
        // The age is now exactly failureLifetime, and the failure has already lapsed: it holds
        // while the age is below the lifetime, not at it.
        clock.advance(1);
        QCOMPARE(awaitTask(pictures.pictures(kyoto, {})).size(), 1);
        QCOMPARE(web.requests().size(), 2);
    }

    // What one reply may be: large honest replies are read (on a worker thread),
    // a reply over the cap or one trickling past the ceiling is a failure.
    void limitsOfAReply_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::addColumn<bool>("read");
        QByteArray large = pagesWithPictures({u"Kyoto"_qs});
        // The padding goes in before the outermost closing brace as one more member, so the body
        // stays valid JSON and size is all that changes.
        large.insert(large.lastIndexOf('}'), ", \"padding\": \"" + QByteArray(300 * 1024, 'x') + '"');
        QTest::newRow("over 256 KiB") << FakeWeb::Reply::json(large) << true;
        // This adds to the first padding: 300 + 800 = 1100 KiB, past the cap of 1024 KiB.
        large.insert(large.lastIndexOf('}'), ", \"more\": \"" + QByteArray(800 * 1024, 'x') + '"');
        QTest::newRow("over 1 MiB") << FakeWeb::Reply::json(large) << false;
        QTest::newRow("trickling") << FakeWeb::Reply::trickled(pagesWithPictures({u"Kyoto"_qs}), 300) << false;
    }
    void limitsOfAReply()
    {
        QFETCH(FakeWeb::Reply, reply);
        QFETCH(bool, read);
        FakeWeb web;
        web.on(u"/en/w/api.php"_qs, reply);
        ManualClock clock;
        // Starting from the defaults keeps the other limits, the size cap among them, as they are
        // in use. The lower ceiling lets the trickling row end after about a second, but the large
        // honest reply must also arrive within it.
        RequestLimits quick = PlacePictures::defaultLimits;
        quick.ceiling = std::chrono::milliseconds(1000);
        PlacePictures pictures(Endpoints::allAt(web.base()), clock, quick);
        const QList<WikiArticle> kyoto{*pictures.article(spotOf(u"https://en.wikipedia.org/wiki/Kyoto"_qs))};
        QCOMPARE(awaitTask(pictures.pictures(kyoto, {})).size(), read ? 1 : 0);
        // A failure is asked again in two minutes.
        clock.advance(PlacePictures::failureLifetime);
        awaitTask(pictures.pictures(kyoto, {}));
        // Two minutes is well within the week a good answer is kept, so a read reply still counts
        // one request, while a failed one is fetched a second time.
        QCOMPARE(web.requests().size(), read ? 1 : 2);
    }

    void cancelledRequestKeepsNothing()
    {
        FakeWeb web;
        FakeWeb::Reply slow = FakeWeb::Reply::json(pagesWithPictures({u"Kyoto"_qs}));
        slow.delayMs = 400;
        web.on(u"/en/w/api.php"_qs, slow);
        ManualClock clock;
        PlacePictures pictures(Endpoints::allAt(web.base()), clock);
        const QList<WikiArticle> kyoto{*pictures.article(spotOf(u"https://en.wikipedia.org/wiki/Kyoto"_qs))};
        CancelToken token;
        // The cancel comes at 100 ms and the reply at 400 ms, so the request is under way when it
        // is dropped. The lambda holds a copy of the token, which works because copies share their
        // state.
        QTimer::singleShot(100, [token] { token.cancel(); });
        QVERIFY(awaitTask(pictures.pictures(kyoto, token)).isEmpty());
        // Not taken for a failure: the next page asks again at once.
        web.on(u"/en/w/api.php"_qs, everyTitle());
        // The clock has not moved, so a cancel remembered as a failure would still give an empty
        // result here.
        QCOMPARE(awaitTask(pictures.pictures(kyoto, {})).size(), 1);
        // The cancelled request had reached the server, hence two.
        QCOMPARE(web.count(u"/en/w/api.php"_qs), 2);
    }
};

// Supplies main() with an application object, which the timers and network requests depend on.
QTEST_MAIN(PlacePicturesTest)
#include "tst_placepictures.moc"
