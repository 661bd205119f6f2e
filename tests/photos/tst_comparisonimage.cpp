/*
 * Checks the pictures that set a still beside or above a photo: the crop, the layout sizes, the
 * caption band and the metadata of the written file. Expected colours come from bandedPicture,
 * whose red, green and blue thirds reveal which part of the photo a crop kept. The metadata test
 * follows one photo from writePhoto through compose and write, then reads the result back with
 * Exiv2 and PhotoExif. Most tests need no files; those that write use a temporary folder.
 */
#include "photofixtures.h"
#include "photos/comparisonimage.h"
#include "photos/photoexif.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Its five fields become three lines: title with place, scene with date, and the credits alone.
const ComparisonCaption caption{u"吹响吧！上低音号"_qs, u"宇治桥"_qs, u"第 1 集 · 12:34"_qs, QDate(2024, 4, 20),
                                u"剧照 · Anitabi · Google Maps"_qs};

QColor pixel(const QImage &image, QPoint at)
{
    return image.pixelColor(at);
}

// Allows for small shifts from scaling while still telling the bands apart, since red and green
// differ by 255 in two channels.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Mean difference per channel, 0 to 255.
double difference(const QImage &a, const QImage &b)
{
    // Both sides are brought to one format first, so that the comparison sees colours and not
    // differences in storage. The loop runs over the first picture's size, so the second must be
    // at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Three channels per pixel: two pixels of which one is black against white give 765 / 6 =
    // 127.5.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

class TestComparisonImage : public QObject {
    Q_OBJECT
private slots:
    // The shift runs from -1 (top or left) over 0 (centre) to 1 (bottom or right) and moves the
    // crop within the slack. A 400 × 400 source at 16:9 keeps 225 rows, leaving 175; the centre is
    // 87.5, rounded to 88.
    void cropsToAspect_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QRect>("crop");
        QTest::newRow("square to 16:9, centred") << QSize(400, 400) << 16.0 / 9 << 0.0 << QRect(0, 88, 400, 225);
        QTest::newRow("square to 16:9, top") << QSize(400, 400) << 16.0 / 9 << -1.0 << QRect(0, 0, 400, 225);
        QTest::newRow("square to 16:9, bottom") << QSize(400, 400) << 16.0 / 9 << 1.0 << QRect(0, 175, 400, 225);
        // A shift of 3 is held at 1: the crop is 800 wide, the slack is 800, and so x is 800 and
        // not beyond the picture.
        QTest::newRow("wide to 4:3, beyond the end") << QSize(1600, 600) << 4.0 / 3 << 3.0 << QRect(800, 0, 800, 600);
        // There is no slack at the same aspect, so the shift of 0.5 has no effect.
        QTest::newRow("same aspect") << QSize(320, 180) << 16.0 / 9 << 0.5 << QRect(0, 0, 320, 180);
        QTest::newRow("no picture") << QSize() << 16.0 / 9 << 0.0 << QRect();
    }
    void cropsToAspect()
    {
        QFETCH(QSize, source);
        QFETCH(double, aspect);
        QFETCH(double, shift);
        QFETCH(QRect, crop);
        QCOMPARE(ComparisonImage::cropRect(source, aspect, shift), crop);
    }

    // The sizes follow from the crop: a 400 × 400 photo gives panels of 400 × 225, so side by side
    // the image is 2 × 400 + 3 × 16 = 848 wide and 225 + 2 × 16 = 257 high. The captions are empty
    // and add no height.
    void composes_data()
    {
        QTest::addColumn<ComparisonLayout>("layout");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("photoCentre");
        QTest::addColumn<QColor>("photoTop");
        // Panels of the photo's cropped width at the still's 16:9, 16 px between and around.
        QTest::newRow("side by side") << ComparisonLayout::SideBySide << QSize(400, 400) << 0.0 << QSize(848, 257)
                                      << QColor(Qt::green) << QColor(Qt::red);
        // Stacked, the image is 400 + 32 = 432 wide and 2 × 225 + 48 = 498 high. Shift 1 keeps
        // rows 175 to 399 of the photo, so the top of its panel is green and its centre, near row
        // 287, is blue.
        QTest::newRow("stacked, crop moved down") << ComparisonLayout::Stacked << QSize(400, 400) << 1.0
                                                  << QSize(432, 498) << QColor(Qt::blue) << QColor(Qt::green);
        // The width limit sets the panels here: (2560 - 48) / 2 = 1256 wide, 706.5 rounded to 707
        // high, plus 32 makes 739.
        QTest::newRow("large photo, at most 2560 wide") << ComparisonLayout::SideBySide << QSize(6000, 4000) << 0.0
                                                        << QSize(2560, 739) << QColor(Qt::green) << QColor(Qt::red);
    }
    void composes()
    {
        QFETCH(ComparisonLayout, layout);
        QFETCH(QSize, photo);
        QFETCH(double, shift);
        QFETCH(QSize, size);
        QFETCH(QColor, photoCentre);
        QFETCH(QColor, photoTop);
        QImage still(320, 180, QImage::Format_RGB32);
        still.fill(Qt::yellow);
        const QImage image = ComparisonImage::compose(still, bandedPicture(photo.width(), photo.height()),
                                                      ComparisonCaption{}, layout, shift);
        QCOMPARE(image.size(), size);
        // The still starts 16 px in from both edges, so this point lies 4 px inside it.
        QVERIFY(near(pixel(image, {20, 20}), Qt::yellow));
        const bool side = layout == ComparisonLayout::SideBySide;
        // Works back from the image to the panels by taking off the 16 px gaps: three across when
        // side by side, two when stacked.
        const int panelWidth = side ? (size.width() - 48) / 2 : size.width() - 32;
        const int panelHeight = int(std::lround(panelWidth * 9.0 / 16));
        const QPoint origin = side ? QPoint(32 + panelWidth, 16) : QPoint(16, 32 + panelHeight);
        QVERIFY(near(pixel(image, origin + QPoint(panelWidth / 2, panelHeight / 2)), photoCentre));
        // Sampled 2 px below the panel's edge, which stays clear of blending with the margin.
        QVERIFY(near(pixel(image, origin + QPoint(panelWidth / 2, 2)), photoTop));
    }

    void captionMatchesReference()
    {
        QCOMPARE(caption.lines(), (QStringList{u"吹响吧！上低音号 · 宇治桥"_qs, u"第 1 集 · 12:34 · 摄于 2024年4月20日"_qs,
                                               u"剧照 · Anitabi · Google Maps"_qs}));
        QImage still(320, 180, QImage::Format_RGB32);
        still.fill(Qt::yellow);
        // The photo is already 16:9, so nothing is cropped and the panels are 640 × 360. The
        // caption band therefore starts at 16 + 360 + 16 = 392.
        const QImage image = ComparisonImage::compose(still, bandedPicture(640, 360), caption,
                                                      ComparisonLayout::SideBySide);
        const QImage band = image.copy(0, 16 + 360 + 16, image.width(), image.height() - (16 + 360 + 16));
        const QImage reference(QStringLiteral(KELVO_TEST_DATA "/photos/caption-band.png"));
        // Sizes must agree before difference() may run, because it reads both pictures at the same
        // coordinates. Otherwise this run's band is saved to the temporary folder, where it can be
        // looked at.
        if (reference.isNull() || reference.size() != band.size()) {
            band.save(QDir::temp().filePath(u"caption-band.png"_qs));
            QFAIL(qPrintable(u"no matching reference; this run's band is in %1"_qs.arg(QDir::tempPath())));
        }
        QVERIFY2(difference(band, reference) < 6, qPrintable(QString::number(difference(band, reference))));
    }

    // The photo's EXIF never reaches the image; its position only when the user asked.
    void writesNoPositionUnlessAsked_data()
    {
        QTest::addColumn<ComparisonImage::Format>("format");
        QTest::addColumn<bool>("keepPosition");
        QTest::newRow("JPEG") << ComparisonImage::Format::Jpeg << false;
        QTest::newRow("PNG") << ComparisonImage::Format::Png << false;
        QTest::newRow("JPEG, position kept") << ComparisonImage::Format::Jpeg << true;
        QTest::newRow("PNG, position kept") << ComparisonImage::Format::Png << true;
    }
    void writesNoPositionUnlessAsked()
    {
        QFETCH(ComparisonImage::Format, format);
        QFETCH(bool, keepPosition);
        QTemporaryDir folder;
        const Geo::Coordinate uji{34.8934, 135.8076};
        const QString photoPath = folder.filePath(u"photo.jpg"_qs);
        FixtureExif tags{uji};
        tags.cameraMake = u"Canon"_qs;
        tags.takenAt = u"2024:04:20 15:30:00"_qs;
        QVERIFY(writePhoto(photoPath, tags, bandedPicture(400, 300)));
        // Makes sure the source photo does carry a readable position; without this, a missing
        // position in the output would prove nothing.
        const auto photoExif = PhotoExif::readFile(photoPath);
        QVERIFY(photoExif && photoExif->position);

        QImage still(320, 180, QImage::Format_RGB32);
        still.fill(Qt::yellow);
        const QImage image = ComparisonImage::compose(still, QImage(photoPath), caption, ComparisonLayout::Stacked);
        const QString out = folder.filePath(format == ComparisonImage::Format::Jpeg ? u"out.jpg"_qs : u"out.png"_qs);
        // The position reaches the file only through this argument; nullopt leaves it out.
        QVERIFY(ComparisonImage::write(image, out, format, keepPosition ? photoExif->position : std::nullopt));

        QCOMPARE(QImage(out).size(), image.size());
        auto written = Exiv2::ImageFactory::open(QFile::encodeName(out).toStdString());
        written->readMetadata();
        bool gps = false, camera = false, time = false;
        // A single tag of the GPS group is enough to count as a position, whichever tag it is.
        for (const Exiv2::Exifdatum &datum : written->exifData()) {
            gps = gps || datum.groupName() == "GPSInfo";
            camera = camera || datum.key() == "Exif.Image.Make" || datum.key() == "Exif.Image.Model";
            time = time || datum.key() == "Exif.Photo.DateTimeOriginal";
        }
        QCOMPARE(gps, keepPosition);
        QVERIFY(!camera);
        QVERIFY(!time);
        if (keepPosition) {
            const auto back = PhotoExif::readFile(out);
            QVERIFY(back && back->position);
            // The fixture stores seconds to a ten-thousandth, a few millimetres on the ground, so
            // one metre leaves ample room for rounding on both writes.
            QVERIFY(Geo::distanceMeters(back->position->latitude, back->position->longitude, uji.latitude, uji.longitude) < 1);
        }
    }

    // Only the plan in the query changes, from h160 to h360; an address without a plan comes back
    // as it was.
    void asksForLargerStill_data()
    {
        QTest::addColumn<QUrl>("thumbnail");
        QTest::addColumn<QUrl>("larger");
        QTest::newRow("thumbnail") << QUrl(u"https://image.anitabi.cn/points/115908/qys7fu.jpg?plan=h160"_qs)
                                   << QUrl(u"https://image.anitabi.cn/points/115908/qys7fu.jpg?plan=h360"_qs);
        QTest::newRow("no plan") << QUrl(u"https://example.org/still.jpg"_qs) << QUrl(u"https://example.org/still.jpg"_qs);
    }
    void asksForLargerStill()
    {
        QFETCH(QUrl, thumbnail);
        QFETCH(QUrl, larger);
        QCOMPARE(ComparisonImage::largerStill(thumbnail), larger);
    }

    // A null image makes write return false, and a null still makes compose return a null image,
    // so a failed step can be detected by the next.
    void refusesNothingToWrite()
    {
        QTemporaryDir folder;
        QVERIFY(!ComparisonImage::write(QImage(), folder.filePath(u"x.jpg"_qs), ComparisonImage::Format::Jpeg));
        QVERIFY(ComparisonImage::compose(QImage(), bandedPicture(10, 10), caption, ComparisonLayout::Stacked).isNull());
    }
};

// Caption text is painted with fonts, which need the GUI application that QTEST_MAIN sets up.
QTEST_MAIN(TestComparisonImage)
#include "tst_comparisonimage.moc"
