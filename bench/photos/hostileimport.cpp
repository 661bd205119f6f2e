// Importing a hostile folder offscreen, as a user does from the pilgrimage page
// (the import bar beside the page of 吹响吧！上低音号): the longest time the GUI
// thread is kept from its event loop, from the start of the import until a
// second after its end, measured as the lateness of a 5 ms timer on that
// thread. Goal: at most 50 ms. Three folders, each made anew in a temporary
// folder (nothing of them is kept in the repository): the hostile one (photo
// files of every kind of damage, beside links out and in loops, a pipe, names
// that are no UTF-8, hidden and unreadable files), its photos that carry only a
// place, and clean photos at the work's landmarks as the yardstick.
// `--photos N` sets the size of each (2,000 unless given).
#include "shell/enginesetup.h"
#include "anitabibodies.h"
#include "loopbackservices.h"
#include "photofixtures.h"
#include "quickitems.h"
#include "anime/anitabilandmarkpack.h"
#include "goal.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Runs one import for each of three generated folders and prints its times, the model's result
// line and the reasons for skipped files. main() calls importOnce() for each kind; it has
// makeFolder() fill a temporary folder through PhotoMaker, loads the page, starts the import and
// watches the event loop with two timers. The folder must be complete and the page settled before
// the clock starts, or their cost would count as the import's. Nothing passes from one run to the
// next: the one shared list, rawNames, is emptied at the end of each.
Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

constexpr int goalMs = 50;
// A block is read at most this much short: one that lasts from 100 to 150 ms, right after a tick
// at 100, delays the tick due at 105 and counts as 45 ms.
constexpr int tickMs = 5;

enum class Folder { Hostile, PlaceOnly, Clean };

// A short write is as fatal as a failed open, since a folder that lacks some of its files would
// give figures that can't be compared.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Native names of raw bytes, which Qt can neither spell nor remove.
QList<QByteArray> rawNames;

// Goes through the system calls because a QString can't carry these bytes unchanged to QFile. Each
// path is kept in rawNames, so that importOnce() can unlink it before the temporary folder is
// removed.
void writeRawName(const QString &folder, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    rawNames.append(path);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, "\xff\xd8\xff", 3) != 3)
        qFatal("cannot write a raw name");
    ::close(fd);
}

// Makes the photo files from a few templates, written once in the constructor and then copied or
// cut. The generator's seed is fixed and each folder gets a new maker, so the same count of photos
// gives the same places and damage in every run on one machine.
class PhotoMaker {
public:
    explicit PhotoMaker(const QString &scratch) : m_scratch(scratch)
    {
        for (const auto &landmark : AnitabiLandmarkPack::shared().landmarks(115908))
            m_landmarks.append(landmark.coordinate);
        // The templates take the first landmark and atLandmark() divides by the count, so an empty
        // list must stop here.
        if (m_landmarks.isEmpty())
            qFatal("no packaged landmarks of 115908");
        m_plain = scratch + u"/plain.jpg"_qs;
        if (!bandedPicture(320, 240).save(m_plain, "jpeg", 80))
            qFatal("cannot write a JPEG");
        m_withExif = scratch + u"/exif.jpg"_qs;
        QFile::copy(m_plain, m_withExif);
        writeExif(m_withExif, FixtureExif{m_landmarks.first(), true, u"2024:04:20 15:30:00"_qs, u"+09:00"_qs});
        const QString heic = scratch + u"/phone.heic"_qs;
        // Without an HEVC encoder, or when the write fails, m_heic stays empty and hostile() puts
        // other files in the HEIC photos' place.
        if (heif_have_encoder_for_format(heif_compression_HEVC)
            && writeHeic(heic, bandedPicture(256, 192), m_landmarks.first())) {
            QFile file(heic);
            if (file.open(QIODevice::ReadOnly))
                m_heic = file.readAll();
        }
    }

    // A JPEG at `place` (a landmark's when absent), with a time unless only the place.
    void placed(const QString &path, std::optional<Geo::Coordinate> place, bool placeOnly)
    {
        // The copy comes first because the tags are written into a file that already exists.
        copyPlain(path);
        FixtureExif tags{place};
        if (!placeOnly) {
            tags.takenAt = u"2024:04:20 15:30:00"_qs;
            tags.offset = u"+09:00"_qs;
        }
        writeExif(path, tags);
    }
    void atLandmark(const QString &path, int n)
    {
        // The index wraps round, so any number of photos spreads evenly over the landmarks: with
        // 40 of them, photo 41 goes to the one at index 1.
        placed(path, northOf(m_landmarks[n % m_landmarks.size()], 5), false);
    }
    void somewhereInJapan(const QString &path)
    {
        // Latitude from 31 up to 43 and longitude from 130 up to 142. Braces evaluate from left to
        // right, so latitude takes the first number drawn and the places stay the same from run to
        // run.
        placed(path, Geo::Coordinate{31 + m_random.generateDouble() * 12, 130 + m_random.generateDouble() * 12}, true);
    }

    // One hostile photo file of kind `n`, named after what it is.
    void hostile(const QString &folder, int n)
    {
        // The number is padded to five digits, so photo 7 is named 00007 and then its kind. It
        // also keeps the names in a folder unique, which copyPlain() relies on.
        const QString name = folder + u"/%1"_qs.arg(n, 5, 10, QChar(u'0'));
        switch (n % 12) {
        case 0: atLandmark(name + u"-landmark.jpg"_qs, n); break;
        case 1: somewhereInJapan(name + u"-place-only.jpg"_qs); break;
        case 2: copyPlain(name + u"-no-exif.jpg"_qs); break;
        case 3: writeBytes(name + u"-cut.jpg"_qs, cut(readAll(m_withExif))); break;
        case 4: writeBytes(name + u"-garbage.jpg"_qs, noise(4096)); break;
        case 5: writeBytes(name + u"-empty.png"_qs, {}); break;
        case 6: {
            // A 60 KB comment: about as large as a JPEG's EXIF segment holds.
            const QString path = name + u"-huge-exif.jpg"_qs;
            copyPlain(path);
            auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            Exiv2::ExifData exif;
            // A JPEG segment holds at most 65,535 bytes, so 60,000 leaves room for the position
            // tags and the EXIF structure around them.
            exif["Exif.Photo.UserComment"] = "charset=Ascii " + std::string(60'000, 'x');
            exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
            exif["Exif.GPSInfo.GPSLatitude"] = fixtureDegrees(34.9);
            exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string("E");
            exif["Exif.GPSInfo.GPSLongitude"] = fixtureDegrees(135.8);
            file->setExifData(exif);
            // The tags set above are only in memory until this call writes them to the file.
            file->writeMetadata();
            break;
        }
        case 7: writeBytes(name + u"-garbage.heic"_qs, "\0\0\0\x18" "ftypheic" + noise(2048)); break;
        case 8:
            writeBytes(name + u"-cut.heic"_qs, m_heic.isEmpty() ? noise(1024) : cut(m_heic));
            break;
        case 9: {
            // Positions no globe has: a zero denominator, degrees past 90.
            const QString path = name + u"-bad-gps.jpg"_qs;
            copyPlain(path);
            auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            Exiv2::ExifData exif;
            exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
            // The two faults take turns: photos 9 and 33 get 200 degrees, photos 21 and 45 the
            // zero denominators.
            exif["Exif.GPSInfo.GPSLatitude"] = std::string(n % 24 == 9 ? "200/1 0/1 0/1" : "34/0 1/0 1/0");
            exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string("E");
            exif["Exif.GPSInfo.GPSLongitude"] = std::string("135/1 0/1 0/1");
            file->setExifData(exif);
            file->writeMetadata();
            break;
        }
        case 10: writeBytes(name + u"-garbage.webp"_qs, "RIFF\x10\0\0\0WEBPVP8 " + noise(512)); break;
        default:
            // Where HEIC can be written, every second file of this kind is a whole HEIC photo: 11
            // and 35 are, 23 and 47 carry only a place. Otherwise all are of the latter sort.
            if (!m_heic.isEmpty() && n % 24 == 11)
                writeBytes(name + u"-phone.heic"_qs, m_heic);
            else
                somewhereInJapan(name + u"-place-only.jpg"_qs);
            break;
        }
    }

private:
    void copyPlain(const QString &path)
    {
        // QFile::copy() does not overwrite, so a path used twice ends the bench here.
        if (!QFile::copy(m_plain, path))
            qFatal("cannot copy to %s", qPrintable(path));
    }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray cut(const QByteArray &bytes)
    {
        // Keeps from 1 byte to all but the last, so the result is neither empty nor whole. The
        // input needs at least two bytes.
        return bytes.left(1 + int(m_random.bounded(qsizetype(bytes.size() - 1))));
    }
    QByteArray noise(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // Fills whole 4-byte words, so the size must be a multiple of four; a remainder would stay
        // uninitialized.
        m_random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
        return bytes;
    }

    QString m_scratch;
    QString m_plain;
    QString m_withExif;
    QByteArray m_heic;
    QList<Geo::Coordinate> m_landmarks;
    QRandomGenerator m_random{17};
};

// What a real folder of the hostile kind holds beside its photo files.
void addOddEntries(const QString &root)
{
    QDir dir(root);
    dir.mkpath(u"odd/.thumbnails"_qs);
    dir.mkpath(u"odd/locked"_qs);
    for (int i = 0; i < 20; ++i) {
        writeBytes(dir.filePath(u"odd/notes-%1.txt"_qs.arg(i)), "walk to the bridge");
        writeBytes(dir.filePath(u"odd/._IMG_%1.JPG"_qs.arg(i)), "\0\5\26\7 AppleDouble");
        writeBytes(dir.filePath(u"odd/.thumbnails/%1.jpg"_qs.arg(i)), "\xff\xd8\xff");
    }
    for (int i = 0; i < 10; ++i)
        writeRawName(dir.filePath(u"odd"_qs), "IMG_\xff\xfe" + QByteArray::number(i) + ".jpg");
    // The second argument is the link and the first its target. A walk that follows this one
    // leaves the chosen folder for the whole file system.
    QFile::link(u"/"_qs, dir.filePath(u"odd/whole-disk"_qs));
    QFile::link(dir.filePath(u"odd"_qs), dir.filePath(u"odd/itself"_qs));
    // The target does not exist yet, which a symbolic link allows; the next line closes the loop.
    QFile::link(dir.filePath(u"odd/loop-b"_qs), dir.filePath(u"odd/loop-a"_qs));
    QFile::link(dir.filePath(u"odd/loop-a"_qs), dir.filePath(u"odd/loop-b"_qs));
    // Named like a photo, but a read to its end would never finish.
    QFile::link(u"/dev/zero"_qs, dir.filePath(u"odd/zero.jpg"_qs));
    ::mkfifo(QFile::encodeName(dir.filePath(u"odd/pipe.jpg"_qs)).constData(), 0644);
    writeBytes(dir.filePath(u"odd/locked/secret.jpg"_qs), "\xff\xd8\xff");
    writeBytes(dir.filePath(u"odd/unreadable.jpg"_qs), "\xff\xd8\xff");
    QFile::setPermissions(dir.filePath(u"odd/unreadable.jpg"_qs), {});
    // Comes after the file inside is written, since from here on an ordinary user can't enter the
    // folder. importOnce() gives the rights back.
    QFile::setPermissions(dir.filePath(u"odd/locked"_qs), {});
    // Deep folders.
    QString deep = u"odd"_qs;
    for (int i = 0; i < 30; ++i)
        deep += u"/d%1"_qs.arg(i);
    dir.mkpath(deep);
}

void makeFolder(const QString &root, Folder kind, int photos)
{
    // The templates go beside the photo folder, not in it, so they are not imported. The path
    // leads through root, which must therefore exist already.
    PhotoMaker maker(root + u"/.."_qs);
    // A hundred files a folder, as a camera writes them.
    for (int n = 0; n < photos; ++n) {
        // Photos 0 to 99 go to folder 100, the next hundred to 101; 2,000 photos end in folder
        // 119.
        const QString folder = root + u"/%1"_qs.arg(100 + n / 100);
        if (n % 100 == 0)
            QDir().mkpath(folder);
        const QString name = folder + u"/IMG_%1.jpg"_qs.arg(n, 5, 10, QChar(u'0'));
        switch (kind) {
        case Folder::Hostile: maker.hostile(folder, n); break;
        case Folder::PlaceOnly: maker.somewhereInJapan(name); break;
        case Folder::Clean: maker.atLandmark(name, n); break;
        }
    }
    if (kind == Folder::Hostile)
        addOddEntries(root);
}

struct Run {
    // Zero also means that the import is still running; the poll in importOnce() relies on it.
    qint64 importMs = 0;
    qint64 longestBlockMs = 0;
    qint64 longestBlockAt = 0; // ms after the start, when it ended
    QString result;
    QStringList skippedReasons; // "reason（count）"
};

Run importOnce(Folder kind, int photos)
{
    // Declared first, so it is destroyed last: the window, the engine and the services are gone
    // before the folder is removed.
    QTemporaryDir scratch;
    const QString root = scratch.filePath(u"photos"_qs);
    QDir().mkpath(root);
    makeFolder(root, kind, photos);

    LoopbackServices services;
    // Anitabi fails: the page shows the packaged landmarks.
    AnitabiBodies::serve(services.web, 115908, FakeWeb::Reply::json("{}", 500), FakeWeb::Reply::json("[]", 500));
    QQmlEngine engine;
    setUpEngine(engine);
    QQmlComponent component(&engine);
    // The workId here, the id served above and the one PhotoMaker reads its landmarks from must
    // stay the same, or the clean photos would not lie at this page's landmarks.
    component.setData(R"(
        import QtQuick
        import QtQuick.Layouts
        import Kelvo
        Window {
            width: 1160; height: 790; visible: true
            property alias bar: bar
            property kelvoCity none
            RowLayout {
                anchors.fill: parent
                PhotoImportBar { id: bar; Layout.preferredWidth: 360; Layout.alignment: Qt.AlignBottom }
                AnitabiWorkView {
                    Layout.fillWidth: true; Layout.fillHeight: true
                    workId: 115908; entryTitle: "吹响吧！上低音号"; entryRegion: "京都府宇治市"
                    nearbyCity: none; hasNearbyCity: false; isKnownAnime: true
                }
            }
        })", QUrl());
    std::unique_ptr<QObject> window(component.create());
    if (!qobject_cast<QQuickWindow *>(window.get()))
        qFatal("%s", qPrintable(component.errorString()));
    // Lets the page load and settle, so that its own start does not count as a block.
    waitMs(1500);
    QObject *model = window->property("bar").value<QObject *>()->property("model").value<QObject *>();

    Run run;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer ticks;
    // A coarse timer may fire early or late by itself, and that slack would be read as blocking.
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(tickMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // With the last tick at 100 ms and this one at 145, the thread was held for 40 ms beyond
        // the 5 it should wait. Of equally long blocks the first is kept.
        if (now - lastTick - tickMs > run.longestBlockMs) {
            run.longestBlockMs = now - lastTick - tickMs;
            run.longestBlockAt = now;
        }
        lastTick = now;
    });
    clock.start();
    // Starts before the import is called, so work done inside that call counts too: if it takes 80
    // ms, the first tick comes at about 80 and is read as 75.
    ticks.start();
    const QList<QUrl> chosen{QUrl::fromLocalFile(root)};
    QMetaObject::invokeMethod(model, "importUrls", Q_ARG(QList<QUrl>, chosen));
    QEventLoop done;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The test for zero lets the end be noted once, though the poll goes on through the second
        // that follows. The model must report importing by the first poll, or the import would be
        // taken as over.
        if (!model->property("importing").toBool() && run.importMs == 0) {
            run.importMs = clock.elapsed();
            // What the views do after the import's end counts too.
            QTimer::singleShot(1000, &done, &QEventLoop::quit);
        }
    });
    poll.start(1);
    // Ten minutes at most. The loop is the timer's context, so the timeout is dropped with it when
    // the run returns and can't end a later run.
    QTimer::singleShot(600'000, &done, [&] { qFatal("the import did not end"); });
    done.exec();
    run.result = model->property("resultLine").toString();
    const auto *skipped = model->property("skippedFiles").value<QAbstractItemModel *>();
    const int reasonRole = skipped->roleNames().key("reason");
    // Many files share a reason, so each text is kept once, in the order of the rows.
    for (int row = 0; row < skipped->rowCount(); ++row)
        if (const QString reason = skipped->index(row, 0).data(reasonRole).toString();
            !run.skippedReasons.contains(reason))
            run.skippedReasons.append(reason);
    // The temporary folder can be removed.
    for (const QByteArray &path : std::exchange(rawNames, {}))
        ::unlink(path.constData());
    // Without these rights the file inside could not be deleted. For the other two kinds the path
    // does not exist and the call changes nothing.
    QFile::setPermissions(root + u"/odd/locked"_qs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before the application object is made, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int photos = 2000;
    const QStringList args = app.arguments();
    // The option counts only with a value after it; as the last argument it is ignored and 2,000
    // stands.
    if (const qsizetype at = args.indexOf(u"--photos"_qs); at >= 0 && at + 1 < args.size())
        photos = args[at + 1].toInt();

    const std::pair<Folder, const char *> folders[] = {
        {Folder::Hostile, "hostile photo files, links out and in loops, a pipe, bad names"},
        {Folder::PlaceOnly, "photos with a place only, none near a landmark"},
        {Folder::Clean, "clean photos at the work's landmarks (yardstick)"},
    };
    for (const auto &[kind, what] : folders) {
        const Run run = importOnce(kind, photos);
        std::printf("%d %s\n  import %lld ms; longest GUI-thread block %lld ms, "
                    "ending %lld ms after the start\n  %s\n",
                    photos, what, run.importMs, run.longestBlockMs, run.longestBlockAt, qPrintable(run.result));
        // The goal line names the folder by the text before its first comma, here "hostile photo
        // files". A text without a comma is used whole, because substr() takes npos as "to the
        // end".
        BenchGoal::print(std::string(what).substr(0, std::string(what).find(',')) + ": longest GUI-thread block",
                         double(run.longestBlockMs), "ms", goalMs);
        if (!run.skippedReasons.isEmpty())
            std::printf("  skipped: %s\n", qPrintable(run.skippedReasons.join(u"、"_qs)));
        std::fflush(stdout);
    }
    return 0;
}
