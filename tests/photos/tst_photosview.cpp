#include "shell/enginesetup.h"
#include "anime/landmarkgrid.h"
#include "anime/landmarknames.h"
#include "photos/landmarknamesearch.h"
#include "anitabibodies.h"
#include "loopbackservices.h"
#include "photofixtures.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// Photos taken around Uji, beside landmarks of 吹响吧！上低音号 (Anitabi 115908)
// as packaged, and one without a position. Anitabi fails, so the work page
// shows the packaged landmarks.
class Fixtures : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl folder MEMBER m_folderUrl CONSTANT)
    // No photo to import: two notes, a damaged photo and a hidden file.
    Q_PROPERTY(QUrl skippedFolder MEMBER m_skippedUrl CONSTANT)
    Q_PROPERTY(QStringList matchedPoints MEMBER m_points CONSTANT)
    Q_PROPERTY(int pointCount MEMBER m_pointCount CONSTANT)
    // Latin letters of a landmark's name, which a test can type, and the name of
    // the button that puts a photo at that landmark.
    Q_PROPERTY(QString latinWord MEMBER m_latinWord CONSTANT)
    Q_PROPERTY(QString latinAssign MEMBER m_latinAssign CONSTANT)
    // A folder of one photo too large to show, with no position.
    Q_PROPERTY(QUrl refusedFolder MEMBER m_refusedUrl CONSTANT)
    Q_PROPERTY(QString refusedPath MEMBER m_refusedPath CONSTANT)
public:
    Fixtures()
    {
        const auto &pack = AnitabiLandmarkPack::shared();
        m_pointCount = pack.pointCount(115908);
        // The first landmarks, in the work's order, that no other landmark stands nearer to.
        for (const auto &landmark : pack.landmarks(115908)) {
            const Geo::Coordinate place = northOf(landmark.coordinate, 5);
            const auto nearest = LandmarkGrid::packaged().nearest(place, 50);
            if (!nearest || nearest->landmark != landmark)
                continue;
            writePhoto(m_dir.filePath(u"uji-%1.jpg"_qs.arg(m_points.size())), FixtureExif{place, true, u"2024:04:20 15:30:00"_qs, u"+09:00"_qs});
            m_points.append(landmark.id);
            if (m_points.size() == 3)
                break;
        }
        writePhoto(m_dir.filePath(u"no-position.jpg"_qs), FixtureExif{});
        // A landmark of any work whose name holds Latin letters that find it by name.
        static const QRegularExpression latin(u"[A-Za-z]{4,}"_qs);
        for (const qint64 workId : pack.workIds()) {
            for (const AnitabiLandmarkPack::Names &point : pack.names(workId)) {
                const QString word = latin.match(point.name).captured().toLower();
                const auto found = LandmarkNames::packaged().search(word, 115908, LandmarkNameSearch::limit);
                if (!word.isEmpty() && std::ranges::any_of(found, [&](const auto &f) {
                        return f.workId == workId && f.pointId == point.id; })) {
                    m_latinWord = word;
                    m_latinAssign = u"assignTo-%1-%2"_qs.arg(workId).arg(point.id);
                    break;
                }
            }
            if (!m_latinWord.isEmpty())
                break;
        }
        m_folderUrl = QUrl::fromLocalFile(m_dir.path());
        for (const auto &[name, bytes] : {std::pair(u"notes.txt"_qs, "walk to the bridge"), std::pair(u"route.gpx"_qs, "<gpx/>"),
                                          std::pair(u"broken.jpg"_qs, "no picture"), std::pair(u".hidden.jpg"_qs, "")}) {
            QFile file(m_skippedDir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        m_skippedUrl = QUrl::fromLocalFile(m_skippedDir.path());
        m_refusedPath = m_refused.filePath(u"huge.jpg"_qs);
        writeJpegSaying(m_refusedPath, QSize(15000, 15000));
        m_refusedUrl = QUrl::fromLocalFile(m_refused.path());
    }

private:
    QTemporaryDir m_dir;
    QUrl m_folderUrl;
    QTemporaryDir m_skippedDir;
    QUrl m_skippedUrl;
    QStringList m_points;
    int m_pointCount = 0;
    QString m_latinWord;
    QString m_latinAssign;
    QTemporaryDir m_refused;
    QUrl m_refusedUrl;
    QString m_refusedPath;
};

class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;
    std::unique_ptr<Fixtures> m_fixtures;

public slots:
    void applicationAvailable()
    {
        m_services = std::make_unique<LoopbackServices>();
        AnitabiBodies::serve(m_services->web, 115908, FakeWeb::Reply::json("{}", 500), FakeWeb::Reply::json("[]", 500));
        m_fixtures = std::make_unique<Fixtures>();
        qmlRegisterSingletonInstance("PhotoFixtures", 1, 0, "Fixtures", m_fixtures.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
    void cleanupTestCase() { m_services.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(photosview, Setup)
#include "tst_photosview.moc"
