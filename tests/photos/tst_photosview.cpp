#include "shell/enginesetup.h"
#include "anime/landmarkgrid.h"
#include "anitabibodies.h"
#include "loopbackservices.h"
#include "photofixtures.h"

#include <QQmlEngine>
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
    Q_PROPERTY(QStringList matchedPoints MEMBER m_points CONSTANT)
    Q_PROPERTY(int pointCount MEMBER m_pointCount CONSTANT)
public:
    Fixtures()
    {
        const auto &pack = AnitabiLandmarkPack::shared();
        const auto work = pack.work(115908, u"image.anitabi.cn"_qs);
        m_pointCount = pack.pointCount(115908);
        // The first landmarks, in the work's order, that no other landmark stands nearer to.
        for (const auto &landmark : pack.landmarks(115908)) {
            const Geo::Coordinate place = northOf(landmark.coordinate, 5);
            const auto nearest = LandmarkGrid::packaged().nearest(place, 50);
            if (!work || !nearest || nearest->landmark != landmark)
                continue;
            writePhoto(m_dir.filePath(u"uji-%1.jpg"_qs.arg(m_points.size())), FixtureExif{place, true, u"2024:04:20 15:30:00"_qs, u"+09:00"_qs});
            m_points.append(work->points[landmark.pointIndex].id);
            if (m_points.size() == 3)
                break;
        }
        writePhoto(m_dir.filePath(u"no-position.jpg"_qs), FixtureExif{});
        m_folderUrl = QUrl::fromLocalFile(m_dir.path());
    }

private:
    QTemporaryDir m_dir;
    QUrl m_folderUrl;
    QStringList m_points;
    int m_pointCount = 0;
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
