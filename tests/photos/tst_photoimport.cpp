#include "awaittask.h"
#include "photofixtures.h"
#include "anime/landmarkgrid.h"
#include "photos/photofile.h"
#include "photos/photoimport.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// What a row puts into the chosen folder `trip`, beside `outside`, a folder not chosen.
using Make = std::function<void(const QDir &trip, const QDir &outside)>;

Q_DECLARE_METATYPE(FixtureExif)
Q_DECLARE_METATYPE(Make)

namespace {

const Geo::Coordinate ujiBridge{34.89340, 135.80760};

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file, or a folder, whose native name is these bytes: Qt cannot spell it.
void makeNative(const QDir &in, const QByteArray &name, bool folder)
{
    const QByteArray path = QFile::encodeName(in.path()) + '/' + name;
    if (folder)
        QCOMPARE(::mkdir(path.constData(), 0755), 0);
    const int fd = ::open((folder ? path + "/inside.jpg" : path).constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
}

// Removes a tree by its native names, which Qt cannot remove; links are not followed.
void removeNative(const QString &path)
{
    ::nftw(QFile::encodeName(path).constData(),
           [](const char *entry, const struct stat *, int, FTW *) { return ::remove(entry); }, 16,
           FTW_DEPTH | FTW_PHYS);
}

// Root reads every file whatever its mode. Without these two capabilities it
// reads as the files' owner, so a file of mode 000 is unreadable to it too.
// Threads started afterwards, the workers among them, inherit the drop.
void dropReadingAnyFile()
{
    if (::geteuid() != 0)
        return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        data[CAP_TO_INDEX(capability)].permitted &= ~CAP_TO_MASK(capability);
    }
    ::syscall(SYS_capset, &header, data);
}

} // namespace

class TestPhotoImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        dropReadingAnyFile();
        QVERIFY(m_folder.isValid());
    }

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

    // Every entry of a chosen folder is imported or skipped with its reason,
    // and nothing outside the chosen folder is read.
    void walksChosenFolder_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QStringList>("imported"); // beside ok.jpg, relative to the chosen folder
        QTest::addColumn<QString>("skipped");      // relative; a folder ends in "/"
        QTest::addColumn<QString>("reason");

        const auto photo = [](const QString &path) { QVERIFY(writePhoto(path, FixtureExif{ujiBridge})); };
        QTest::newRow("not a photo") << Make([](const QDir &trip, const QDir &) {
            write(trip.filePath(u"notes.txt"_qs), "walk to the bridge");
        }) << QStringList() << u"notes.txt"_qs << u"不是 JPEG、PNG、WebP 或 HEIC 照片"_qs;
        QTest::newRow("damaged photo") << Make([](const QDir &trip, const QDir &) {
            write(trip.filePath(u"cut.jpg"_qs), QByteArray::fromHex("ffd8ffe10010457869660000492a00"));
        }) << QStringList() << u"cut.jpg"_qs << u"无法读取此照片"_qs;
        QTest::newRow("hidden file") << Make([](const QDir &trip, const QDir &) {
            write(trip.filePath(u"._IMG_0001.JPG"_qs), "AppleDouble");
        }) << QStringList() << u"._IMG_0001.JPG"_qs << u"隐藏文件"_qs;
        QTest::newRow("hidden folder, counted once") << Make([photo](const QDir &trip, const QDir &) {
            QVERIFY(trip.mkdir(u".thumbnails"_qs));
            photo(trip.filePath(u".thumbnails/a.jpg"_qs));
            photo(trip.filePath(u".thumbnails/b.jpg"_qs));
        }) << QStringList() << u".thumbnails/"_qs << u"隐藏文件夹"_qs;
        QTest::newRow("name not UTF-8") << Make([](const QDir &trip, const QDir &) {
            makeNative(trip, "IMG_\xff\xfe.jpg", false);
        }) << QStringList() << u"IMG_\ufffd\ufffd.jpg"_qs << u"文件名编码无效"_qs;
        QTest::newRow("folder name not UTF-8") << Make([](const QDir &trip, const QDir &) {
            makeNative(trip, "day\xe4", true);
        }) << QStringList() << u"day\ufffd/"_qs << u"文件夹名编码无效"_qs;
        QTest::newRow("pipe") << Make([](const QDir &trip, const QDir &) {
            QCOMPARE(::mkfifo(QFile::encodeName(trip.filePath(u"pipe.jpg"_qs)).constData(), 0644), 0);
        }) << QStringList() << u"pipe.jpg"_qs << u"管道或套接字"_qs;
        QTest::newRow("link to a device") << Make([](const QDir &trip, const QDir &) {
            QVERIFY(QFile::link(u"/dev/zero"_qs, trip.filePath(u"zero.jpg"_qs)));
        }) << QStringList() << u"zero.jpg"_qs << u"设备文件"_qs;
        QTest::newRow("link to the whole disk") << Make([](const QDir &trip, const QDir &) {
            QVERIFY(QFile::link(u"/"_qs, trip.filePath(u"disk"_qs)));
        }) << QStringList() << u"disk"_qs << u"链接指向所选文件夹之外"_qs;
        QTest::newRow("link to a folder outside") << Make([photo](const QDir &trip, const QDir &outside) {
            photo(outside.filePath(u"elsewhere.jpg"_qs));
            QVERIFY(QFile::link(outside.path(), trip.filePath(u"other"_qs)));
        }) << QStringList() << u"other"_qs << u"链接指向所选文件夹之外"_qs;
        QTest::newRow("link to its own folder") << Make([](const QDir &trip, const QDir &) {
            QVERIFY(QFile::link(u"."_qs, trip.filePath(u"again"_qs)));
        }) << QStringList() << u"again"_qs << u"链接循环"_qs;
        QTest::newRow("link up to the chosen folder") << Make([](const QDir &trip, const QDir &) {
            QVERIFY(trip.mkdir(u"day1"_qs));
            QVERIFY(QFile::link(trip.path(), trip.filePath(u"day1/up"_qs)));
        }) << QStringList() << u"day1/up"_qs << u"链接循环"_qs;
        QTest::newRow("links to each other") << Make([](const QDir &trip, const QDir &) {
            QVERIFY(QFile::link(trip.filePath(u"b.jpg"_qs), trip.filePath(u"a.jpg"_qs)));
            QVERIFY(QFile::link(trip.filePath(u"a.jpg"_qs), trip.filePath(u"b.jpg"_qs)));
        }) << QStringList() << u"a.jpg b.jpg"_qs << u"链接循环"_qs;
        QTest::newRow("broken link") << Make([](const QDir &trip, const QDir &) {
            QVERIFY(QFile::link(trip.filePath(u"gone.jpg"_qs), trip.filePath(u"old.jpg"_qs)));
        }) << QStringList() << u"old.jpg"_qs << u"链接指向的文件不存在"_qs;
        QTest::newRow("link to a folder inside: walked once, where it lies")
            << Make([photo](const QDir &trip, const QDir &) {
                   QVERIFY(trip.mkdir(u"day2"_qs));
                   photo(trip.filePath(u"day2/shrine.jpg"_qs));
                   QVERIFY(QFile::link(trip.filePath(u"day2"_qs), trip.filePath(u"latest"_qs)));
               })
            << QStringList{u"day2/shrine.jpg"_qs} << QString() << QString();
        QTest::newRow("links to a photo outside: taken once") << Make([photo](const QDir &trip, const QDir &outside) {
            photo(outside.filePath(u"best.jpg"_qs));
            QVERIFY(QFile::link(outside.filePath(u"best.jpg"_qs), trip.filePath(u"best.jpg"_qs)));
            QVERIFY(QFile::link(outside.filePath(u"best.jpg"_qs), trip.filePath(u"best-again.jpg"_qs)));
        }) << QStringList{u"best-again.jpg"_qs} << QString() << QString();
        QTest::newRow("link to a photo inside") << Make([](const QDir &trip, const QDir &) {
            QVERIFY(QFile::link(trip.filePath(u"ok.jpg"_qs), trip.filePath(u"link.jpg"_qs)));
        }) << QStringList() << QString() << QString();
        QTest::newRow("unreadable photo") << Make([photo](const QDir &trip, const QDir &) {
            photo(trip.filePath(u"locked.jpg"_qs));
            QVERIFY(QFile::setPermissions(trip.filePath(u"locked.jpg"_qs), {}));
        }) << QStringList() << u"locked.jpg"_qs << u"没有读取此文件的权限"_qs;
        QTest::newRow("unreadable folder") << Make([photo](const QDir &trip, const QDir &) {
            QVERIFY(trip.mkdir(u"private"_qs));
            photo(trip.filePath(u"private/a.jpg"_qs));
            QVERIFY(QFile::setPermissions(trip.filePath(u"private"_qs), {}));
        }) << QStringList() << u"private/"_qs << u"没有打开此文件夹的权限"_qs;
    }
    void walksChosenFolder()
    {
        QFETCH(Make, make);
        QFETCH(QStringList, imported);
        QFETCH(QString, skipped);
        QFETCH(QString, reason);

        QTemporaryDir scratch;
        QDir dir(scratch.path());
        QVERIFY(dir.mkdir(u"trip"_qs) && dir.mkdir(u"outside"_qs));
        const QDir trip(dir.filePath(u"trip"_qs));
        const auto cleanUp = qScopeGuard([&] {
            for (const QString &name : {u"locked.jpg"_qs, u"private"_qs})
                QFile::setPermissions(trip.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            removeNative(scratch.path());
        });
        QVERIFY(writePhoto(trip.filePath(u"ok.jpg"_qs), FixtureExif{ujiBridge}));
        make(trip, QDir(dir.filePath(u"outside"_qs)));
        if (QTest::currentTestFailed())
            return;
        if (QTest::currentDataTag() == QLatin1StringView("unreadable photo")
            && QFile(trip.filePath(u"locked.jpg"_qs)).open(QIODevice::ReadOnly))
            QSKIP("this process reads files whatever their mode");
        if (QTest::currentDataTag() == QLatin1StringView("unreadable folder")
            && QDir(trip.filePath(u"private"_qs)).entryList(QDir::Files).size() > 0)
            QSKIP("this process reads folders whatever their mode");

        const auto result = awaitTask(PhotoImport::readAll({trip.path()}, {}, [](int, int) {}, CancelToken()));
        QStringList read;
        QStringList left; // "path：reason"
        for (const PhotoReading &reading : result.read) {
            if (reading.exif)
                read.append(trip.relativeFilePath(reading.path));
            else
                left.append(trip.relativeFilePath(reading.path) + u'：' + reading.exif.error());
        }
        for (const SkippedPhoto &file : result.skipped)
            left.append(trip.relativeFilePath(file.path) + (file.folder ? u"/"_qs : QString()) + u'：' + file.reason);
        read.sort();
        left.sort();
        imported.append(u"ok.jpg"_qs);
        imported.sort();
        QCOMPARE(read, imported);
        QStringList expected;
        for (const QString &path : skipped.split(u' ', Qt::SkipEmptyParts))
            expected.append(path + u'：' + reason);
        QCOMPARE(left, expected);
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
        QTest::newRow("a lone landmark") << std::optional(northOf(ujiBridge, 1000)) << 50.0 << none
                                         << std::optional(LandmarkKey{1, u"tower"_qs});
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
            {1, u"bridge"_qs, u"宇治桥"_qs, ujiBridge},
            {2, u"shrine"_qs, u"县神社"_qs, northOf(ujiBridge, 150)},
            {2, u"station"_qs, u"宇治站"_qs, northOf(ujiBridge, 300)},
            {1, u"station"_qs, u"宇治站"_qs, northOf(ujiBridge, 300)},
            {1, u"tower"_qs, u"十三重石塔"_qs, northOf(ujiBridge, 1000)},
            {3, u"nowhere"_qs, u"无处"_qs, {91, 0}},
        });
        const QDateTime takenAt(QDate(2024, 4, 20), QTime(15, 30), Qt::OffsetFromUTC, 9 * 3600);
        PhotoReading reading{u"/p.jpg"_qs, 1, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), PhotoExif{photo, takenAt}};
        const auto visit = PhotoImport::visit(reading, previous, grid, radius);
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
