#include "shell/kelvorootmodel.h"
#include "testcity.h"
#include "catalog/destinationpreferences.h"
#include "catalog/kelvocatalog.h"
#include "platform/keyvaluestore.h"
#include "blockedfolder.h"

#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
KelvoCity city(const QString &id, const QString &name)
{
    KelvoCity c = testCity(id, 35, 135, name);
    c.native = name;
    return c;
}
} // namespace

class RootModelTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    KelvoCatalog m_catalog;

private slots:
    void init()
    {
        QFile::remove(m_dir.filePath(u"kelvo.json"_qs));
        m_catalog.setCities({city(u"kyoto"_qs, u"京都"_qs), city(u"uji"_qs, u"宇治"_qs)});
    }

    void firstStartTakesFirstCatalogCity()
    {
        SettingsStore store(m_dir.filePath(u"kelvo.json"_qs));
        KelvoRootModel model(m_catalog, store, 4);
        QCOMPARE(model.city().id, u"kyoto"_qs);
        QCOMPARE(model.selection(), 0);
        QCOMPARE(model.month(), 4);
        QVERIFY(!model.showCityPicker());
        QVERIFY(!model.showAbout());
    }

    void choosingKeepsSectionAndMonthAndIsRemembered()
    {
        SettingsStore store(m_dir.filePath(u"kelvo.json"_qs));
        KelvoRootModel model(m_catalog, store, 4);
        model.setSelection(2);
        model.setMonth(7);
        QSignalSpy changed(&model, &KelvoRootModel::cityChanged);
        const KelvoCity oslo = city(u"geo-3143244"_qs, u"奥斯陆"_qs);
        model.chooseCity(oslo);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.city(), oslo);
        QCOMPARE(model.selection(), 2);
        QCOMPARE(model.month(), 7);

        SettingsStore reopened(m_dir.filePath(u"kelvo.json"_qs));
        KelvoRootModel next(m_catalog, reopened, 1);
        QCOMPARE(next.city(), oslo);
    }

    // The destination changes only when it is saved; otherwise the window says so.
    void unsavedCityDoesNotBecomeTheDestination()
    {
        const QString folder = m_dir.filePath(u"blocked"_qs);
        QVERIFY(QDir().mkpath(folder));
        SettingsStore store(folder + u"/kelvo.json"_qs);
        KelvoRootModel model(m_catalog, store, 4);
        QSignalSpy changed(&model, &KelvoRootModel::cityChanged);
        const KelvoCity oslo = city(u"geo-3143244"_qs, u"奥斯陆"_qs);
        {
            BlockedFolder blocked(folder);
            model.chooseCity(oslo);
        }
        QCOMPARE(model.city().id, u"kyoto"_qs);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(model.saveFailure(), u"设置无法保存，更改未生效。"_qs);
        SettingsStore reopened(folder + u"/kelvo.json"_qs);
        QCOMPARE(KelvoRootModel(m_catalog, reopened, 4).city().id, u"kyoto"_qs);

        model.chooseCity(oslo);
        QCOMPARE(model.city(), oslo);
        QVERIFY(model.saveFailure().isEmpty());
    }

    // While another kelvo holds the settings lock, the change is made and
    // waits; it shows as not saved only once it waited a few seconds, and no
    // longer once it is written.
    void changeWaitingForAnotherKelvo()
    {
        const QString file = m_dir.filePath(u"kelvo.json"_qs);
        SettingsStore store(file);
        KelvoRootModel model(m_catalog, store, 4);
        QLockFile other(file + u".lock"_qs);
        QVERIFY(other.tryLock(0));
        const KelvoCity oslo = city(u"geo-3143244"_qs, u"奥斯陆"_qs);
        model.chooseCity(oslo);
        QCOMPARE(model.city(), oslo);
        QVERIFY(model.saveFailure().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(model.saveFailure(), KeyValueStore::writeFailedMessage(), 6000);
        other.unlock();
        QTRY_VERIFY(model.saveFailure().isEmpty());
        SettingsStore reopened(file);
        QCOMPARE(KelvoRootModel(m_catalog, reopened, 4).city(), oslo);
    }

    // A damaged settings file is told once, as a line that does not block the
    // window: when found at start, and when found again by a later change; an
    // empty one with its own line.
    void damagedSettingsFileIsToldOnce()
    {
        const QString file = m_dir.filePath(u"kelvo.json"_qs);
        const auto damage = [&](const QByteArray &bytes) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        damage(R"({"kelvo.lastDestination.v1": {"id": )");
        SettingsStore store(file);
        KelvoRootModel model(m_catalog, store, 4);
        QCOMPARE(model.saveFailure(), KeyValueStore::damagedFileMessage());
        QCOMPARE(model.city().id, u"kyoto"_qs);
        KelvoRootModel otherWindow(m_catalog, store, 4);
        QVERIFY(otherWindow.saveFailure().isEmpty());
        model.dismissSaveFailure();

        damage(R"({"kelvo.lastDestination.v1": )");
        model.chooseCity(city(u"uji"_qs, u"宇治"_qs));
        QCOMPARE(model.city().id, u"uji"_qs);
        QCOMPARE(model.saveFailure(), KeyValueStore::damagedFileMessage());
        QVERIFY(otherWindow.saveFailure().isEmpty());
        model.dismissSaveFailure();
        QVERIFY(SettingsStore(file).value(u"kelvo.lastDestination.v1"_qs).isObject());

        damage("");
        model.chooseCity(city(u"kyoto"_qs, u"京都"_qs));
        QCOMPARE(model.saveFailure(), KeyValueStore::emptyFileMessage());
        QVERIFY(otherWindow.saveFailure().isEmpty());
        QVERIFY(SettingsStore(file).value(u"kelvo.lastDestination.v1"_qs).isObject());
    }

    void deselectedShowsExploreTitle()
    {
        SettingsStore store(m_dir.filePath(u"kelvo.json"_qs));
        KelvoRootModel model(m_catalog, store, 1);
        model.setSelection(1);
        QCOMPARE(model.detailTitle(), u"圣地巡礼"_qs);
        model.setSelection(-1);
        QCOMPARE(model.selection(), -1);
        QCOMPARE(model.detailTitle(), u"城市探索"_qs);
    }

    void emptyCatalogWithNothingStoredHasNoCity()
    {
        SettingsStore store(m_dir.filePath(u"kelvo.json"_qs));
        KelvoRootModel model(KelvoCatalog{}, store, 1);
        QVERIFY(!model.hasCity());
    }

    void emptyCatalogStillRestoresSearchedCity()
    {
        SettingsStore store(m_dir.filePath(u"kelvo.json"_qs));
        DestinationPreferences(store).save(city(u"geo-5"_qs, u"某地"_qs));
        KelvoRootModel model(KelvoCatalog{}, store, 1);
        QVERIFY(model.hasCity());
        QCOMPARE(model.city().id, u"geo-5"_qs);
    }
};

QTEST_GUILESS_MAIN(RootModelTest)
#include "tst_rootmodel.moc"
