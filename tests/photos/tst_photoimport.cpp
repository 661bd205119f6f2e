#include "awaittask.h"
#include "photofixtures.h"
#include "anime/landmarkgrid.h"
#include "photos/photofile.h"
#include "photos/photoimport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>

Q_DECLARE_METATYPE(FixtureExif)

namespace {

const Geo::Coordinate ujiBridge{34.89340, 135.80760};

} // namespace

class TestPhotoImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void readsExif_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FixtureExif>("tags");
        QTest::addColumn<std::optional<Geo::Coordinate>>("position");
        QTest::addColumn<QDateTime>("takenAt");
        QTest::addColumn<int>("orientation");

        const QDateTime none;
        QTest::newRow("north and east") << "ne.jpg" << FixtureExif{Geo::Coordinate{34.8934, 135.8076}}
                                        << std::optional(Geo::Coordinate{34.8934, 135.8076}) << none << 1;
        QTest::newRow("south and west") << "sw.jpg" << FixtureExif{Geo::Coordinate{-33.8568, -151.2153}}
                                        << std::optional(Geo::Coordinate{-33.8568, -151.2153}) << none << 1;
        QTest::newRow("no GPS") << "plain.jpg" << FixtureExif{} << std::optional<Geo::Coordinate>() << none << 1;
        FixtureExif noReferences{Geo::Coordinate{34.8934, 135.8076}};
        noReferences.withReferences = false;
        QTest::newRow("position without references") << "noref.jpg" << noReferences
                                                     << std::optional<Geo::Coordinate>() << none << 1;
        FixtureExif withOffset;
        withOffset.takenAt = u"2024:04:20 15:30:05"_qs;
        withOffset.offset = u"+09:00"_qs;
        QTest::newRow("time with offset")
            << "offset.jpg" << withOffset << std::optional<Geo::Coordinate>()
            << QDateTime(QDate(2024, 4, 20), QTime(15, 30, 5), Qt::OffsetFromUTC, 9 * 3600) << 1;
        FixtureExif wallClock;
        wallClock.takenAt = u"2023:12:31 23:59:59"_qs;
        wallClock.offset = u"JST"_qs;
        QTest::newRow("time without a usable offset")
            << "wall.jpg" << wallClock << std::optional<Geo::Coordinate>()
            << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << 1;
        FixtureExif badTime;
        badTime.takenAt = u"0000:00:00 00:00:00"_qs;
        QTest::newRow("unset time") << "zero.jpg" << badTime << std::optional<Geo::Coordinate>() << none << 1;
        FixtureExif rotated;
        rotated.orientation = 6;
        QTest::newRow("rotated") << "rotated.jpg" << rotated << std::optional<Geo::Coordinate>() << none << 6;
        QTest::newRow("PNG") << "place.png" << FixtureExif{Geo::Coordinate{35.0, 135.0}}
                             << std::optional(Geo::Coordinate{35.0, 135.0}) << none << 1;
        QTest::newRow("WebP") << "place.webp" << FixtureExif{Geo::Coordinate{35.5, 139.5}}
                              << std::optional(Geo::Coordinate{35.5, 139.5}) << none << 1;
    }
    void readsExif()
    {
        QFETCH(QString, name);
        QFETCH(FixtureExif, tags);
        QFETCH(std::optional<Geo::Coordinate>, position);
        QFETCH(QDateTime, takenAt);
        QFETCH(int, orientation);
        const QString path = m_folder.filePath(name);
        QVERIFY(writePhoto(path, tags));

        const auto exif = PhotoFile::readExif(path);
        QVERIFY2(exif.has_value(), exif ? "" : qPrintable(exif.error()));
        QCOMPARE(exif->position.has_value(), position.has_value());
        if (position) {
            // A ten-thousandth of a second of arc is 3 mm.
            QVERIFY(Geo::distanceMeters(exif->position->latitude, exif->position->longitude,
                                        position->latitude, position->longitude) < 0.01);
        }
        QCOMPARE(exif->takenAt.value_or(QDateTime()), takenAt);
        if (takenAt.isValid())
            QCOMPARE(exif->takenAt->offsetFromUtc(), takenAt.offsetFromUtc());
        QCOMPARE(exif->orientation, orientation);
    }

    void turnsRotatedPhotoUpright()
    {
        const QString path = m_folder.filePath(u"upright.jpg"_qs);
        FixtureExif rotated;
        rotated.orientation = 6;
        QVERIFY(writePhoto(path, rotated, bandedPicture(60, 40)));
        QCOMPARE(PhotoFile::load(path).value_or(QImage()).size(), QSize(40, 60));
        QCOMPARE(PhotoFile::load(path, QSize(20, 20)).value_or(QImage()).size(), QSize(13, 20));
    }

    void skipsWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a JPEG") << "broken.jpg" << QByteArray("this is no picture");
        QTest::newRow("cut short") << "short.jpg" << QByteArray::fromHex("ffd8ffe10010457869660000492a00");
        QTest::newRow("empty") << "empty.png" << QByteArray();
        QTest::newRow("not a HEIC") << "broken.heic" << QByteArray("ftypheic but nothing more");
        QTest::newRow("a text file") << "notes.txt" << QByteArray("walk to the bridge");
    }
    void skipsWhatItCannotRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = m_folder.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto exif = PhotoFile::readExif(path);
        QVERIFY(!exif.has_value());
        QVERIFY(!exif.error().isEmpty());
        const auto image = PhotoFile::load(path);
        QVERIFY(!image);
        QCOMPARE(image.error(), PhotoFile::LoadError::Unreadable);
    }

    void readsHeicWhereLibheifDecodesIt()
    {
        if (!heif_have_encoder_for_format(heif_compression_HEVC) || !heif_have_decoder_for_format(heif_compression_HEVC))
            QSKIP("this libheif cannot both write and read HEIC");
        const QString path = m_folder.filePath(u"phone.heic"_qs);
        QVERIFY(writeHeic(path, bandedPicture(64, 48), Geo::Coordinate{34.8934, 135.8076}));
        const auto exif = PhotoFile::readExif(path);
        QVERIFY2(exif.has_value(), exif ? "" : qPrintable(exif.error()));
        QVERIFY(exif->position);
        QVERIFY(Geo::distanceMeters(exif->position->latitude, exif->position->longitude, 34.8934, 135.8076) < 0.01);
        QCOMPARE(PhotoFile::load(path).value_or(QImage()).size(), QSize(64, 48));
    }

    // Folders walked, photos read once, known photos left alone, the rest skipped with a reason.
    void importsFoldersAndFiles()
    {
        QTemporaryDir trip;
        QDir dir(trip.path());
        QVERIFY(dir.mkpath(u"day1/morning"_qs));
        QVERIFY(writePhoto(dir.filePath(u"day1/a.jpg"_qs), FixtureExif{ujiBridge}));
        QVERIFY(writePhoto(dir.filePath(u"day1/morning/b.JPG"_qs), FixtureExif{}));
        QVERIFY(writePhoto(dir.filePath(u"day1/c.png"_qs), FixtureExif{}));
        QFile notes(dir.filePath(u"day1/notes.txt"_qs));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a photo");
        notes.close();
        QFile broken(dir.filePath(u"broken.jpg"_qs));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("no picture here");
        broken.close();

        // c.png was read before and has not changed since; a.jpg has.
        const QFileInfo png(dir.filePath(u"day1/c.png"_qs));
        const PhotoVisit known{png.absoluteFilePath(), png.size(),
                               QDateTime::fromMSecsSinceEpoch(png.lastModified().toMSecsSinceEpoch(), Qt::UTC),
                               LandmarkKey{115908, u"p1"_qs}, true};
        const QFileInfo jpg(dir.filePath(u"day1/a.jpg"_qs));
        const PhotoVisit stale{jpg.absoluteFilePath(), jpg.size() + 1, known.modified, std::nullopt, false};

        QList<std::pair<int, int>> steps;
        const auto result = awaitTask(PhotoImport::readAll(
            {dir.filePath(u"day1"_qs), dir.filePath(u"broken.jpg"_qs), dir.filePath(u"day1/notes.txt"_qs),
             dir.filePath(u"day1/a.jpg"_qs), dir.filePath(u"missing.jpg"_qs)},
            {{known.path, known}, {stale.path, stale}},
            [&](int done, int total) { steps.append({done, total}); }, CancelToken()));

        QVERIFY(!result.cancelled);
        QStringList read;
        for (const PhotoReading &reading : result.read)
            if (reading.exif)
                read.append(QDir(trip.path()).relativeFilePath(reading.path));
        QCOMPARE(read, (QStringList{u"day1/a.jpg"_qs, u"day1/morning/b.JPG"_qs}));
        QCOMPARE(result.unchanged, QList<PhotoVisit>{known});
        QStringList skipped;
        for (const PhotoReading &reading : result.read)
            if (!reading.exif)
                skipped.append(QFileInfo(reading.path).fileName());
        for (const SkippedPhoto &photo : result.skipped)
            skipped.append(QFileInfo(photo.path).fileName());
        skipped.sort();
        QCOMPARE(skipped, (QStringList{u"broken.jpg"_qs, u"missing.jpg"_qs, u"notes.txt"_qs}));
        QCOMPARE(steps.first(), std::pair(0, 4));
        QCOMPARE(steps.last(), std::pair(4, 4));
    }

    void cancelStopsBetweenSteps()
    {
        QTemporaryDir many;
        for (int i = 0; i < 3 * PhotoImport::stepSize; ++i)
            QVERIFY(writePhoto(many.filePath(u"p%1.jpg"_qs.arg(i, 3, 10, QChar(u'0'))), FixtureExif{}));
        CancelToken token;
        const auto result = awaitTask(PhotoImport::readAll(
            {many.path()}, {},
            [&](int done, int) { if (done >= PhotoImport::stepSize) token.cancel(); }, token));
        QVERIFY(result.cancelled);
        QCOMPARE(result.read.size(), PhotoImport::stepSize);
    }

    // The distance decides, and a choice made by hand outlives a new reading.
    void matchesNearestLandmark_data()
    {
        QTest::addColumn<std::optional<Geo::Coordinate>>("photo");
        QTest::addColumn<double>("radius");
        QTest::addColumn<std::optional<PhotoVisit>>("previous");
        QTest::addColumn<std::optional<LandmarkKey>>("expected");

        const std::optional<PhotoVisit> none;
        const LandmarkKey bridge{1, u"bridge"_qs};
        QTest::newRow("49 m") << std::optional(northOf(ujiBridge, 49)) << 50.0 << none << std::optional(bridge);
        QTest::newRow("51 m") << std::optional(northOf(ujiBridge, 51)) << 50.0 << none << std::optional<LandmarkKey>();
        QTest::newRow("51 m within 100") << std::optional(northOf(ujiBridge, 51)) << 100.0 << none << std::optional(bridge);
        QTest::newRow("nearer of two works") << std::optional(northOf(ujiBridge, 140)) << 200.0 << none
                                             << std::optional(LandmarkKey{2, u"shrine"_qs});
        QTest::newRow("same place in two works: the first work")
            << std::optional(northOf(ujiBridge, 300)) << 25.0 << none << std::optional(LandmarkKey{1, u"station"_qs});
        QTest::newRow("no position") << std::optional<Geo::Coordinate>() << 200.0 << none << std::optional<LandmarkKey>();
        QTest::newRow("landmark no longer known") << std::optional(northOf(ujiBridge, 1000)) << 50.0 << none
                                                  << std::optional<LandmarkKey>();
        const PhotoVisit byHand{u"/p.jpg"_qs, 1, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), LandmarkKey{2, u"shrine"_qs}, true};
        QTest::newRow("chosen by hand") << std::optional(ujiBridge) << 50.0 << std::optional(byHand)
                                        << std::optional(LandmarkKey{2, u"shrine"_qs});
        PhotoVisit takenAway = byHand;
        takenAway.landmark.reset();
        QTest::newRow("match taken away by hand") << std::optional(ujiBridge) << 50.0 << std::optional(takenAway)
                                                  << std::optional<LandmarkKey>();
        PhotoVisit matched = byHand;
        matched.byHand = false;
        QTest::newRow("matched before, moved since") << std::optional(ujiBridge) << 50.0 << std::optional(matched)
                                                     << std::optional(bridge);
    }
    void matchesNearestLandmark()
    {
        QFETCH(std::optional<Geo::Coordinate>, photo);
        QFETCH(double, radius);
        QFETCH(std::optional<PhotoVisit>, previous);
        QFETCH(std::optional<LandmarkKey>, expected);

        const LandmarkGrid grid({
            {1, 0, ujiBridge},
            {2, 0, northOf(ujiBridge, 150)},
            {2, 1, northOf(ujiBridge, 300)},
            {1, 1, northOf(ujiBridge, 300)},
            {1, 2, northOf(ujiBridge, 1000)},
            {3, 0, {91, 0}},
        });
        const QHash<std::pair<qint64, int>, QString> ids{
            {{1, 0}, u"bridge"_qs}, {{2, 0}, u"shrine"_qs}, {{2, 1}, u"station"_qs}, {{1, 1}, u"station"_qs}};
        const QDateTime takenAt(QDate(2024, 4, 20), QTime(15, 30), Qt::OffsetFromUTC, 9 * 3600);
        PhotoReading reading{u"/p.jpg"_qs, 1, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), PhotoExif{photo, takenAt}};
        const auto visit = PhotoImport::visit(reading, previous, grid, radius,
                                              [&](const LandmarkGrid::Landmark &l) -> std::optional<QString> {
                                                  const auto it = ids.constFind({l.workId, l.pointIndex});
                                                  return it == ids.cend() ? std::nullopt : std::optional(*it);
                                              });
        QVERIFY(visit);
        QCOMPARE(visit->landmark, expected);
        QCOMPARE(visit->byHand, previous && previous->byHand);
        // Kept for the views and for each work's own match, by hand or not.
        QCOMPARE(visit->position, photo);
        QCOMPARE(visit->takenAt, std::optional(takenAt));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestPhotoImport)
#include "tst_photoimport.moc"
