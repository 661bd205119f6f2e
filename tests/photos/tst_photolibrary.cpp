#include "photofixtures.h"
#include "anime/anitabilandmarkpack.h"
#include "anime/landmarkgrid.h"
#include "photos/photolibrary.h"
#include "platform/keyvaluestore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const Geo::Coordinate ujiBridge{34.89340, 135.80760};

// Two works: the bridge and a shrine 150 m north in one, a station 1 km north in the other.
PhotoLibrary::Landmarks fixtureLandmarks()
{
    static const QList<LandmarkGrid::Landmark> landmarks{{1, u"bridge"_qs, u"宇治桥"_qs, ujiBridge},
                                                         {1, u"shrine"_qs, u"县神社"_qs, northOf(ujiBridge, 150)},
                                                         {2, u"station"_qs, u"宇治站"_qs, northOf(ujiBridge, 1000)}};
    static const LandmarkGrid grid(landmarks);
    return {[] -> const LandmarkGrid & { return grid; },
            [](qint64 workId) {
                QList<LandmarkGrid::Landmark> ofWork = landmarks;
                ofWork.removeIf([workId](const LandmarkGrid::Landmark &l) { return l.workId != workId; });
                return ofWork;
            }};
}

} // namespace

class TestPhotoLibrary : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder.emplace();
        QVERIFY(m_folder->isValid());
        QVERIFY(QDir(m_folder->path()).mkdir(u"photos"_qs));
        m_photos = m_folder->filePath(u"photos"_qs);
    }

    void importsAndMatchesAFolder()
    {
        photo(u"bridge.jpg"_qs, northOf(ujiBridge, 20));
        photo(u"shrine.png"_qs, northOf(ujiBridge, 140));
        photo(u"between.jpg"_qs, northOf(ujiBridge, 70));
        photo(u"no-gps.jpg"_qs, std::nullopt);
        QFile broken(m_photos + u"/broken.jpg"_qs);
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a photo") > 0);
        broken.close();
        // Counted, not read: a file that is no photo and a hidden folder of thumbnails.
        QFile notes(m_photos + u"/notes.txt"_qs);
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("walk to the bridge") > 0);
        notes.close();
        QVERIFY(QDir(m_photos).mkdir(u".thumbnails"_qs));
        photo(u".thumbnails/bridge.jpg"_qs, northOf(ujiBridge, 20));

        SettingsStore settings(m_folder->filePath(u"settings.json"_qs));
        PhotoLibrary library(settings, fixtureLandmarks());
        QStringList lines;
        connect(&library, &PhotoLibrary::progressChanged, this, [&] { lines.append(library.progressLine()); });
        QSignalSpy finished(&library, &PhotoLibrary::importFinished);
        library.import({m_photos});
        QVERIFY(library.importing());
        QVERIFY(finished.wait(15000));
        QVERIFY(!library.importing());
        QVERIFY(lines.contains(u"正在读取照片 5 / 5…"_qs));
        QCOMPARE(library.progressLine(), QString());
        QCOMPARE(library.resultLine(), u"已导入 4 张照片：2 张在取景地附近，2 张未匹配。2 个文件、1 个文件夹已跳过。"_qs);
        QStringList skipped;
        for (const SkippedPhoto &file : library.skipped())
            skipped.append(QDir(m_photos).relativeFilePath(file.path) + (file.folder ? u"/"_qs : QString()));
        skipped.sort();
        QCOMPARE(skipped, (QStringList{u".thumbnails/"_qs, u"broken.jpg"_qs, u"notes.txt"_qs}));

        const PhotoVisits &visits = library.visits();
        QCOMPARE(landmarkOf(visits, u"bridge.jpg"_qs), std::optional(LandmarkKey{1, u"bridge"_qs}));
        QCOMPARE(landmarkOf(visits, u"shrine.png"_qs), std::optional(LandmarkKey{1, u"shrine"_qs}));
        QCOMPARE(landmarkOf(visits, u"between.jpg"_qs), std::nullopt);
        QCOMPARE(visitedPoints(library, 1), (QStringList{u"bridge"_qs, u"shrine"_qs}));

        // Placed by hand, a photo leaves the import's unmatched count; taken away, it is back.
        QSignalSpy reported(&library, &PhotoLibrary::progressChanged);
        QVERIFY(library.visits().assign(m_photos + u"/no-gps.jpg"_qs, LandmarkKey{2, u"station"_qs}));
        QCOMPARE(library.resultLine(), u"已导入 4 张照片：3 张在取景地附近，1 张未匹配。2 个文件、1 个文件夹已跳过。"_qs);
        QCOMPARE(reported.count(), 1);
        QVERIFY(library.visits().assign(m_photos + u"/no-gps.jpg"_qs, std::nullopt));
        QCOMPARE(library.resultLine(), u"已导入 4 张照片：2 张在取景地附近，2 张未匹配。2 个文件、1 个文件夹已跳过。"_qs);

        // A wider reach matches the photo between them again; one moved by hand stays.
        QCOMPARE(visitedPoints(library, 2), QStringList());
        QVERIFY(library.visits().assign(m_photos + u"/bridge.jpg"_qs, LandmarkKey{2, u"station"_qs}));
        // Shown at once, though the work's landmarks were worked out before.
        QCOMPARE(visitedPoints(library, 2), QStringList{u"station"_qs});
        QVERIFY(library.setMatchRadius(100));
        QVERIFY(library.importing());
        QVERIFY(finished.wait(15000));
        QCOMPARE(landmarkOf(visits, u"between.jpg"_qs), std::optional(LandmarkKey{1, u"bridge"_qs}));
        QCOMPARE(landmarkOf(visits, u"bridge.jpg"_qs), std::optional(LandmarkKey{2, u"station"_qs}));
        QCOMPARE(visitedPoints(library, 1), (QStringList{u"bridge"_qs, u"shrine"_qs}));
        QCOMPARE(visitedPoints(library, 2), QStringList{u"station"_qs});

        // Kept across starts.
        PhotoLibrary again(settings, fixtureLandmarks());
        QCOMPARE(again.visits().visits(), visits.visits());
        QCOMPARE(again.visits().matchRadius(), 100);
    }

    void cancelledImportKeepsNothing()
    {
        for (int i = 0; i < 3 * PhotoImport::stepSize; ++i)
            photo(u"p%1.jpg"_qs.arg(i, 3, 10, QChar(u'0')), ujiBridge);
        SettingsStore settings(m_folder->filePath(u"settings.json"_qs));
        PhotoLibrary library(settings, fixtureLandmarks());
        QSignalSpy finished(&library, &PhotoLibrary::importFinished);
        connect(&library, &PhotoLibrary::progressChanged, this, [&] {
            if (library.progressLine() == u"正在读取照片 20 / 60…"_qs)
                library.cancel();
        });
        library.import({m_photos});
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!library.importing());
        QCOMPARE(library.resultLine(), u"已取消导入，未保存任何照片。"_qs);
        QTest::qWait(200); // the step under way ends and writes nothing
        QVERIFY(library.visits().visits().isEmpty());
        QCOMPARE(finished.count(), 1);
    }

    // The packaged landmarks of 吹响吧！上低音号 around Uji.
    void matchesPackagedLandmarks()
    {
        const auto landmarks = AnitabiLandmarkPack::shared().landmarks(115908);
        QVERIFY(landmarks.size() >= 3);
        const auto work = AnitabiLandmarkPack::shared().work(115908, u"image.anitabi.cn"_qs);
        QVERIFY(work);
        for (int i = 0; i < 3; ++i)
            photo(u"uji-%1.jpg"_qs.arg(i), northOf(landmarks[i].coordinate, 5));
        SettingsStore settings(m_folder->filePath(u"settings.json"_qs));
        PhotoLibrary library(settings, PhotoLibrary::packaged());
        QSignalSpy finished(&library, &PhotoLibrary::importFinished);
        library.import({m_photos});
        QVERIFY(finished.wait(30000));
        const QStringList visited = visitedPoints(library, 115908);
        for (int i = 0; i < 3; ++i) {
            // Another work's landmark may stand on the same spot; the nearest wins.
            const auto found = LandmarkGrid::packaged().nearest(northOf(landmarks[i].coordinate, 5), 50);
            QVERIFY(found);
            const auto key = landmarkOf(library.visits(), u"uji-%1.jpg"_qs.arg(i));
            QVERIFY(key);
            QCOMPARE(key->workID, found->landmark.workId);
            if (key->workID == 115908)
                QCOMPARE(key->pointID, landmarks[i].id);
            // The work itself counts it either way.
            QVERIFY(visited.contains(landmarks[i].id));
            // The table names the landmark the work's documents hold there.
            const auto point = std::find_if(work->points.cbegin(), work->points.cend(),
                                            [&](const AnitabiPoint &p) { return p.id == landmarks[i].id; });
            QVERIFY(point != work->points.cend());
            QCOMPARE(point->name, landmarks[i].name);
            QCOMPARE(point->latitude, std::optional(landmarks[i].coordinate.latitude));
        }
    }

private:
    void photo(const QString &name, std::optional<Geo::Coordinate> position)
    {
        QVERIFY(writePhoto(m_photos + u'/' + name, FixtureExif{position}));
    }
    static QStringList visitedPoints(PhotoLibrary &library, qint64 workId)
    {
        QStringList points = library.visitedLandmarks(workId).keys();
        points.sort();
        return points;
    }
    std::optional<LandmarkKey> landmarkOf(const PhotoVisits &visits, const QString &name) const
    {
        const auto visit = visits.visit(m_photos + u'/' + name);
        return visit ? visit->landmark : std::nullopt;
    }

    std::optional<QTemporaryDir> m_folder;
    QString m_photos;
};

QTEST_GUILESS_MAIN(TestPhotoLibrary)
#include "tst_photolibrary.moc"
