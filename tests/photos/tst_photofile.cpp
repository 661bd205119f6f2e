// Photos decoded at the size shown, whatever the file holds: the memory a
// thumbnail takes is that of the thumbnail, a picture over the limit is refused
// before it is decoded, and HEIC grids come out turned as libheif turns them.
#include "heicgrid.h"
#include "photofixtures.h"
#include "photos/photofile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using GridSteps = QList<std::pair<QByteArray, int>>;

namespace {

// The most this process held since resetPeak(), in MiB (Linux's high-water mark,
// which writing 5 to clear_refs sets back to what it holds now).
bool resetPeak()
{
    QFile refs(u"/proc/self/clear_refs"_qs);
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

qint64 peakMegabytes()
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression line(u"VmHWM:\\s+(\\d+) kB"_qs);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() / 1024 : -1;
}

qint64 residentMegabytes()
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression line(u"VmRSS:\\s+(\\d+) kB"_qs);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() / 1024 : -1;
}

// Where the megabytes a decode took on top of what the process held can be told.
bool peaksMeasured()
{
#ifdef __SANITIZE_ADDRESS__
    return false; // AddressSanitizer keeps freed memory for a while
#else
    return resetPeak();
#endif
}

bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40
        && std::abs(actual.blue() - expected.blue()) < 40;
}

// The colours at the middle of each quarter, from the top left, clockwise.
QList<QColor> quarters(const QImage &image)
{
    const int w = image.width(), h = image.height();
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4), image.pixelColor(3 * w / 4, 3 * h / 4),
            image.pixelColor(w / 4, 3 * h / 4)};
}

// libheif's own picture, decoded whole and turned by libheif, as the yardstick.
QImage decodedWhole(const QString &path)
{
    heif_context *context = heif_context_alloc();
    heif_image_handle *handle = nullptr;
    heif_image *image = nullptr;
    QImage result;
    if (heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr).code == heif_error_Ok
        && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok
        && heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code
            == heif_error_Ok) {
        int stride = 0;
        const uint8_t *pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        result = QImage(pixels, heif_image_get_width(image, heif_channel_interleaved),
                        heif_image_get_height(image, heif_channel_interleaved), stride, QImage::Format_RGB888)
                     .copy();
    }
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return result;
}

} // namespace

class TestPhotoFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        if (!heif_have_decoder_for_format(heif_compression_HEVC))
            QSKIP("this libheif cannot read HEIC");
        // A camera's portrait photo: 24 megapixels stored on their side, turned by EXIF.
        QVERIFY(bandedPicture(6000, 4000).save(path(u"stored.jpg"_qs), nullptr, 80));
        for (const int orientation : {5, 6, 7, 8}) {
            const QString copy = path(u"portrait-%1.jpg"_qs.arg(orientation));
            QVERIFY(QFile::copy(path(u"stored.jpg"_qs), copy));
            writeExif(copy, FixtureExif{.orientation = orientation});
        }
        // A phone's 48-megapixel HEIC, as stored and turned a quarter for a portrait.
        QVERIFY(writeHeicGrid(path(u"phone.heic"_qs), quarteredGrid(QSize(8064, 6048), 512)));
        HeicGrid portrait = quarteredGrid(QSize(8064, 6048), 512);
        portrait.transforms = {{"irot", 3}};
        QVERIFY(writeHeicGrid(path(u"phone-portrait.heic"_qs), portrait));
        // Small files of large pictures (flat ones compress to almost nothing).
        QVERIFY(writeHeicGrid(path(u"15000.heic"_qs), quarteredGrid(QSize(15000, 15000), 512)));
        QVERIFY(writeHeicGrid(path(u"one-over.heic"_qs), quarteredGrid(QSize(10001, 10000), 512)));
        QVERIFY(writeHeicGrid(path(u"at-the-limit.heic"_qs), quarteredGrid(QSize(10000, 10000), 512)));
        QVERIFY(writeJpegSaying(path(u"15000.jpg"_qs), QSize(15000, 15000)));
        QVERIFY(writeHeicGrid(path(u"40000.heic"_qs), quarteredGrid(QSize(40000, 1000), 512)));
        QVERIFY(QFileInfo(path(u"15000.heic"_qs)).size() < 200'000);
    }

    // Refused at once, with the sentence the user reads, whatever size is asked.
    void refusesPicturesOverTheLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("bound");
        QTest::newRow("HEIC of 15000 × 15000, a thumbnail") << u"15000.heic"_qs << QSize(400, 400);
        QTest::newRow("HEIC of 15000 × 15000, whole") << u"15000.heic"_qs << QSize();
        QTest::newRow("HEIC one pixel over 100 megapixels") << u"one-over.heic"_qs << QSize(400, 400);
        QTest::newRow("JPEG whose header says 15000 × 15000") << u"15000.jpg"_qs << QSize(400, 400);
        // libheif itself refuses a side of 32,768 pixels or more.
        QTest::newRow("HEIC 40000 pixels wide") << u"40000.heic"_qs << QSize(400, 400);
    }
    void refusesPicturesOverTheLimit()
    {
        QFETCH(QString, name);
        QFETCH(QSize, bound);
        const bool measured = peaksMeasured();
        const qint64 before = residentMegabytes();
        const auto image = PhotoFile::load(path(name), bound);
        QVERIFY(!image);
        QCOMPARE(image.error(), PhotoFile::LoadError::TooLarge);
        QCOMPARE(PhotoFile::message(image.error()), u"照片超过 1 亿像素，无法显示"_qs);
        if (measured)
            QVERIFY2(peakMegabytes() - before < 20, qPrintable(u"%1 MB more"_qs.arg(peakMegabytes() - before)));
    }

    // The memory of the thumbnail, not of the picture (a JPEG stored on its side
    // is scaled as stored, into the bound turned likewise; a HEIC grid tile by tile).
    void decodesAtTheSizeShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<qint64>("mostMegabytes");
        // Whole, the JPEG takes 92 MB and the HEIC 140 MB before it is scaled.
        for (const int orientation : {5, 6, 7, 8})
            QTest::addRow("portrait JPEG, EXIF orientation %d", orientation)
                << u"portrait-%1.jpg"_qs.arg(orientation) << QSize(400, 400) << QSize(266, 400) << qint64(40);
        QTest::newRow("landscape JPEG") << u"stored.jpg"_qs << QSize(400, 400) << QSize(400, 266) << qint64(40);
        QTest::newRow("48-megapixel HEIC") << u"phone.heic"_qs << QSize(400, 400) << QSize(400, 300) << qint64(40);
        QTest::newRow("48-megapixel HEIC, turned") << u"phone-portrait.heic"_qs << QSize(400, 400) << QSize(300, 400)
                                                   << qint64(40);
        QTest::newRow("HEIC of 100 megapixels") << u"at-the-limit.heic"_qs << QSize(400, 400) << QSize(400, 400)
                                                << qint64(40);
        QTest::newRow("48-megapixel HEIC, a landmark's photo") << u"phone.heic"_qs << QSize(900, 450)
                                                               << QSize(600, 450) << qint64(40);
    }
    void decodesAtTheSizeShown()
    {
        QFETCH(QString, name);
        QFETCH(QSize, bound);
        QFETCH(QSize, expected);
        QFETCH(qint64, mostMegabytes);
        const bool measured = peaksMeasured();
        const qint64 before = residentMegabytes();
        const auto image = PhotoFile::load(path(name), bound);
        const qint64 took = peakMegabytes() - before;
        QVERIFY2(image, image ? "" : qPrintable(PhotoFile::message(image.error())));
        QCOMPARE(image->size(), expected);
        if (measured)
            QVERIFY2(took < mostMegabytes, qPrintable(u"%1 MB more"_qs.arg(took)));
    }

    // EXIF 5 and 8 bring the stored top (red) to the left, 6 and 7 to the right.
    void turnsPortraitJpegsUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("redOnTheLeft");
        QTest::newRow("5") << 5 << true;
        QTest::newRow("6") << 6 << false;
        QTest::newRow("7") << 7 << false;
        QTest::newRow("8") << 8 << true;
    }
    void turnsPortraitJpegsUpright()
    {
        QFETCH(int, orientation);
        QFETCH(bool, redOnTheLeft);
        const auto image = PhotoFile::load(path(u"portrait-%1.jpg"_qs.arg(orientation)), QSize(200, 200));
        QVERIFY(image);
        const QColor left = image->pixelColor(5, image->height() / 2);
        const QColor right = image->pixelColor(image->width() - 6, image->height() / 2);
        QVERIFY(near(redOnTheLeft ? left : right, Qt::red));
        QVERIFY(near(redOnTheLeft ? right : left, Qt::blue));
    }

    // Tile by tile, then turned and mirrored in the grid's order: the same picture
    // as libheif's whole one.
    void turnsGridsAsLibheifDoes_data()
    {
        QTest::addColumn<GridSteps>("transforms");
        using Steps = GridSteps;
        QTest::newRow("as stored") << Steps{};
        QTest::newRow("a quarter turn") << Steps{{"irot", 1}};
        QTest::newRow("a half turn") << Steps{{"irot", 2}};
        QTest::newRow("three quarters") << Steps{{"irot", 3}};
        QTest::newRow("mirrored, axis 0") << Steps{{"imir", 0}};
        QTest::newRow("mirrored, axis 1") << Steps{{"imir", 1}};
        QTest::newRow("turned, then mirrored") << Steps{{"irot", 1}, {"imir", 0}};
        QTest::newRow("mirrored, then turned") << Steps{{"imir", 1}, {"irot", 3}};
    }
    void turnsGridsAsLibheifDoes()
    {
        QFETCH(GridSteps, transforms);
        HeicGrid grid = quarteredGrid(QSize(600, 360), 128);
        grid.transforms = transforms;
        const QString file = path(u"turned.heic"_qs);
        QVERIFY(writeHeicGrid(file, grid));
        const QImage whole = decodedWhole(file);
        QVERIFY(!whole.isNull());
        const auto image = PhotoFile::load(file, QSize(120, 120));
        QVERIFY(image);
        QCOMPARE(image->size(), whole.size().scaled(120, 120, Qt::KeepAspectRatio));
        const QList<QColor> expected = quarters(whole);
        const QList<QColor> actual = quarters(*image);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(near(actual[i], expected[i]),
                     qPrintable(u"quarter %1: %2, libheif %3"_qs.arg(i).arg(actual[i].name(), expected[i].name())));
    }

    // The file's own thumbnail when it covers the size shown, the picture otherwise.
    void takesTheThumbnailWhenLargeEnough_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<bool>("thumbnail");
        QTest::newRow("smaller than the thumbnail") << QSize(160, 96) << QSize(100, 100) << true;
        QTest::newRow("the thumbnail's size") << QSize(160, 96) << QSize(160, 96) << true;
        QTest::newRow("larger than the thumbnail") << QSize(160, 96) << QSize(300, 300) << false;
        QTest::newRow("not the picture's shape") << QSize(160, 160) << QSize(100, 100) << false;
        QTest::newRow("a thumbnail larger than the picture") << QSize(1200, 720) << QSize(100, 100) << false;
    }
    void takesTheThumbnailWhenLargeEnough()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, bound);
        QFETCH(bool, thumbnail);
        HeicGrid grid = quarteredGrid(QSize(600, 360), 128);
        QImage magenta(stored, QImage::Format_RGB888);
        magenta.fill(Qt::magenta);
        grid.thumbnail = magenta;
        const QString file = path(u"thumbnailed.heic"_qs);
        QVERIFY(writeHeicGrid(file, grid));
        const auto image = PhotoFile::load(file, bound);
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(600, 360).scaled(bound, Qt::KeepAspectRatio));
        QCOMPARE(near(image->pixelColor(image->width() / 4, image->height() / 4), Qt::magenta), thumbnail);
    }
};

QTEST_GUILESS_MAIN(TestPhotoFile)
#include "tst_photofile.moc"
