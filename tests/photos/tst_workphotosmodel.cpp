/*
 * Checks how the photos kept in a PhotoLibrary reach the page of one work: its visited line and
 * points, its list of unmatched photos, and the visited mark on landmark rows. The libraries run
 * on settings in a temporary folder and on two landmarks made here that share one spot. Changes go
 * in through library.visits() or through the model's assign and unassign, and the models are read
 * back at once, with no wait between. Persistent indexes and model testers take the place of
 * views.
 */
#include "photofixtures.h"
#include "photos/photolibrary.h"
#include "photos/workphotosmodel.h"
#include "pilgrimage/landmarklistmodel.h"
#include "platform/keyvaluestore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const Geo::Coordinate ujiBridge{34.89340, 135.80760};

// Work 1 has the bridge; work 2 a gate on the same spot.
PhotoLibrary::Landmarks sharedBridge()
{
    // Static, so that the lambdas below can name them without a capture and the grid reference
    // handed out stays valid after this function returns. The grid is built from the list, so the
    // list comes first.
    static const QList<LandmarkGrid::Landmark> landmarks{{1, u"bridge"_qs, u"宇治桥"_qs, ujiBridge},
                                                         {2, u"gate"_qs, u"桥门"_qs, ujiBridge}};
    static const LandmarkGrid grid(landmarks);
    return {[] -> const LandmarkGrid & { return grid; },
            [](qint64 workId) {
                // A copy, since removeIf changes the list it works on and the static one serves
                // later calls too. Work 1 is left with the bridge alone, work 2 with the gate.
                QList<LandmarkGrid::Landmark> ofWork = landmarks;
                ofWork.removeIf([workId](const LandmarkGrid::Landmark &l) { return l.workId != workId; });
                return ofWork;
            }};
}

// A photo taken nowhere: it matches no landmark.
PhotoVisit unplaced(const QString &path)
{
    // Stored under work 1 without landmark, place or time taken, so it waits among the unmatched
    // photos until assign gives it a landmark.
    return {path, 1, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), std::nullopt, false, std::nullopt, std::nullopt};
}

QList<UnmatchedPhoto> photos(const QStringList &paths)
{
    QList<UnmatchedPhoto> out;
    for (const QString &path : paths)
        out.append({path});
    return out;
}

QStringList paths(const QAbstractItemModel &model)
{
    QStringList out;
    // Read through data() as a view would, so a test sees the rows in the order the model gives
    // them.
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.index(row, 0).data(UnmatchedPhotosModel::PathRole).toString());
    return out;
}

} // namespace

class TestWorkPhotosModel : public QObject {
    Q_OBJECT
private slots:
    // The page shows what the visits keep: the photo's file is not there to be read.
    void showsWhatTheVisitsKeep()
    {
        // Declared first so that it is destroyed last, after the model, the library and the
        // settings whose file lies in it.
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
        // One landmark visited out of the one that work 1 has; the gate on the same spot belongs
        // to work 2 and is not counted.
        QCOMPARE(model.visitedLine(), u"已巡礼 1 / 1"_qs);
        QCOMPARE(model.visitedPoints(), QStringList{u"bridge"_qs});
        QCOMPARE(model.photoPath(), visit.path);
        QCOMPARE(model.photoLine(), u"2024-04-20 · bridge.jpg"_qs);

        // A shorter distance shows at once, from the place kept.
        QVERIFY(library.visits().setMatchRadius(25));
        // The photo lies 40 from the bridge, outside a radius of 25. With no visited landmark left
        // both lines are empty, rather than showing a zero count.
        QCOMPARE(model.visitedLine(), QString());
        QCOMPARE(model.photoLine(), QString());
    }

    // A new list keeps each row that stays, moved where the list has it: a
    // view's delegate (a persistent index here) stays with its photo, and no
    // kept photo is taken out and put in again.
    void unmatchedRowsKeepTheirPhotos_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Differs from "after" in one row, where a path comes twice.
        QTest::addColumn<QStringList>("shown");
        // SkipEmptyParts makes "" an empty list; without it the split would give one photo with an
        // empty path.
        const auto list = [](const char *paths) { return QString::fromLatin1(paths).split(u' ', Qt::SkipEmptyParts); };
        QTest::newRow("reversed") << list("a b c d") << list("d c b a") << list("d c b a");
        QTest::newRow("one to the front") << list("a b c d") << list("c a b d") << list("c a b d");
        QTest::newRow("taken out and put in") << list("a b c d e") << list("x b d y z") << list("x b d y z");
        QTest::newRow("moved past new ones") << list("a b c") << list("c x a y") << list("c x a y");
        QTest::newRow("emptied") << list("a b") << list("") << list("");
        QTest::newRow("filled") << list("") << list("a b") << list("a b");
        // The first place of a repeated path counts: of "b a b" the second b is dropped, which
        // leaves "b a".
        QTest::newRow("a path twice") << list("a b") << list("b a b") << list("b a");
    }
    void unmatchedRowsKeepTheirPhotos()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, shown);
        UnmatchedPhotosModel model;
        // Attached before the first setPhotos, so that the filling of the empty model is checked
        // as well as the change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPhotos(photos(before));
        // The model has to update these itself: a move takes the index along to its new row, a
        // removal makes it invalid. Rebuilding the rows by a reset would fail the checks below.
        QList<QPersistentModelIndex> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(model.index(row, 0));
        QStringList takenOut;
        // Collected before the removal, while the rows can still be read; afterwards their paths
        // are gone from the model.
        connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [&](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                takenOut.append(model.index(row, 0).data(UnmatchedPhotosModel::PathRole).toString());
        });

        model.setPhotos(photos(after));
        QCOMPARE(paths(model), shown);
        // The paths in "before" are unique, so rows[i] was made for before[i].
        for (qsizetype i = 0; i < before.size(); ++i) {
            const bool kept = after.contains(before[i]);
            QCOMPARE(rows[i].isValid(), kept);
            if (kept && !after.isEmpty())
                QCOMPARE(rows[i].data(UnmatchedPhotosModel::PathRole).toString(), before[i]);
        }
        // A path that was removed and is still in the new list was taken out and put in again,
        // even if the final order is right.
        if (!after.isEmpty())
            for (const QString &path : takenOut)
                QVERIFY2(!after.contains(path), qPrintable(path));
        // These paths have no folder, so name and path are the same. For an emptied list both
        // sides are empty strings: the index is invalid and value(0) finds nothing.
        QCOMPARE(model.index(0, 0).data(UnmatchedPhotosModel::NameRole).toString(), shown.value(0));
    }

    // A photo placed by hand leaves the unmatched ones; the row a sheet still
    // shows for another photo places that photo, whatever moved above it.
    void placingByPathAfterTheListChanged()
    {
        QTemporaryDir folder;
        SettingsStore settings(folder.filePath(u"settings.json"_qs));
        PhotoLibrary library(settings, sharedBridge());
        QVERIFY(library.visits().store({unplaced(u"/p/first.jpg"_qs), unplaced(u"/p/second.jpg"_qs)}));
        WorkPhotosModel model(library);
        model.setWorkId(1);
        UnmatchedPhotosModel *unmatched = model.unmatched();
        QAbstractItemModelTester tester(unmatched, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(paths(*unmatched), (QStringList{u"/p/first.jpg"_qs, u"/p/second.jpg"_qs}));
        // Held across the change as an open sheet would hold it: row 1 now, row 0 once the first
        // photo leaves.
        const QPersistentModelIndex second = unmatched->index(1, 0);

        // The landmark may belong to another work than the page's; the photo leaves this page's
        // unmatched list all the same.
        QVERIFY(model.assign(u"/p/first.jpg"_qs, 2, u"gate"_qs));
        QCOMPARE(model.unmatchedCount(), 1);
        QCOMPARE(second.row(), 0);
        QVERIFY(model.assign(second.data(UnmatchedPhotosModel::PathRole).toString(), 1, u"bridge"_qs));
        QCOMPARE(unmatched->rowCount(), 0);
        QCOMPARE(model.visitedPoints(), QStringList{u"bridge"_qs});
        // The first photo's gate adds nothing here, since the line counts the landmarks of work 1.
        QCOMPARE(model.visitedLine(), u"已巡礼 1 / 1"_qs);

        // A match taken away brings the photo back.
        QVERIFY(model.unassign(u"/p/first.jpg"_qs));
        QCOMPARE(paths(*unmatched), QStringList{u"/p/first.jpg"_qs});
    }

    // The landmark list marks a row visited from the page's photos, and only
    // the rows whose mark changes are told.
    void landmarkRowsCarryTheVisitedMark()
    {
        QTemporaryDir folder;
        SettingsStore settings(folder.filePath(u"settings.json"_qs));
        PhotoLibrary library(settings, sharedBridge());
        WorkPhotosModel photos(library);
        photos.setWorkId(1);
        // The points have no coordinates: the mark is found by the landmark's id.
        const auto point = [](const char *id) {
            AnitabiPoint p;
            p.id = QString::fromLatin1(id);
            p.name = p.id;
            return p;
        };
        const auto filter = std::make_shared<const LandmarkFilter>(QList{point("pier"), point("bridge"), point("lane")});
        LandmarkListModel landmarks([](const QString &) { return false; });
        QAbstractItemModelTester tester(&landmarks, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The numbers are positions in the filter's points, so the rows are pier, bridge, lane.
        landmarks.setPoints(filter, {0, 1, 2});
        const auto visited = [&] {
            QList<bool> marks;
            for (int row = 0; row < landmarks.rowCount(); ++row)
                marks.append(landmarks.index(row).data(landmarks.roleNames().key("visited")).toBool());
            return marks;
        };
        QCOMPARE(visited(), (QList{false, false, false}));

        // Passed as a plain pointer; photos is declared before landmarks and so outlives it.
        landmarks.setPhotos(&photos);
        QVERIFY(library.visits().store({unplaced(u"/p/bridge.jpg"_qs)}));
        QCOMPARE(visited(), (QList{false, false, false}));
        // Made after the store, so that it counts the signals of assign alone.
        QSignalSpy changed(&landmarks, &QAbstractItemModel::dataChanged);
        QVERIFY(photos.assign(u"/p/bridge.jpg"_qs, 1, u"bridge"_qs));
        QCOMPARE(visited(), (QList{false, true, false}));
        // One signal, for row 1, the bridge. Telling the whole list would leave the marks right
        // but make a view refresh rows that did not change.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);

        // Rows put in later carry it too; no photos, no marks.
        landmarks.setPoints(filter, {1, 2});
        // The bridge is now row 0 and keeps its mark, which goes with the landmark and not with
        // the row number.
        QCOMPARE(visited(), (QList{true, false}));
        landmarks.setPhotos(nullptr);
        QCOMPARE(visited(), (QList{false, false}));
    }
};

// The models need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestWorkPhotosModel)
#include "tst_workphotosmodel.moc"
