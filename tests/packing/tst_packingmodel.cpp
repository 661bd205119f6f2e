#include "testsupport.h"
#include "testcity.h"
#include "packing/packingmodel.h"
#include "kelvodata.h"
#include "fakeweb.h"
#include "platform/keyvaluestore.h"
#include "samplereply.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {


KelvoCity city(const QString &id, const QString &name)
{
    return testCity(id, 35.6895, 139.6917, name);
}

const QString archivePath = QStringLiteral("/v1/archive");

QVariant cell(const PackingChecklistModel &list, int row, PackingChecklistModel::Role role)
{
    return list.data(list.index(row), role);
}

} // namespace

class PackingModelTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;
    ManualClock m_clock;

    KelvoData::Dependencies deps(const FakeWeb &web) { return fakeDependencies(web, m_clock); }
    QString freshFile() { return m_dir.filePath(QString::number(++m_files) + u".json"_qs); }

    // A packing page with its data service and its own settings file.
    struct Page {
        Page(KelvoData::Dependencies deps, const QString &settingsFile)
            : data(std::move(deps)), settings(settingsFile), store(settings), model(data, store, settings)
        {
        }
        KelvoData data;
        SettingsStore settings;
        PackingChecklistStore store;
        PackingModel model;
    };

private slots:
    void searchedCityShowsGenericThenArchiveAdvice()
    {
        FakeWeb web;
        FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json"));
        reply.delayMs = 100;
        web.on(archivePath, reply);
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(city(u"geo-1850147"_qs, u"东京都"_qs));

        // At once: generic advice, no temperatures, the source as plain text.
        QCOMPARE(model.headline(), u"东京都 · 4 月"_qs);
        QCOMPARE(model.source(), u"通用建议 · 正在等待当地气候资料"_qs);
        QVERIFY(model.sourceUrl().isEmpty());
        QVERIFY(!model.hasTemperatures());
        QVERIFY(model.rainText().isEmpty());
        QCOMPARE(model.total(), 4);
        QCOMPARE(model.progressText(), u"已准备 0 / 4 项"_qs);
        QVERIFY(!model.isLive());

        // Then the archive's climate (April of the generated body: 10° / 19°C, 151 mm).
        QTRY_VERIFY_WITH_TIMEOUT(model.isLive(), 10000);
        QCOMPARE(model.source(), u"Open-Meteo · ERA5 · 2015–2024 年同月平均"_qs);
        QCOMPARE(model.sourceUrl().path(), u"/en/docs/historical-weather-api"_qs);
        QCOMPARE(model.temperatureText(), u"10° / 19°C"_qs);
        QCOMPARE(model.rainText(), u"月均降水量 151 mm"_qs);
        QCOMPARE(cell(*model.clothing(), 0, PackingChecklistModel::NameRole).toString(), u"可叠穿的外套"_qs);
        const int lastItem = model.items()->rowCount() - 1;
        QCOMPARE(cell(*model.items(), lastItem, PackingChecklistModel::NameRole).toString(), u"轻便防水袋"_qs);
        QCOMPARE(web.count(archivePath), 1);
    }

    void lateAnswerForAnotherScopeIsDropped()
    {
        FakeWeb web;
        const QByteArray body = sampleReply(u"archive/tokyo-2015-2024.json");
        // The first city answers late, the second at once.
        web.on(archivePath, [body](const FakeWeb::Request &r) {
            FakeWeb::Reply reply = FakeWeb::Reply::json(body);
            if (r.query.queryItemValue(u"latitude"_qs) == u"10.0")
                reply.delayMs = 600;
            return reply;
        });
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        KelvoCity slow = city(u"geo-1"_qs, u"慢城"_qs);
        slow.lat = 10;
        model.setCity(slow);
        QTRY_COMPARE(web.count(archivePath), 1);

        // Another month of the same city: packaged advice for it at once.
        model.setMonth(5);
        QCOMPARE(model.headline(), u"慢城 · 5 月"_qs);
        QVERIFY(!model.isLive());
        // Then another city, answered first.
        const KelvoCity fast = city(u"geo-2"_qs, u"快城"_qs);
        model.setCity(fast);
        QTRY_VERIFY_WITH_TIMEOUT(model.isLive(), 10000);
        QCOMPARE(model.temperatureText(), u"15° / 24°C"_qs); // May of the body
        QSignalSpy advice(&model, &PackingModel::adviceChanged);
        // The slow city's answer comes in and changes nothing on the page.
        QTRY_COMPARE_WITH_TIMEOUT(web.count(archivePath), 2, 5000);
        QTest::qWait(900);
        QCOMPARE(advice.size(), 0);
        QCOMPARE(model.city().id, u"geo-2"_qs);
        QCOMPARE(model.headline(), u"快城 · 5 月"_qs);
        QVERIFY(model.isLive());
    }

    void ticksFollowTheScope()
    {
        FakeWeb web;
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        PackingChecklistStore &store = page.store;
        model.setMonth(4);
        model.setCity(city(u"kyoto"_qs, u"京都"_qs));
        QSignalSpy changed(&model, &PackingModel::checklistChanged);
        model.setChecked(u"clothing"_qs, u"舒适步行鞋"_qs, true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.done(), 1);
        QVERIFY(model.hasProgress());
        QVERIFY(store.isComplete(u"舒适步行鞋"_qs, PackingChecklistCategory::Clothing, {u"kyoto"_qs, 4}));
        model.setChecked(u"unknown"_qs, u"舒适步行鞋"_qs, true); // not a category: ignored
        QCOMPARE(changed.size(), 1);

        // A tick of an item the advice no longer lists keeps the reset button on.
        store.setComplete(true, u"已不在清单里"_qs, PackingChecklistCategory::Items, {u"kyoto"_qs, 5});
        model.setMonth(5);
        QCOMPARE(model.done(), 0);
        QVERIFY(model.hasProgress());
        model.resetProgress();
        QVERIFY(!model.hasProgress());
        model.setMonth(4);
        QCOMPARE(model.done(), 1);
        QCOMPARE(web.requests().size(), 0); // kyoto never asks the archive
    }

    // A tick that cannot be saved does not show as ticked, and the page says so.
    void unsavedTickChangesNothingAndSaysSo()
    {
        FakeWeb web;
        QFile blocker(m_dir.filePath(u"blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        Page page(deps(web), blocker.fileName() + u"/kelvo.json"_qs);
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(city(u"kyoto"_qs, u"京都"_qs));
        QSignalSpy failure(&model, &PackingModel::saveFailureChanged);
        model.setChecked(u"clothing"_qs, u"舒适步行鞋"_qs, true);
        QCOMPARE(model.done(), 0);
        QCOMPARE(cell(*model.clothing(), 0, PackingChecklistModel::CheckedRole).toBool(), false);
        QCOMPARE(model.saveFailure(), u"设置无法保存，更改未生效。"_qs);
        model.setChecked(u"clothing"_qs, u"舒适步行鞋"_qs, true);
        QCOMPARE(failure.size(), 1); // the line stays, once
        model.dismissSaveFailure();
        QVERIFY(model.saveFailure().isEmpty());
    }

    // Delegates and their focus survive a tick: only the ticked row reports a
    // change; another month is another list.
    void tickChangesOnlyItsRow()
    {
        FakeWeb web;
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(city(u"kyoto"_qs, u"京都"_qs));
        PackingChecklistModel &clothing = *model.clothing();
        QVERIFY(clothing.rowCount() >= 2);
        const QString second = cell(clothing, 1, PackingChecklistModel::NameRole).toString();
        QSignalSpy changed(&clothing, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&clothing, &QAbstractItemModel::modelReset);
        QSignalSpy otherListChanged(model.items(), &QAbstractItemModel::dataChanged);
        QSignalSpy otherListReset(model.items(), &QAbstractItemModel::modelReset);
        auto onlyRowChanged = [&](int row) {
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed[0][0].toModelIndex().row(), row);
            QCOMPARE(changed[0][1].toModelIndex().row(), row);
            QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{PackingChecklistModel::CheckedRole});
            changed.clear();
        };

        model.setChecked(u"clothing"_qs, second, true);
        onlyRowChanged(1);
        QCOMPARE(cell(clothing, 1, PackingChecklistModel::CheckedRole).toBool(), true);
        QCOMPARE(cell(clothing, 0, PackingChecklistModel::CheckedRole).toBool(), false);

        // A reset of the month's progress unticks the rows in place.
        model.resetProgress();
        onlyRowChanged(1);
        QCOMPARE(cell(clothing, 1, PackingChecklistModel::CheckedRole).toBool(), false);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(otherListChanged.size(), 0);
        QCOMPARE(otherListReset.size(), 0);

        model.setMonth(5);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(otherListReset.size(), 1);
    }

    void emptyAdviceShowsZeroOfZero()
    {
        FakeWeb web;
        KelvoData::Dependencies d = deps(web);
        KelvoCatalog bare = KelvoCatalog::shared();
        for (auto &band : bare.packingByBand)
            band = {};
        d.catalog = &bare;
        Page page(d, freshFile());
        PackingModel &model = page.model;
        model.setCity(city(u"kyoto"_qs, u"京都"_qs));
        QCOMPARE(model.total(), 0);
        QCOMPARE(model.progressText(), u"已准备 0 / 0 项"_qs);
        QVERIFY(model.hasTemperatures());
    }
};

QTEST_MAIN(PackingModelTest)
#include "tst_packingmodel.moc"
