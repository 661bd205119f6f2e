#include "loopbackservices.h"
#include "nointernet.h"
#include "photofixtures.h"
#include "seededcache.h"
#include "anime/anitabilandmarkpack.h"
#include "photos/comparisonimage.h"
#include "map/maptiles.h"
#include "photos/comparisonmodel.h"
#include "photos/photolibrary.h"
#include "services/appservices.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString imageHost = u"image.anitabi.cn"_qs;
}

// Comparisons of landmarks of 吹响吧！上低音号 (Anitabi 115908) as packaged,
// without a network: four landmarks with a photo placed there by hand; the
// first and the last one's stills seen before (in the pictures' disk cache),
// the last one's photo gone from its folder since.
class ComparisonModelTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<LoopbackServices> m_services;
    std::unique_ptr<MapTiles> m_pictures;
    std::optional<AnitabiWork> m_work;
    QList<AnitabiPoint> m_points;
    QImage m_still = bandedPicture(320, 180);
    QImage m_photo = bandedPicture(300, 200);

    // The size the preview and the written image have for this still and photo.
    QSize expectedSize(bool stacked) const
    {
        return ComparisonImage::compose(m_still, m_photo, {}, stacked ? ComparisonLayout::Stacked
                                                                      : ComparisonLayout::SideBySide,
                                        0)
            .size();
    }
    std::unique_ptr<ComparisonModel> model(const QString &pointId, MapTiles *pictures = nullptr)
    {
        auto m = std::make_unique<ComparisonModel>(AppServices::current().photos, pictures ? *pictures : *m_pictures,
                                                   imageHost);
        m->setWorkId(115908);
        m->setPointId(pointId);
        return m;
    }
    QString folder(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        NoInternet::install();
        m_services = std::make_unique<LoopbackServices>();
        const QString pictures = m_dir.filePath(u"pictures"_qs);
        m_pictures = std::make_unique<MapTiles>(Endpoints::allAt(m_services->web.base()), pictures);
        m_work = AnitabiLandmarkPack::shared().work(115908, imageHost);
        QVERIFY(m_work);
        for (const AnitabiPoint &point : m_work->points) {
            if (point.imageURL && m_points.size() < 4)
                m_points.append(point);
        }
        QCOMPARE(m_points.size(), 4);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && m_still.save(&buffer, "PNG"));
        seedCache(pictures, ComparisonImage::largerStill(*m_points[0].imageURL), png);
        seedCache(pictures, ComparisonImage::largerStill(*m_points[3].imageURL), png);

        QStringList photos;
        for (qsizetype i = 0; i < m_points.size(); ++i) {
            photos.append(m_dir.filePath(u"uji-%1.jpg"_qs.arg(i)));
            QVERIFY(writePhoto(photos.last(), FixtureExif{}, m_photo));
        }
        PhotoLibrary &library = AppServices::current().photos;
        library.import(photos);
        QTRY_VERIFY(!library.importing());
        for (qsizetype i = 0; i < m_points.size(); ++i)
            QVERIFY(library.visits().assign(photos[i], LandmarkKey{115908, m_points[i].id}));
        QVERIFY(QFile::remove(photos.last()));
    }

    // The preview and the written image put the whole still beside (or over) the
    // photo, each layout at its size.
    void previewAndWrittenImage_data()
    {
        QTest::addColumn<bool>("stacked");
        QTest::newRow("side by side") << false;
        QTest::newRow("stacked") << true;
    }
    void previewAndWrittenImage()
    {
        QFETCH(bool, stacked);
        auto comparison = model(m_points[0].id);
        comparison->setStacked(stacked);
        QCOMPARE(comparison->landmarkCount(), 1);
        comparison->load();
        QTRY_VERIFY(!comparison->busy());
        QVERIFY2(!comparison->preview().isNull(), qPrintable(comparison->problem()));
        QCOMPARE(comparison->problem(), QString());
        QVERIFY(comparison->canSave());
        QCOMPARE(comparison->preview().width(), expectedSize(stacked).width());

        const QString file = m_dir.filePath(u"comparison-%1.png"_qs.arg(stacked));
        comparison->save(QUrl::fromLocalFile(file), true);
        QCOMPARE(comparison->statusLine(), u"已保存到 comparison-%1.png。"_qs.arg(stacked));
        const QImage written(file);
        QCOMPARE(written.size(), comparison->preview().size());
    }

    // A still never seen cannot come without a network: the sheet says so at
    // once and a save writes nothing and says why.
    void oneLandmarkOffline_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("problem");
        QTest::newRow("still never seen") << 1 << u"无法生成对比图：剧照需联网载入一次。"_qs;
        QTest::newRow("photo gone") << 3 << u"无法生成对比图：照片无法读取。"_qs;
    }
    void oneLandmarkOffline()
    {
        QFETCH(int, point);
        QFETCH(QString, problem);
        auto comparison = model(m_points[point].id);
        comparison->load();
        QVERIFY(!comparison->canSave());
        QTRY_VERIFY(!comparison->busy());
        QCOMPARE(comparison->problem(), problem);
        QVERIFY(!comparison->canSave());
        QVERIFY(comparison->preview().isNull());

        const QString file = m_dir.filePath(u"offline-%1.jpg"_qs.arg(point));
        comparison->save(QUrl::fromLocalFile(file));
        QCOMPARE(comparison->statusLine(), u"未保存："_qs + problem);
        QVERIFY(!QFile::exists(file));
        comparison->save(QUrl(u"https://example.org/a.jpg"_qs));
        QCOMPARE(comparison->statusLine(), u"未保存：只能保存到这台电脑上的文件夹。"_qs);
    }

    // Every visited landmark: how many can be made now is known before a
    // folder is chosen, and saving makes those and names the others.
    void everyLandmarkCountedFirst_data()
    {
        QTest::addColumn<bool>("seenBefore"); // the first still in the cache
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("one still seen")
            << true << u"4 个中有 1 个可生成：剧照需联网载入一次；照片无法读取"_qs << true;
        QTest::newRow("none seen") << false << u"4 个中有 0 个可生成：剧照需联网载入一次；照片无法读取"_qs << false;
    }
    void everyLandmarkCountedFirst()
    {
        QFETCH(bool, seenBefore);
        QFETCH(QString, problem);
        QFETCH(bool, canSave);
        QTemporaryDir empty;
        MapTiles nothingSeen(Endpoints::allAt(m_services->web.base()), empty.path());
        auto comparison = model(QString(), seenBefore ? nullptr : &nothingSeen);
        QCOMPARE(comparison->landmarkCount(), 4);
        comparison->load();
        QTRY_VERIFY(!comparison->busy());
        QCOMPARE(comparison->problem(), problem);
        QCOMPARE(comparison->canSave(), canSave);
        if (!canSave)
            return;

        const QString into = folder(u"set"_qs);
        QCOMPARE(comparison->replaceQuestion(QUrl::fromLocalFile(into)), QString());
        comparison->save(QUrl::fromLocalFile(into));
        QTRY_VERIFY(!comparison->busy());
        QCOMPARE(comparison->statusLine(), u"已保存 1 张对比图。未能生成：%1、%2（剧照需联网载入一次）。未能生成：%3（照片无法读取）。"_qs
                                               .arg(m_points[1].name, m_points[2].name, m_points[3].name));
        QCOMPARE(QDir(into).entryList(QDir::Files).size(), 1);
        QCOMPARE(comparison->replaceQuestion(QUrl::fromLocalFile(into)),
                 u"这个文件夹里已有 1 张同名的对比图。要替换它们吗？"_qs);
    }

    // The save dialog offers a new file after the work and the landmark; an
    // existing file is named in the question before it is replaced.
    void newNameAndTheReplaceQuestion()
    {
        auto comparison = model(m_points[0].id);
        const QString into = folder(u"single"_qs);
        const QString name = m_work->title + u'-' + m_points[0].name + u"-对比"_qs;
        QVERIFY(!name.contains(u'/'));
        const QUrl first = comparison->suggestedFile(QUrl::fromLocalFile(into));
        QCOMPARE(first, QUrl::fromLocalFile(into + u'/' + name + u".jpg"_qs));
        QCOMPARE(comparison->suggestedFile(QUrl::fromLocalFile(into), true).fileName(), name + u".png"_qs);
        QCOMPARE(comparison->replaceQuestion(first), QString());

        QFile taken(first.toLocalFile());
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("x") == 1);
        taken.close();
        QCOMPARE(comparison->suggestedFile(QUrl::fromLocalFile(into)).fileName(), name + u" 2.jpg"_qs);
        QCOMPARE(comparison->replaceQuestion(first), u"「%1」已存在。要替换它吗？"_qs.arg(first.fileName()));
    }
};

QTEST_MAIN(ComparisonModelTest)
#include "tst_comparisonmodel.moc"
