#include "countingstore.h"
#include "blockedfolder.h"
#include "photos/photovisits.h"
#include "platform/keyvaluestore.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString key = QString(PhotoVisits::storageKey);

PhotoVisit photo(const QString &name, std::optional<LandmarkKey> landmark = std::nullopt)
{
    return {u"/photos/"_qs + name, 2048, QDateTime::fromMSecsSinceEpoch(1713594600123, Qt::UTC), landmark, false};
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
                                  photo(u"c.jpg"_qs, LandmarkKey{115908, u"qys7fu"_qs})}));
            QVERIFY(visits.assign(u"/photos/b.jpg"_qs, LandmarkKey{115908, u"bridge"_qs}));
            QVERIFY(visits.assign(u"/photos/c.jpg"_qs, std::nullopt));
            QVERIFY(visits.setMatchRadius(100));
            QCOMPARE(changed.count(), 3);
        }
        SettingsStore settings(m_file);
        PhotoVisits visits(settings);
        QCOMPARE(visits.visits().size(), 3);
        QCOMPARE(visits.visit(u"/photos/a.jpg"_qs), photo(u"a.jpg"_qs, LandmarkKey{115908, u"qys7fu"_qs}));
        PhotoVisit b = photo(u"b.jpg"_qs, LandmarkKey{115908, u"bridge"_qs});
        b.byHand = true;
        QCOMPARE(visits.visit(u"/photos/b.jpg"_qs), b);
        QCOMPARE(visits.visitedPoints(115908), (QSet<QString>{u"qys7fu"_qs, u"bridge"_qs}));
        QCOMPARE(visits.unmatched().size(), 1);
        QVERIFY(visits.unmatched().first().byHand);
        QCOMPARE(visits.matchRadius(), 100);
        // A new reading of the same path replaces the visit.
        QVERIFY(visits.store({photo(u"a.jpg"_qs)}));
        QCOMPARE(visits.visits().size(), 3);
        QVERIFY(visits.photosAt(LandmarkKey{115908, u"qys7fu"_qs}).isEmpty());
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
    QTemporaryDir m_folder;
    QString m_file;
    int m_run = 0;
};

QTEST_GUILESS_MAIN(TestPhotoVisits)
#include "tst_photovisits.moc"
