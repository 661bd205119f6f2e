/*
 * Runs the comparison model from a chosen landmark to a saved picture. initTestCase prepares the
 * shared state once: a still in the pictures' disk cache, and an imported photo assigned to the
 * same landmark. Each data row then builds a fresh model on that state, loads the preview, saves
 * it and compares the sizes.
 */
#include "loopbackservices.h"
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

// The comparison of a landmark of 吹响吧！上低音号 (Anitabi 115908) as packaged: its
// still seen before (in the pictures' disk cache), beside a photo imported and
// placed there by hand.
class ComparisonModelTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared before m_pictures, which is built on its web address, so it is destroyed after it.
    std::unique_ptr<LoopbackServices> m_services;
    std::unique_ptr<MapTiles> m_pictures;
    QString m_pointId;
    QImage m_still = bandedPicture(320, 180);
    QImage m_photo = bandedPicture(300, 200);

    // The size the preview and the written image have for this still and photo.
    QSize expectedSize(bool stacked) const
    {
        // For these pictures the crop is 300 wide, which gives 2 × 300 + 48 = 648 side by side and
        // 300 + 32 = 332 stacked.
        return ComparisonImage::compose(m_still, m_photo, {}, stacked ? ComparisonLayout::Stacked
                                                                      : ComparisonLayout::SideBySide,
                                        0)
            .size();
    }

private slots:
    void initTestCase()
    {
        m_services = std::make_unique<LoopbackServices>();
        const QString pictures = m_dir.filePath(u"pictures"_qs);
        m_pictures = std::make_unique<MapTiles>(Endpoints::allAt(m_services->web.base()), pictures);
        const auto work = AnitabiLandmarkPack::shared().work(115908, imageHost);
        QVERIFY(work);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && m_still.save(&buffer, "PNG"));
        for (const AnitabiPoint &point : work->points) {
            // Only the first point with a picture is taken; once m_pointId is set, the rest are
            // passed over.
            if (point.imageURL && m_pointId.isEmpty()) {
                m_pointId = point.id;
                seedCache(pictures, ComparisonImage::largerStill(*point.imageURL), png);
            }
        }
        const QString photo = m_dir.filePath(u"uji.jpg"_qs);
        // Empty tags give the photo no position, so its landmark can come only from the assignment
        // below.
        QVERIFY(writePhoto(photo, FixtureExif{}, m_photo));
        PhotoLibrary &photos = AppServices::current().photos;
        photos.import({photo});
        // The import runs on after the call returns, so the photo is assigned only once it has
        // finished.
        QTRY_VERIFY(!photos.importing());
        QVERIFY(photos.visits().assign(photo, LandmarkKey{115908, m_pointId}));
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
        ComparisonModel model(AppServices::current().photos, *m_pictures, imageHost);
        model.setWorkId(115908);
        model.setPointId(m_pointId);
        model.setStacked(stacked);
        QCOMPARE(model.landmarkCount(), 1);
        model.load();
        QTRY_VERIFY(!model.busy());
        QVERIFY2(!model.preview().isNull(), qPrintable(model.statusLine()));
        // Only widths are compared, because expectedSize() uses an empty caption and a caption
        // band adds height.
        QCOMPARE(model.preview().width(), expectedSize(stacked).width());

        // The flag becomes 0 or 1 in the name, so the two rows write separate files.
        const QString file = m_dir.filePath(u"comparison-%1.png"_qs.arg(stacked));
        model.save(QUrl::fromLocalFile(file), true);
        QTRY_VERIFY(!model.busy());
        QCOMPARE(model.statusLine(), u"已保存 1 张对比图。"_qs);
        const QImage written(file);
        QCOMPARE(written.size(), model.preview().size());
    }
};

QTEST_MAIN(ComparisonModelTest)
#include "tst_comparisonmodel.moc"
