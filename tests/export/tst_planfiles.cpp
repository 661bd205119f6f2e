#include "awaittask.h"
#include "export/planfiles.h"
#include "fakeweb.h"
#include "map/maptiles.h"
#include "map/tilediskcache.h"
#include "planfixtures.h"
#include "stillbodies.h"
#include "tilebodies.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace PlanFixtures;

namespace {
using R = FakeWeb::Reply;

R still(int n, int delayMs = 0)
{
    R reply{200, StillBodies::jpeg(n), {{"Content-Type", "image/jpeg"}}};
    reply.delayMs = delayMs;
    return reply;
}
}

// Making a booklet or a map file: its pictures through the app's caches two
// at a time, then the file; what did not come is said in one line.
class PlanFilesTest : public QObject {
    Q_OBJECT
    FakeWeb m_web;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MapTiles> m_tiles;

    // Ten Uji stops whose stills the fake serves at /stills/<n>.jpg.
    PlanDocument plan()
    {
        PlanDocument document = tenStops();
        for (qsizetype i = 0; i < document.stops.size(); ++i) {
            QUrl url = m_web.base();
            url.setPath(u"/stills/%1.jpg"_qs.arg(i));
            document.stops[i].still = url;
        }
        return document;
    }
    QString file(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_web.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_tiles = std::make_unique<MapTiles>(Endpoints::allAt(m_web.base()), m_dir->filePath(u"cache"_qs));
    }

    void bothFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("booklet") << u"plan.pdf"_qs;
        QTest::newRow("KMZ") << u"plan.kmz"_qs;
    }
    // Two requests at a time though the tile service allows more, a line of
    // progress after each, the stills held on disk for their stops.
    void bothFiles()
    {
        QFETCH(QString, name);
        for (int n = 0; n < 10; ++n)
            m_web.on(u"/stills/%1.jpg"_qs.arg(n), still(n, 120));
        m_web.onPrefix(u"/tiles/"_qs, TileBodies::server(120));
        const PlanDocument document = plan();
        int most = 0;
        QTimer sample;
        connect(&sample, &QTimer::timeout, this, [&] { most = std::max(most, m_tiles->inFlight()); });
        sample.start(5);
        QStringList lines;
        const PlanFiles::Report report = [&lines](const QString &line, double) { lines.append(line); };
        const PlanFiles::Outcome outcome =
            name.endsWith(u".pdf")
                ? awaitTask(PlanFiles::booklet(*m_tiles, document, {}, Booklet::Format::Phone, file(name), report, {}), 60000)
                : awaitTask(PlanFiles::mapFile(*m_tiles, document, file(name), report, {}), 60000);
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.missing, QString());
        QCOMPARE(most, PlanFiles::atOnce);
        const int tiles = name.endsWith(u".pdf") ? int(Booklet::map(document, Booklet::Format::Phone).tiles.size()) : 0;
        QCOMPARE(m_web.requests().size(), 10 + tiles);
        QCOMPARE(lines.first(), u"正在载入剧照与地图 0 / %1…"_qs.arg(10 + tiles));
        QVERIFY(lines.contains(u"正在载入剧照与地图 %1 / %1…"_qs.arg(10 + tiles)));
        QCOMPARE(lines.last(), name.endsWith(u".pdf") ? u"正在生成巡礼手册…"_qs : u"正在生成地图文件…"_qs);
        QFile written(file(name));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(4), name.endsWith(u".pdf") ? QByteArray("%PDF") : QByteArray("PK\x03\x04"));
        TileDiskCache disk;
        disk.setCacheDirectory(m_dir->filePath(u"cache"_qs));
        QCOMPARE(disk.holders(*document.stops[3].still),
                 QStringList{u"plan:%1/%2"_qs.arg(UjiPlan::workId).arg(document.stops[3].stop.id)});
    }

    void missing_data()
    {
        QTest::addColumn<R>("stills");
        QTest::addColumn<R>("tiles");
        QTest::addColumn<bool>("seenBefore");
        QTest::addColumn<QString>("line");
        const R lost = R::cutOff(TileBodies::png(1, 1, 1), R::Cut::Reset, 40);
        const R tile{200, TileBodies::png(1, 1, 1), {{"Content-Type", "image/png"}}};
        QTest::newRow("no network, nothing seen before")
            << lost << lost << false << u"10 张剧照和地图底图未能载入：未联网"_qs;
        // The trip: the stills kept on disk from before, the map's tiles not.
        QTest::newRow("no network, the stills seen before") << lost << lost << true << u"地图底图未能载入：未联网"_qs;
        QTest::newRow("three stills refused") << R::json("{}", 503) << tile << false
                                              << u"3 张剧照未能载入：图片服务器暂时无法提供"_qs;
        QTest::newRow("three stills broken") << R{200, StillBodies::jpeg(1).left(900), {{"Content-Type", "image/jpeg"}}}
                                             << tile << false << u"3 张剧照未能载入：图片不完整或已损坏"_qs;
        QTest::newRow("tiles refused") << still(1) << R::json("{}", 503) << false
                                       << u"地图底图未能载入：图片服务器暂时无法提供"_qs;
    }
    // The booklet is still written, placeholders where pictures did not come.
    void missing()
    {
        QFETCH(R, stills);
        QFETCH(R, tiles);
        QFETCH(bool, seenBefore);
        QFETCH(QString, line);
        const PlanDocument document = plan();
        if (seenBefore) {
            for (int n = 0; n < 10; ++n)
                m_web.on(u"/stills/%1.jpg"_qs.arg(n), still(n));
            for (const PlanDocumentStop &stop : document.stops)
                QVERIFY(awaitTask(m_tiles->fetchPicture(*stop.still, {})));
            m_tiles = std::make_unique<MapTiles>(Endpoints::allAt(m_web.base()), m_dir->filePath(u"cache"_qs));
        }
        const bool everyStill = seenBefore || stills.cut != R::Cut::None;
        for (int n = 0; n < 10; ++n)
            m_web.on(u"/stills/%1.jpg"_qs.arg(n), everyStill || n % 3 == 1 ? stills : still(n));
        m_web.onPrefix(u"/tiles/"_qs, [tiles](const FakeWeb::Request &) { return tiles; });
        const PlanFiles::Outcome outcome = awaitTask(
            PlanFiles::booklet(*m_tiles, document, {}, Booklet::Format::A4, file(u"plan.pdf"_qs), [](const QString &, double) {}, {}),
            60000);
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.missing, line);
        QVERIFY(QFile::exists(file(u"plan.pdf"_qs)));
    }

    // Cancelled while fetching: nothing more is asked for and no file is left.
    void cancelLeavesNoFile()
    {
        m_web.onPrefix(u"/stills/"_qs, [](const FakeWeb::Request &) { return R::silent(); });
        CancelToken token;
        std::optional<PlanFiles::Outcome> outcome;
        auto run = [&]() -> QCoro::Task<> {
            const PlanFiles::Report report = [](const QString &, double) {};
            auto making = PlanFiles::booklet(*m_tiles, plan(), {}, Booklet::Format::Phone, file(u"plan.pdf"_qs), report, token);
            outcome = co_await making;
        };
        run();
        QTRY_COMPARE(m_web.requests().size(), 2);
        token.cancel();
        QTRY_VERIFY(outcome.has_value());
        QTest::qWait(100);
        QCOMPARE(m_web.requests().size(), 2);
        QCOMPARE(m_tiles->inFlight(), 0);
        QVERIFY(QDir(m_dir->path()).entryList({u"plan.pdf*"_qs}).isEmpty());
    }

    void unwritableFolder()
    {
        const PlanFiles::Outcome outcome = awaitTask(PlanFiles::mapFile(
            *m_tiles, plan(), file(u"missing/plan.kml"_qs), [](const QString &, double) {}, {}));
        QVERIFY2(outcome.failure.startsWith(u"无法写入 plan.kml："_qs), qPrintable(outcome.failure));
        QCOMPARE(outcome.missing, QString());
    }
};

QTEST_MAIN(PlanFilesTest)
#include "tst_planfiles.moc"
