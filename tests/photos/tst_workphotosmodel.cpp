#include "photofixtures.h"
#include "photos/photolibrary.h"
#include "photos/workphotosmodel.h"
#include "platform/keyvaluestore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const Geo::Coordinate ujiBridge{34.89340, 135.80760};

// Work 1 has the bridge; work 2 a gate on the same spot.
PhotoLibrary::Landmarks sharedBridge()
{
    static const QList<LandmarkGrid::Landmark> landmarks{{1, u"bridge"_qs, u"宇治桥"_qs, ujiBridge},
                                                         {2, u"gate"_qs, u"桥门"_qs, ujiBridge}};
    static const LandmarkGrid grid(landmarks);
    return {[] -> const LandmarkGrid & { return grid; },
            [](qint64 workId) {
                QList<LandmarkGrid::Landmark> ofWork = landmarks;
                ofWork.removeIf([workId](const LandmarkGrid::Landmark &l) { return l.workId != workId; });
                return ofWork;
            }};
}

} // namespace

class TestWorkPhotosModel : public QObject {
    Q_OBJECT
private slots:
    // The page shows what the visits keep: the photo's file is not there to be read.
    void showsWhatTheVisitsKeep()
    {
        QTemporaryDir folder;
        SettingsStore settings(folder.filePath(u"settings.json"_qs));
        PhotoLibrary library(settings, sharedBridge());
        // Matched to the other work's gate when it was imported.
        const PhotoVisit visit{u"/gone/bridge.jpg"_qs, 1, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                               LandmarkKey{2, u"gate"_qs}, false, northOf(ujiBridge, 40),
                               QDateTime(QDate(2024, 4, 20), QTime(2, 30), Qt::OffsetFromUTC, 9 * 3600)};
        QVERIFY(library.visits().store({visit}));

        WorkPhotosModel model(library);
        model.setWorkId(1);
        model.setPointId(u"bridge"_qs);
        QCOMPARE(model.visitedLine(), u"已巡礼 1 / 1"_qs);
        QCOMPARE(model.visitedPoints(), QStringList{u"bridge"_qs});
        QCOMPARE(model.photoPath(), visit.path);
        QCOMPARE(model.photoLine(), u"2024-04-20 · bridge.jpg"_qs);

        // A shorter distance shows at once, from the place kept.
        QVERIFY(library.visits().setMatchRadius(25));
        QCOMPARE(model.visitedLine(), QString());
        QCOMPARE(model.photoLine(), QString());
    }
};

QTEST_GUILESS_MAIN(TestWorkPhotosModel)
#include "tst_workphotosmodel.moc"
