#include "packing/packingchecklist.h"
#include "platform/keyvaluestore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the writes that reach the settings file.
class CountingStore final : public KeyValueStore {
public:
    explicit CountingStore(const QString &file) : m_settings(file) {}
    QVariant value(const QString &key) const override { return m_settings.value(key); }
    bool setValue(const QString &key, const QVariant &value) override
    {
        ++writes;
        return m_settings.setValue(key, value);
    }
    bool remove(const QString &key) override { return m_settings.remove(key); }
    int writes = 0;

private:
    SettingsStore m_settings;
};

using Category = PackingChecklistCategory;
const PackingChecklistScope kyotoApril{u"kyoto"_qs, 4};
const PackingChecklistScope kyotoMay{u"kyoto"_qs, 5};
const QString key = QString(PackingChecklistStore::storageKey);

} // namespace

class PackingChecklistTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;
    int m_counter = 0;

private slots:
    void init() { m_file = m_dir.filePath(QString::number(m_counter++) + u".ini"_qs); }

    void tickStoresOneSortedArrayPerScope()
    {
        CountingStore settings(m_file);
        PackingChecklistStore store(settings);
        QVERIFY(!store.hasProgress(kyotoApril));
        QSignalSpy changed(&store, &PackingChecklistStore::changed);

        store.setComplete(true, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        QCOMPARE(settings.value(key).toMap(),
                 (QVariantMap{{u"kyoto:4"_qs, QStringList{u"clothing:舒适步行鞋"_qs}}}));
        QVERIFY(store.isComplete(u"舒适步行鞋"_qs, Category::Clothing, kyotoApril));
        QVERIFY(!store.isComplete(u"舒适步行鞋"_qs, Category::Items, kyotoApril));
        QVERIFY(!store.isComplete(u"舒适步行鞋"_qs, Category::Clothing, kyotoMay));

        store.setComplete(true, u"折叠伞"_qs, Category::Items, kyotoApril);
        store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoApril);
        store.setComplete(true, u"Zebra"_qs, Category::Clothing, kyotoApril);
        QCOMPARE(settings.value(key).toMap().value(u"kyoto:4"_qs).toStringList(),
                 (QStringList{u"clothing:Zebra"_qs, u"clothing:舒适步行鞋"_qs, u"clothing:长裤"_qs,
                              u"items:折叠伞"_qs}));
        QCOMPARE(changed.size(), 4);

        // Ticking again changes nothing and writes nothing.
        const int writes = settings.writes;
        store.setComplete(true, u"长裤"_qs, Category::Clothing, kyotoApril);
        store.setComplete(false, u"never ticked"_qs, Category::Clothing, kyotoApril);
        QCOMPARE(settings.writes, writes);
        QCOMPARE(changed.size(), 4);
    }

    void untickingTheLastItemRemovesTheScope()
    {
        CountingStore settings(m_file);
        PackingChecklistStore store(settings);
        store.setComplete(true, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        store.setComplete(true, u"薄围巾"_qs, Category::Items, kyotoMay);
        store.setComplete(false, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        const QVariantMap stored = settings.value(key).toMap();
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
        QCOMPARE(settings.value(key).toMap().keys(), QStringList{u"kyoto:5"_qs});
        const int writes = settings.writes;
        store.resetProgress(kyotoApril); // nothing to reset: no write
        QCOMPARE(settings.writes, writes);
    }

    void ticksSurviveANewStore()
    {
        {
            SettingsStore settings(m_file);
            PackingChecklistStore store(settings);
            store.setComplete(true, u"舒适步行鞋"_qs, Category::Clothing, kyotoApril);
        }
        SettingsStore settings(m_file);
        PackingChecklistStore store(settings);
        QVERIFY(store.isComplete(u"舒适步行鞋"_qs, Category::Clothing, kyotoApril));
        QVERIFY(!store.hasProgress(kyotoMay));
    }

    void loadingKeepsGoodEntries_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("kept"); // scope keys that load
        const QVariant good = QStringList{u"clothing:长裤"_qs};
        QTest::newRow("a number among arrays")
            << QVariant(QVariantMap{{u"kyoto:4"_qs, good}, {u"tokyo:5"_qs, 3}, {u"osaka:1"_qs, good}})
            << QStringList{u"kyoto:4"_qs, u"osaka:1"_qs};
        QTest::newRow("a list holding a number")
            << QVariant(QVariantMap{{u"kyoto:4"_qs, QVariantList{u"clothing:长裤"_qs, 7}}, {u"osaka:1"_qs, good}})
            << QStringList{u"osaka:1"_qs};
        QTest::newRow("a list of texts as variants")
            << QVariant(QVariantMap{{u"kyoto:4"_qs, QVariantList{u"clothing:长裤"_qs, u"clothing:长裤"_qs}}})
            << QStringList{u"kyoto:4"_qs};
        QTest::newRow("a map inside") << QVariant(QVariantMap{{u"kyoto:4"_qs, QVariantMap{{u"a"_qs, 1}}}})
                                      << QStringList{};
        QTest::newRow("a text") << QVariant(u"kyoto:4"_qs) << QStringList{};
        QTest::newRow("a number") << QVariant(12) << QStringList{};
        QTest::newRow("a list") << QVariant(QStringList{u"clothing:长裤"_qs}) << QStringList{};
        QTest::newRow("bytes") << QVariant(QByteArray("\xff\x00garbage", 9)) << QStringList{};
    }
    void loadingKeepsGoodEntries()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, kept);
        {
            SettingsStore settings(m_file);
            settings.setValue(key, stored);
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
        expected.sort();
        QCOMPARE(settings.value(key).toMap().keys(), expected);
    }
};

QTEST_GUILESS_MAIN(PackingChecklistTest)
#include "tst_packingchecklist.moc"
