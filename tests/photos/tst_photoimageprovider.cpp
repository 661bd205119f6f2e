// The user's photos in QML: every format, HEIC included, decoded through the
// one routine at the size asked for; only imported photos are served.
#include "heicgrid.h"
#include "photofixtures.h"
#include "photos/photofile.h"
#include "photos/photoimageprovider.h"
#include "photos/photovisits.h"
#include "platform/keyvaluestore.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {

struct Answer {
    QImage image;
    QString error;
};

Answer request(PhotoImageProvider &provider, const QUrl &url, QSize size)
{
    // The id as the engine passes it: the URL after "image://photo/".
    const QString id = url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(10'000))
        return {{}, u"no answer"_qs};
    std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    return {texture ? texture->image() : QImage(), response->errorString()};
}

} // namespace

class TestPhotoImageProvider : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString imported(const QString &name) { return m_dir.filePath(name); }

private slots:
    void photosAtTheSizeAsked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("JPEG, fitted into the box") << u"uji.jpg"_qs << QSize(32, 32) << QSize(32, 24);
        QTest::newRow("JPEG, width only") << u"uji.jpg"_qs << QSize(16, 0) << QSize(16, 12);
        QTest::newRow("JPEG, as it is") << u"uji.jpg"_qs << QSize() << QSize(64, 48);
        QTest::newRow("HEIC, fitted into the box") << u"phone.heic"_qs << QSize(32, 32) << QSize(32, 24);
        QTest::newRow("HEIC, height only") << u"phone.heic"_qs << QSize(0, 12) << QSize(16, 12);
        QTest::newRow("a path with URL characters") << u"day 1 #2 ?a=%41.jpg"_qs << QSize(32, 32) << QSize(32, 24);
    }
    void photosAtTheSizeAsked()
    {
        QFETCH(QString, name);
        QFETCH(QSize, asked);
        QFETCH(QSize, expected);
        const QString path = imported(name);
        if (PhotoFile::isHeifName(path)) {
            if (!heif_have_encoder_for_format(heif_compression_HEVC) || !heif_have_decoder_for_format(heif_compression_HEVC))
                QSKIP("this libheif cannot both write and read HEIC");
            QVERIFY(writeHeic(path, bandedPicture(64, 48), Geo::Coordinate{34.8934, 135.8076}));
        } else {
            QVERIFY(writePhoto(path, FixtureExif{}, bandedPicture(64, 48)));
        }
        SettingsStore store(m_dir.filePath(u"kelvo.json"_qs));
        PhotoVisits visits(store);
        PhotoImageProvider provider(visits);
        QVERIFY(visits.store({PhotoVisit{path, QFileInfo(path).size(), QFileInfo(path).lastModified().toUTC()}}));
        const Answer answer = request(provider, PhotoImageProvider::url(path), asked);
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.image.size(), expected);
    }

    // A clear failure, never a crash, and no file outside the imported ones,
    // however the URL is made.
    void refusedAndUnreadable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        const QString damaged = m_dir.filePath(u"damaged.jpg"_qs);
        const QString missing = m_dir.filePath(u"missing.heic"_qs);
        const QString other = m_dir.filePath(u"other.png"_qs);
        QTest::newRow("damaged") << damaged << PhotoImageProvider::url(damaged).toString();
        QTest::newRow("gone since the import") << missing << PhotoImageProvider::url(missing).toString();
        QTest::newRow("never imported") << QString() << PhotoImageProvider::url(other).toString();
        QTest::newRow("a plain path") << QString() << u"image://photo/"_qs + other;
        QTest::newRow("climbing out") << QString()
                                      << PhotoImageProvider::url(damaged + u"/../other.png"_qs).toString();
        QTest::newRow("not base64") << QString() << u"image://photo/%%2F..!"_qs;
        QTest::newRow("empty") << QString() << u"image://photo/"_qs;
    }
    void refusedAndUnreadable()
    {
        QFETCH(QString, path);
        QFETCH(QString, url);
        QVERIFY(writePhoto(m_dir.filePath(u"other.png"_qs), FixtureExif{}, bandedPicture(64, 48)));
        QFile damaged(m_dir.filePath(u"damaged.jpg"_qs));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("\xff\xd8\xff\xe0 not much of a JPEG");
        damaged.close();
        SettingsStore store(m_dir.filePath(u"refused.json"_qs));
        PhotoVisits visits(store);
        PhotoImageProvider provider(visits);
        if (!path.isEmpty())
            QVERIFY(visits.store({PhotoVisit{path, 10, QDateTime::currentDateTimeUtc()}}));
        const Answer answer = request(provider, QUrl(url), QSize(32, 32));
        QVERIFY(answer.image.isNull());
        QVERIFY(!answer.error.isEmpty());
    }

    // The sentence the view shows in the photo's place, until the photo reads again.
    void saysWhyAPhotoIsNotShown()
    {
        const QString path = imported(u"huge.jpg"_qs);
        QVERIFY(writeJpegSaying(path, QSize(15000, 15000)));
        SettingsStore store(m_dir.filePath(u"why.json"_qs));
        PhotoVisits visits(store);
        PhotoImageProvider provider(visits);
        QVERIFY(visits.store({PhotoVisit{path, QFileInfo(path).size(), QFileInfo(path).lastModified().toUTC()}}));
        const QUrl url = PhotoImageProvider::url(path);
        QCOMPARE(provider.failure(url), QString());

        const Answer refused = request(provider, url, QSize(192, 144));
        QVERIFY(refused.image.isNull());
        QCOMPARE(refused.error, u"照片超过 1 亿像素，无法显示"_qs);
        QCOMPARE(provider.failure(url), u"照片超过 1 亿像素，无法显示"_qs);
        QCOMPARE(provider.failure(PhotoImageProvider::url(imported(u"other.jpg"_qs))), QString());

        QFile::remove(path);
        QVERIFY(writePhoto(path, FixtureExif{}, bandedPicture(64, 48)));
        QVERIFY(request(provider, url, QSize(192, 144)).error.isEmpty());
        QCOMPARE(provider.failure(url), QString());
    }

    // However many a page asks for at once, two decode at a time and all are answered.
    void decodesTwoAtATime()
    {
        if (!heif_have_decoder_for_format(heif_compression_HEVC))
            QSKIP("this libheif cannot read HEIC");
        SettingsStore store(m_dir.filePath(u"many.json"_qs));
        PhotoVisits visits(store);
        PhotoImageProvider provider(visits);
        QList<PhotoVisit> photos;
        for (int i = 0; i < 6; ++i) {
            const QString path = imported(u"phone-%1.heic"_qs.arg(i));
            QVERIFY(writeHeicGrid(path, quarteredGrid(QSize(8064, 6048), 512)));
            photos.append(PhotoVisit{path, QFileInfo(path).size(), QFileInfo(path).lastModified().toUTC()});
        }
        QVERIFY(visits.store(photos));

        std::vector<std::unique_ptr<QQuickImageResponse>> responses;
        int answered = 0;
        for (const PhotoVisit &photo : photos) {
            const QString id = PhotoImageProvider::url(photo.path).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
            responses.emplace_back(provider.requestImageResponse(id.mid(1), QSize(192, 144)));
            connect(responses.back().get(), &QQuickImageResponse::finished, this, [&answered] { ++answered; });
        }
        int most = 0;
        QTimer sample;
        connect(&sample, &QTimer::timeout, this,
                [&most] { most = std::max(most, PhotoFile::decodingPool().activeThreadCount()); });
        sample.start(1);
        QTRY_COMPARE_WITH_TIMEOUT(answered, 6, 60'000);
        QCOMPARE(most, 2);
        for (const auto &response : responses) {
            QVERIFY2(response->errorString().isEmpty(), qPrintable(response->errorString()));
            std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
            QCOMPARE(texture->image().size(), QSize(192, 144));
        }

        // Those no longer shown are answered, without a picture.
        responses.clear();
        answered = 0;
        for (const PhotoVisit &photo : photos) {
            const QString id = PhotoImageProvider::url(photo.path).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
            responses.emplace_back(provider.requestImageResponse(id.mid(1), QSize(192, 144)));
            connect(responses.back().get(), &QQuickImageResponse::finished, this, [&answered] { ++answered; });
        }
        for (size_t i = 2; i < responses.size(); ++i)
            responses[i]->cancel();
        QTRY_COMPARE_WITH_TIMEOUT(answered, 6, 60'000);
        QTRY_COMPARE(PhotoFile::decodingPool().activeThreadCount(), 0);
        for (size_t i = 0; i < responses.size(); ++i) {
            std::unique_ptr<QQuickTextureFactory> texture(responses[i]->textureFactory());
            QCOMPARE(!texture || texture->image().isNull(), i >= 2);
        }
    }
};

QTEST_MAIN(TestPhotoImageProvider)
#include "tst_photoimageprovider.moc"
