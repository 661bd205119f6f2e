/*
 * Tests how ticks on the packing list are kept, one scope being a city and a month. The store
 * holds them in a settings file under a single key, as an object that maps "kyoto:4" to a sorted
 * array of "category:name" texts. The tests tick, untick and reset through PackingChecklistStore,
 * then look at the raw JSON, the number of writes and the signals. They also load damaged data and
 * make writes fail, to show that memory and file stay in step.
 */
#include "countingstore.h"
#include "packing/packingchecklist.h"
#include "platform/keyvaluestore.h"
#include "blockedfolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {


using Category = PackingChecklistCategory;
const PackingChecklistScope kyotoApril{u"kyoto"_qs, 4};
const PackingChecklistScope kyotoMay{u"kyoto"_qs, 5};
const QString key = QString(PackingChecklistStore::storageKey);

} // namespace

class PackingChecklistTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // A new path for every test function and data row, set in init(), so that no ticks carry over
    // from one to the next.
    QString m_file;
    int m_counter = 0;

private slots:
    void init() { m_file = m_dir.filePath(QString::number(m_counter++) + u".json"_qs); }

    void tickStoresOneSortedArrayPerScope()
    {
        CountingStore settings(m_file);
        PackingChecklistStore store(settings);
        QVERIFY(!store.hasProgress(kyotoApril));
        QSignalSpy changed(&store, &PackingChecklistStore::changed);

        store.setComplete(true, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        QCOMPARE(settings.value(key), QJsonValue(QJsonObject{{"kyoto:4", QJsonArray{"clothing:舒适步行鞋"}}}));
        QVERIFY(store.isComplete(u"舒适步行鞋"_qs, Category::Clothing, kyotoApril));
        // The category is part of the stored text, so the same name under items is a separate
        // entry.
        QVERIFY(!store.isComplete(u"舒适步行鞋"_qs, Category::Items, kyotoApril));
        QVERIFY(!store.isComplete(u"舒适步行鞋"_qs, Category::Clothing, kyotoMay));

        store.setComplete(true, u"折叠伞"_qs, Category::Items, kyotoApril);
        store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoApril);
        store.setComplete(true, u"Zebra"_qs, Category::Clothing, kyotoApril);
        // The order is that of the texts' code units, not of ticking: "clothing" before "items",
        // and the Latin Z before the Chinese characters. A fixed order gives the same set of ticks
        // the same JSON.
        QCOMPARE(settings.value(key)[u"kyoto:4"_qs],
                 QJsonValue(QJsonArray{"clothing:Zebra", "clothing:舒适步行鞋", "clothing:长裤", "items:折叠伞"}));
        QCOMPARE(changed.size(), 4);

        // Ticking again changes nothing and writes nothing.
        const qsizetype writes = settings.writes.size();
        store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoApril);
        // Unticking something that was never ticked is no change either.
        store.setComplete(false, u"never ticked"_qs, Category::Clothing, kyotoApril);
        QCOMPARE(settings.writes.size(), writes);
        QCOMPARE(changed.size(), 4);
    }

    void untickingTheLastItemRemovesTheScope()
    {
        CountingStore settings(m_file);
        PackingChecklistStore store(settings);
        store.setComplete(true, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        store.setComplete(true, u"薄围巾"_qs, Category::Items, kyotoMay);
        store.setComplete(false, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        const QJsonObject stored = settings.value(key).toObject();
        // An empty scope is removed from the object rather than kept with an empty array, so the
        // file doesn't collect months without ticks.
        QVERIFY(!stored.contains(u"kyoto:4"_qs));
        QVERIFY(stored.contains(u"kyoto:5"_qs));
        QVERIFY(!store.hasProgress(kyotoApril));
    }

    void resetClearsOneScope()
    {
        CountingStore settings(m_file);
        PackingChecklistStore store(settings);
        store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoApril);
        store.setComplete(true, u"折叠伞"_qs, Category::Items, kyotoApril);
        store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoMay);
        store.resetProgress(kyotoApril);
        QVERIFY(!store.hasProgress(kyotoApril));
        QVERIFY(store.isComplete(u"长裤"_qs, Category::Clothing, kyotoMay));
        // The same item is ticked in May, so this also shows that the reset goes by scope and not
        // by item.
        QCOMPARE(settings.value(key).toObject().keys(), QStringList{u"kyoto:5"_qs});
        const qsizetype writes = settings.writes.size();
        store.resetProgress(kyotoApril); // nothing to reset: no write
        QCOMPARE(settings.writes.size(), writes);
    }

    void ticksSurviveANewStore()
    {
        {
            SettingsStore settings(m_file);
            PackingChecklistStore store(settings);
            store.setComplete(true, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        }
        // The first pair is destroyed before this one opens the file, so the tick can only come
        // from disk.
        SettingsStore settings(m_file);
        PackingChecklistStore store(settings);
        QVERIFY(store.isComplete(u"舒适步行鞋"_qs, Category::Clothing, kyotoApril));
        QVERIFY(!store.hasProgress(kyotoMay));
    }

    void loadingKeepsGoodEntries_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QStringList>("kept"); // scope keys that load
        const QJsonArray good{"clothing:长裤"};
        // Entries are judged one by one: the 3 is dropped and its neighbours load.
        QTest::newRow("a number among arrays")
            << QJsonValue(QJsonObject{{"kyoto:4", good}, {"tokyo:5", 3}, {"osaka:1", good}})
            << QStringList{u"kyoto:4"_qs, u"osaka:1"_qs};
        // Within a scope it is all or nothing: one element that isn't a text discards the whole
        // array, including its good text.
        QTest::newRow("an array holding a number")
            << QJsonValue(QJsonObject{{"kyoto:4", QJsonArray{"clothing:长裤", 7}}, {"osaka:1", good}})
            << QStringList{u"osaka:1"_qs};
        // A repeated text is harmless and loads as a single tick.
        QTest::newRow("a text twice")
            << QJsonValue(QJsonObject{{"kyoto:4", QJsonArray{"clothing:长裤", "clothing:长裤"}}})
            << QStringList{u"kyoto:4"_qs};
        QTest::newRow("null among arrays")
            << QJsonValue(QJsonObject{{"kyoto:4", QJsonValue::Null}, {"osaka:1", good}})
            << QStringList{u"osaka:1"_qs};
        QTest::newRow("an object inside") << QJsonValue(QJsonObject{{"kyoto:4", QJsonObject{{"a", 1}}}})
                                          << QStringList{};
        // If the value isn't an object at all, the list starts empty.
        QTest::newRow("a text") << QJsonValue(u"kyoto:4"_qs) << QStringList{};
        QTest::newRow("a number") << QJsonValue(12) << QStringList{};
        QTest::newRow("an array") << QJsonValue(good) << QStringList{};
    }
    void loadingKeepsGoodEntries()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QStringList, kept);
        {
            SettingsStore settings(m_file);
            // The damaged value is written through a store of its own, which closes before the
            // checklist loads it from the file.
            QVERIFY(settings.setValue(key, stored));
        }
        CountingStore settings(m_file);
        PackingChecklistStore store(settings);
        for (const QString &scope : {u"kyoto:4"_qs, u"tokyo:5"_qs, u"osaka:1"_qs}) {
            const auto parts = scope.split(u':');
            const PackingChecklistScope s{parts[0], parts[1].toInt()};
            QCOMPARE(store.hasProgress(s), kept.contains(scope));
            QCOMPARE(store.isComplete(u"长裤"_qs, Category::Clothing, s), kept.contains(scope));
        }
        // The next tick replaces whatever was there with the good entries plus the tick.
        store.setComplete(true, u"暖宝宝"_qs, Category::Items, PackingChecklistScope{u"nara"_qs, 1});
        QStringList expected = kept;
        expected.append(u"nara:1"_qs);
        // QJsonObject returns its keys sorted, so the expected list has to be sorted too: "nara:1"
        // belongs between "kyoto:4" and "osaka:1".
        expected.sort();
        QCOMPARE(settings.value(key).toObject().keys(), expected);
    }

    // A change that cannot be written does not take effect, and says so until
    // a change is written again.
    void failedWriteChangesNothing()
    {
        const QString folder = m_dir.filePath(u"blocked"_qs);
        QVERIFY(QDir().mkpath(folder));
        SettingsStore settings(folder + u"/kelvo.json"_qs);
        PackingChecklistStore store(settings);
        // This tick is made while writing still works, so that there is something to untick and
        // reset once the folder is blocked.
        QVERIFY(store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoApril));
        QSignalSpy changed(&store, &PackingChecklistStore::changed);
        QSignalSpy failed(&store, &PackingChecklistStore::writeFailedChanged);
        {
            // Writes fail for as long as this object lives. The end of the block lifts that for
            // the tick in May.
            BlockedFolder blocked(folder);
            QVERIFY(!store.setComplete(true, u"折叠伞"_qs, Category::Items, kyotoApril));
            QVERIFY(!store.setComplete(false, u"长裤"_qs, Category::Clothing, kyotoApril));
            QVERIFY(!store.resetProgress(kyotoApril));
            QVERIFY(store.writeFailed());
            // Nothing to change is no failure and writes nothing.
            QVERIFY(store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoApril));
        }
        // Three failures give one signal, because it reports a change of the flag and not each
        // failure. The call that had nothing to change didn't clear the flag, or there would be a
        // second signal by now.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(changed.size(), 0);
        QVERIFY(store.isComplete(u"长裤"_qs, Category::Clothing, kyotoApril));
        QVERIFY(!store.isComplete(u"折叠伞"_qs, Category::Items, kyotoApril));

        QVERIFY(store.setComplete(true, u"薄围巾"_qs, Category::Items, kyotoMay));
        QVERIFY(!store.writeFailed());
        // The second signal is the flag going back to false after the successful write.
        QCOMPARE(failed.size(), 2);
        // The file holds the tick from before the block and the new one. The refused changes
        // aren't caught up on by the later write.
        QCOMPARE(settings.value(key),
                 QJsonValue(QJsonObject{{"kyoto:4", QJsonArray{"clothing:长裤"}},
                                        {"kyoto:5", QJsonArray{"items:薄围巾"}}}));
    }
};

QTEST_GUILESS_MAIN(PackingChecklistTest)
#include "tst_packingchecklist.moc"
