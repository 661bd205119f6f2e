#include "countingstore.h"
#include "blockedfolder.h"
#include "photofixtures.h"
#include "photos/photovisits.h"
#include "photos/worklandmarks.h"
#include "platform/keyvaluestore.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

const QString key = QString(PhotoVisits::storageKey);

PhotoVisit photo(const QString &name, std::optional<LandmarkKey> landmark = std::nullopt)
{
    return {u"/photos/"_qs + name, 2048, QDateTime::fromMSecsSinceEpoch(1713594600123, Qt::UTC), landmark, false};
}

const Geo::Coordinate ujiBridge{34.89340, 135.80760};

PhotoVisit taken(Geo::Coordinate place)
{
    PhotoVisit visit = photo(u"taken.jpg"_qs);
    visit.position = place;
    return visit;
}

} // namespace

class TestPhotoVisits : public QObject {
    Q_OBJECT
private slots:
    void init() { m_file = m_folder.filePath(u"settings-%1.json"_qs.arg(m_run++)); }

    void keepsVisitsAcrossStarts()
    {
        {
            SettingsStore settings(m_file);
            PhotoVisits visits(settings);
            QSignalSpy changed(&visits, &PhotoVisits::changed);
            QVERIFY(visits.store({photo(u"a.jpg"_qs, LandmarkKey{115908, u"qys7fu"_qs}), photo(u"b.jpg"_qs),
                                  photo(u"c.jpg"_qs, LandmarkKey{115908, u"qys7fu"_qs}), withPlaceAndTime()}));
            QVERIFY(visits.assign(u"/photos/b.jpg"_qs, LandmarkKey{115908, u"bridge"_qs}));
            QVERIFY(visits.assign(u"/photos/c.jpg"_qs, std::nullopt));
            QVERIFY(visits.setMatchRadius(100));
            QCOMPARE(changed.count(), 3);
        }
        SettingsStore settings(m_file);
        PhotoVisits visits(settings);
        QCOMPARE(visits.visits().size(), 4);
        QCOMPARE(visits.visit(u"/photos/a.jpg"_qs), photo(u"a.jpg"_qs, LandmarkKey{115908, u"qys7fu"_qs}));
        PhotoVisit b = photo(u"b.jpg"_qs, LandmarkKey{115908, u"bridge"_qs});
        b.byHand = true;
        QCOMPARE(visits.visit(u"/photos/b.jpg"_qs), b);
        const auto d = visits.visit(withPlaceAndTime().path);
        QCOMPARE(d, withPlaceAndTime());
        // The camera's day, not the day in UTC (the 19th).
        QCOMPARE(d->takenAt->date(), QDate(2024, 4, 20));
        QCOMPARE(d->takenAt->offsetFromUtc(), 9 * 3600);
        // Kept without a place, or placed by hand: at their own landmarks.
        QStringList visited = WorkLandmarks(115908, {}).visited(visits.visits(), 100).keys();
        visited.sort();
        QCOMPARE(visited, (QStringList{u"bridge"_qs, u"qys7fu"_qs}));
        QCOMPARE(visits.unmatched().size(), 2);
        QVERIFY(visits.unmatched().first().byHand);
        QCOMPARE(visits.matchRadius(), 100);
        // A new reading of the same path replaces the visit.
        QVERIFY(visits.store({photo(u"a.jpg"_qs)}));
        QCOMPARE(visits.visits().size(), 4);
        QCOMPARE(visits.visit(u"/photos/a.jpg"_qs)->landmark, std::nullopt);
    }

    // Visits stored before places and times were kept: read, and kept at their landmark.
    void readsVisitsWithoutPlaces()
    {
        const auto visits = PhotoVisits::decode(
            R"({"photos":[{"path":"/photos/a.jpg","size":2048,"modified":1713594600123,"work":115908,"point":"qys7fu"},)"
            R"({"path":"/photos/b.jpg","size":2048,"modified":1713594600123,"byHand":true}]})");
        QVERIFY(visits);
        PhotoVisit b = photo(u"b.jpg"_qs);
        b.byHand = true;
        QCOMPARE(*visits, (QList<PhotoVisit>{photo(u"a.jpg"_qs, LandmarkKey{115908, u"qys7fu"_qs}), b}));
        QCOMPARE(PhotoVisits::decode(PhotoVisits::encode(*visits)), visits);
    }

    // A photo counts for each work at that work's own nearest landmark.
    void visitedLandmarks_data()
    {
        QTest::addColumn<PhotoVisit>("visit");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QStringList>("expected"); // work:point

        QTest::newRow("a place two works share") << taken(northOf(ujiBridge, 5)) << 50.0
                                                 << QStringList{u"1:bridge"_qs, u"2:gate"_qs};
        QTest::newRow("a nearer landmark of another work")
            << taken(northOf(ujiBridge, 25)) << 50.0 << QStringList{u"1:bridge"_qs, u"2:cafe"_qs};
        const Geo::Coordinate shrine = northOf(ujiBridge, 150), place = northOf(ujiBridge, 190);
        const double toShrine = Geo::distanceMeters(place.latitude, place.longitude, shrine.latitude, shrine.longitude);
        QTest::newRow("exactly at the distance") << taken(place) << toShrine << QStringList{u"1:shrine"_qs};
        QTest::newRow("just beyond it") << taken(place) << std::nextafter(toShrine, 0.0) << QStringList{};
        PhotoVisit byHand = taken(northOf(ujiBridge, 5));
        byHand.landmark = LandmarkKey{2, u"cafe"_qs};
        byHand.byHand = true;
        QTest::newRow("placed by hand") << byHand << 50.0 << QStringList{u"2:cafe"_qs};
        byHand.landmark.reset();
        QTest::newRow("match taken away by hand") << byHand << 50.0 << QStringList{};
        QTest::newRow("kept without a place") << photo(u"old.jpg"_qs, LandmarkKey{1, u"shrine"_qs}) << 50.0
                                              << QStringList{u"1:shrine"_qs};
    }
    void visitedLandmarks()
    {
        QFETCH(PhotoVisit, visit);
        QFETCH(double, radius);
        QFETCH(QStringList, expected);

        // Work 1: the bridge and a shrine 150 m north; work 2: a gate on the bridge and a café 30 m north.
        const QList<LandmarkGrid::Landmark> landmarks{{1, u"bridge"_qs, u"宇治桥"_qs, ujiBridge},
                                                      {1, u"shrine"_qs, u"县神社"_qs, northOf(ujiBridge, 150)},
                                                      {2, u"gate"_qs, u"桥门"_qs, ujiBridge},
                                                      {2, u"cafe"_qs, u"咖啡馆"_qs, northOf(ujiBridge, 30)}};
        QStringList visited;
        for (const WorkLandmarks &work : {WorkLandmarks(1, landmarks), WorkLandmarks(2, landmarks)}) {
            const auto photos = work.visited({visit}, radius);
            for (auto it = photos.cbegin(); it != photos.cend(); ++it) {
                QCOMPARE(it.value(), QList<PhotoVisit>{visit});
                visited.append(u"%1:%2"_qs.arg(work.workID()).arg(it.key()));
            }
        }
        QCOMPARE(visited, expected);
    }

    void setsDamagedValueAside_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("not JSON") << QJsonValue(u"{\"photos\":[{\"path\""_qs);
        QTest::newRow("not a string") << QJsonValue(QJsonObject{{u"photos"_qs, 1}});
        QTest::newRow("relative path") << QJsonValue(u"{\"photos\":[{\"path\":\"a.jpg\",\"size\":1,\"modified\":0}]}"_qs);
        QTest::newRow("path twice")
            << QJsonValue(u"{\"photos\":[{\"path\":\"/a.jpg\",\"size\":1,\"modified\":0},"
                          "{\"path\":\"/a.jpg\",\"size\":2,\"modified\":0}]}"_qs);
        QTest::newRow("work without point")
            << QJsonValue(u"{\"photos\":[{\"path\":\"/a.jpg\",\"size\":1,\"modified\":0,\"work\":5}]}"_qs);
        QTest::newRow("fractional size")
            << QJsonValue(u"{\"photos\":[{\"path\":\"/a.jpg\",\"size\":1.5,\"modified\":0}]}"_qs);
        QTest::newRow("latitude without longitude")
            << QJsonValue(u"{\"photos\":[{\"path\":\"/a.jpg\",\"size\":1,\"modified\":0,\"latitude\":35}]}"_qs);
        QTest::newRow("place off the globe")
            << QJsonValue(u"{\"photos\":[{\"path\":\"/a.jpg\",\"size\":1,\"modified\":0,\"latitude\":91,"
                          "\"longitude\":135}]}"_qs);
        QTest::newRow("time that is no time")
            << QJsonValue(u"{\"photos\":[{\"path\":\"/a.jpg\",\"size\":1,\"modified\":0,\"taken\":\"soon\"}]}"_qs);
    }
    void setsDamagedValueAside()
    {
        QFETCH(QJsonValue, stored);
        CountingStore settings(m_file);
        QVERIFY(settings.setValue(key, stored));
        QVERIFY(settings.setValue(QString(PhotoVisits::radiusKey), 30));
        settings.writes.clear();

        PhotoVisits visits(settings);
        QVERIFY(visits.visits().isEmpty());
        QCOMPARE(visits.matchRadius(), PhotoVisits::defaultRadius);
        QVERIFY(settings.writes.isEmpty()); // reading writes nothing
        QCOMPARE(settings.value(key), stored);

        QVERIFY(visits.store({photo(u"a.jpg"_qs)}));
        const QStringList copies = settings.keys().filter(QRegularExpression(u"^"_qs + QRegularExpression::escape(key) + u"\\.unreadable-"_qs));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(settings.value(copies.first()), stored);
        QCOMPARE(PhotoVisits::decode(settings.value(key).toString().toUtf8()), QList<PhotoVisit>{photo(u"a.jpg"_qs)});
    }

    void refusesWhatItCannotKeep()
    {
        SettingsStore settings(m_file);
        PhotoVisits visits(settings);
        QVERIFY(!visits.setMatchRadius(30));
        QVERIFY(!visits.assign(u"/photos/none.jpg"_qs, LandmarkKey{1, u"x"_qs}));
        QVERIFY(visits.store({photo(u"a.jpg"_qs), PhotoVisit{u"relative.jpg"_qs, 1, QDateTime::currentDateTimeUtc()}}));
        QCOMPARE(visits.visits(), QList<PhotoVisit>{photo(u"a.jpg"_qs)});
        QVERIFY(!visits.assign(u"/photos/a.jpg"_qs, LandmarkKey{0, u"x"_qs}));
        QVERIFY(visits.remove(u"/photos/a.jpg"_qs));
        QVERIFY(visits.visits().isEmpty());
    }

    void failedWriteChangesNothing()
    {
        QTemporaryDir folder;
        SettingsStore settings(folder.filePath(u"settings.json"_qs));
        PhotoVisits visits(settings);
        BlockedFolder blocked(folder.path());
        QVERIFY(!visits.store({photo(u"a.jpg"_qs)}));
        QVERIFY(visits.saveFailed());
        QVERIFY(visits.visits().isEmpty());
    }

private:
    static PhotoVisit withPlaceAndTime()
    {
        PhotoVisit visit = taken(ujiBridge);
        visit.path = u"/photos/d.jpg"_qs;
        visit.takenAt = QDateTime(QDate(2024, 4, 20), QTime(2, 30, 5), Qt::OffsetFromUTC, 9 * 3600);
        return visit;
    }

    QTemporaryDir m_folder;
    QString m_file;
    int m_run = 0;
};

QTEST_GUILESS_MAIN(TestPhotoVisits)
#include "tst_photovisits.moc"
