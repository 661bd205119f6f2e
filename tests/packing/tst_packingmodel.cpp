/*
 * Runs the packing page's model against a fake web and a manual clock and checks what the page
 * would show: advice texts, checklist rows, trip dates and failure notices. A test usually builds
 * a FakeWeb, then a Page on its own settings file, and then sets the month, the city and perhaps a
 * trip. The model answers those calls at once from generic or packaged advice, and replies from
 * the web come later through the event loop, so they are awaited with the QTRY macros. A canned
 * reply has to be registered before the call that sends its request. The tests share one temporary
 * directory, one file counter and one clock.
 */
#include "testsupport.h"
#include "testcity.h"
#include "packing/packingmodel.h"
#include "packing/packingadvice.h"
#include "kelvodata.h"
#include "fakeweb.h"
#include "platform/keyvaluestore.h"
#include "samplereply.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Coordinates are the same for each city made here; only id and name differ. A test that must tell
// two cities apart by their requests has to change the position itself.
KelvoCity city(const QString &id, const QString &name)
{
    return testCity(id, 35.6895, 139.6917, name);
}

// These paths serve both to register replies and to count requests, so a test can also prove that
// nothing was asked.
const QString archivePath = QStringLiteral("/v1/archive");
const QString forecastPath = QStringLiteral("/v1/forecast");

// The forecast of the manual clock's day (2027-01-15) and the 15 after it.
FakeWeb::Reply forecastReply(int delayMs = 0)
{
    // With a delay the reply stays out long enough for a test to check the waiting state first.
    FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"forecast/kyoto-2027-01-15.json"));
    reply.delayMs = delayMs;
    return reply;
}

// Reads through the model's data() with a role, as a view does, so the tests check what a delegate
// would receive.
QVariant cell(const PackingChecklistModel &list, int row, PackingChecklistModel::Role role)
{
    return list.data(list.index(row), role);
}

bool listed(const PackingChecklistModel &list, const QString &name)
{
    for (int row = 0; row < list.rowCount(); ++row)
        if (cell(list, row, PackingChecklistModel::NameRole).toString() == name)
            return true;
    return false;
}

// False means either unticked or not in the list at all. A test that wants "present but unticked"
// must also call listed().
bool ticked(const PackingChecklistModel &list, const QString &name)
{
    for (int row = 0; row < list.rowCount(); ++row)
        if (cell(list, row, PackingChecklistModel::NameRole).toString() == name)
            return cell(list, row, PackingChecklistModel::CheckedRole).toBool();
    return false;
}

} // namespace

// One object runs all the test slots, so its members carry over from one test to the next, and
// state that must start clean is built inside the slot.
class PackingModelTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Incremented before use, so the files are 1.json, 2.json and so on, and no test reads
    // settings saved by another.
    int m_files = 0;
    // No test moves this clock, so the fixed January 2027 dates below keep their distance from
    // "today".
    ManualClock m_clock;

    // The web is taken by reference, and replies registered after the page exists still take
    // effect. Declare the FakeWeb before the Page, so that it is destroyed after it.
    KelvoData::Dependencies deps(const FakeWeb &web) { return fakeDependencies(web, m_clock); }
    QString freshFile() { return m_dir.filePath(QString::number(++m_files) + u".json"_qs); }

    // A packing page with its data service and its own settings file.
    struct Page {
        Page(KelvoData::Dependencies deps, const QString &settingsFile)
            : data(std::move(deps)), settings(settingsFile), store(settings), model(data, store, settings)
        {
        }
        // The order of these four matters: members are built in the order they are declared, and
        // the store and the model are given the ones above them. Destruction runs the other way,
        // so the model goes first.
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
        // Without this pause the archive could answer before the generic advice has been checked.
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
        // The row is taken from the end of the list, so the check does not depend on how many
        // items come before it.
        const int lastItem = model.items()->rowCount() - 1;
        QCOMPARE(cell(*model.items(), lastItem, PackingChecklistModel::NameRole).toString(), u"轻便防水袋"_qs);
        // One request supplies both the temperatures and the rain.
        QCOMPARE(web.count(archivePath), 1);
    }

    void lateAnswerForAnotherScopeIsDropped()
    {
        FakeWeb web;
        const QByteArray body = sampleReply(u"archive/tokyo-2015-2024.json");
        // The first city answers late, the second at once.
        web.on(archivePath, [body](const FakeWeb::Request &r) {
            FakeWeb::Reply reply = FakeWeb::Reply::json(body);
            // Latitude is the only thing that tells the two requests apart. The comparison is by
            // text, so 10 has to appear in the query as "10.0".
            if (r.query.queryItemValue(u"latitude"_qs) == u"10.0")
                reply.delayMs = 600;
            return reply;
        });
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        KelvoCity slow = city(u"geo-1"_qs, u"慢城"_qs);
        // Selects the 600 ms branch of the handler above; the other city keeps 35.6895 and is
        // answered without delay.
        slow.lat = 10;
        model.setCity(slow);
        // The slow request must be on its way before the scope changes, otherwise there would be
        // no late answer to drop.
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
        // Created only after the second city's advice has arrived, so a signal counted here can
        // only come from something later.
        QSignalSpy advice(&model, &PackingModel::adviceChanged);
        // The slow city's answer comes in and changes nothing on the page.
        QTRY_COMPARE_WITH_TIMEOUT(web.count(archivePath), 2, 5000);
        // That nothing happens cannot be polled for, so the test waits a fixed time, longer than
        // the 600 ms delay, before it looks at the count.
        QTest::qWait(900);
        QCOMPARE(advice.size(), 0);
        QCOMPARE(model.city().id, u"geo-2"_qs);
        QCOMPARE(model.headline(), u"快城 · 5 月"_qs);
        QVERIFY(model.isLive());
    }

    // A scope is a city and a month. Ticks are stored under it, so changing the month shows other
    // ticks without losing the earlier ones.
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
        // done() counts ticks of listed items only, while hasProgress() also sees stored ticks
        // whose item is gone. Here that gives 0 done but progress to reset.
        QCOMPARE(model.done(), 0);
        QVERIFY(model.hasProgress());
        model.resetProgress();
        QVERIFY(!model.hasProgress());
        model.setMonth(4);
        // The reset cleared May only; the April tick made at the start is still counted.
        QCOMPARE(model.done(), 1);
        QCOMPARE(web.requests().size(), 0); // kyoto never asks the archive
    }

    // A tick that cannot be saved does not show as ticked, and the page says so.
    void unsavedTickChangesNothingAndSaysSo()
    {
        FakeWeb web;
        QFile blocker(m_dir.filePath(u"blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // The path uses an ordinary file as if it were a directory, so the settings file cannot be
        // created and saving fails.
        Page page(deps(web), blocker.fileName() + u"/kelvo.json"_qs);
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(city(u"kyoto"_qs, u"京都"_qs));
        QSignalSpy failure(&model, &PackingModel::saveFailureChanged);
        model.setChecked(u"clothing"_qs, u"舒适步行鞋"_qs, true);
        QCOMPARE(model.done(), 0);
        QCOMPARE(cell(*model.clothing(), 0, PackingChecklistModel::CheckedRole).toBool(), false);
        QCOMPARE(model.saveFailure(), u"设置无法保存，更改未生效。"_qs);
        // The second failure brings the same text, so saveFailureChanged is not emitted again and
        // the spy stays at one.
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
        // The second row is the one ticked, so that a change wrongly reported from the first row,
        // or for the whole list, would be noticed.
        QVERIFY(clothing.rowCount() >= 2);
        const QString second = cell(clothing, 1, PackingChecklistModel::NameRole).toString();
        QSignalSpy changed(&clothing, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&clothing, &QAbstractItemModel::modelReset);
        QSignalSpy otherListChanged(model.items(), &QAbstractItemModel::dataChanged);
        QSignalSpy otherListReset(model.items(), &QAbstractItemModel::modelReset);
        // The arguments of dataChanged are the first index, the last index and the roles. The spy
        // is cleared at the end so the next call counts from zero. A failed QCOMPARE leaves only
        // the lambda: the test is marked as failed but runs on.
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
        // Each list is reset exactly once by the change of month, counted from before the first
        // tick.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(otherListReset.size(), 1);
    }

    void emptyAdviceShowsZeroOfZero()
    {
        FakeWeb web;
        KelvoData::Dependencies d = deps(web);
        // A copy, so emptying its bands leaves the shared catalog as it is for the other tests.
        // The page gets a pointer to it, which is why it is declared before the page.
        KelvoCatalog bare = KelvoCatalog::shared();
        for (auto &band : bare.packingByBand)
            band = {};
        d.catalog = &bare;
        Page page(d, freshFile());
        PackingModel &model = page.model;
        model.setCity(city(u"kyoto"_qs, u"京都"_qs));
        QCOMPARE(model.total(), 0);
        QCOMPARE(model.progressText(), u"已准备 0 / 0 项"_qs);
        // Temperatures come from the city's climate and not from the packing bands, so they remain
        // when there is nothing to pack.
        QVERIFY(model.hasTemperatures());
    }

    // Within reach the forecast decides; the user's ticks stay, and the item it
    // adds comes unticked.
    void forecastReplacesTheNormalsAndTicksStay()
    {
        FakeWeb web;
        // The 200 ms leave time to check the normals and to make two ticks before the forecast
        // replaces the advice.
        web.on(forecastPath, forecastReply(200));
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(catalogCity(u"kyoto"_qs));
        QVERIFY(!model.showsForecast());
        QVERIFY(model.setTrip(u"2027-01-20"_qs, u"2027-01-24"_qs));

        // At once: the normals of the trip's month, the forecast on its way.
        QCOMPARE(model.scope(), (PackingChecklistScope{u"kyoto"_qs, 1}));
        QCOMPARE(model.headline(), u"京都 · 1 月 20–24 日"_qs);
        QCOMPARE(model.basisText(), u"按 1 月常年气候（1991–2020）"_qs);
        QVERIFY(model.showsForecast());
        QCOMPARE(model.forecastNotice(), u"正在获取天气预报…"_qs);
        QVERIFY(model.forecastDays().isEmpty());
        model.setChecked(u"clothing"_qs, u"保暖外套"_qs, true);
        model.setChecked(u"items"_qs, u"折叠伞"_qs, true);
        QVERIFY(!listed(*model.items(), u"雨具"_qs));
        // Rows that stay keep their delegates: the new item is inserted, nothing reset.
        QSignalSpy reset(model.items(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model.items(), &QAbstractItemModel::rowsInserted);

        QTRY_COMPARE(model.basisText(), u"按 1 月 20–24 日天气预报"_qs);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 1);
        // The range covers the whole trip: the low of -1° belongs to a later day, as the first
        // day's own low is 2°.
        QCOMPARE(model.temperatureText(), u"-1° / 12°C"_qs);
        QCOMPARE(model.temperatureCaption(), u"行程期间最低 / 最高气温"_qs);
        QCOMPARE(model.source(), u"天气数据 Open-Meteo.com"_qs);
        QVERIFY(model.forecastNotice().isEmpty());
        QVERIFY(ticked(*model.clothing(), u"保暖外套"_qs));
        QVERIFY(ticked(*model.items(), u"折叠伞"_qs));
        QVERIFY(listed(*model.items(), u"雨具"_qs));
        QVERIFY(!ticked(*model.items(), u"雨具"_qs));
        QCOMPARE(model.done(), 2);

        const QVariantList days = model.forecastDays();
        // Both ends count: the 20th to the 24th makes five days.
        QCOMPARE(days.size(), 5);
        const QVariantMap first = days.first().toMap();
        QCOMPARE(first.value(u"date"_qs).toString(), u"1 月 20 日"_qs);
        QCOMPARE(first.value(u"weekday"_qs).toString(), u"周三"_qs);
        QCOMPARE(first.value(u"sky"_qs).toString(), u"多云"_qs);
        QCOMPARE(first.value(u"temperatures"_qs).toString(), u"2° / 12°C"_qs);
        QCOMPARE(first.value(u"rain"_qs).toString(), u"降水 0.0 mm"_qs);
        QCOMPARE(first.value(u"chance"_qs).toString(), u"降水概率 0%"_qs);
        QCOMPARE(web.count(forecastPath), 1);
    }

    // Days the forecast does not reach say so; the rest of a long trip is one tile.
    void daysBeyondTheForecast()
    {
        FakeWeb web;
        web.on(forecastPath, forecastReply());
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setCity(catalogCity(u"kyoto"_qs));
        QVERIFY(model.setTrip(u"2027-01-27"_qs, u"2027-02-20"_qs));
        QTRY_VERIFY(!model.forecastDays().isEmpty());
        const QVariantList days = model.forecastDays();
        QStringList shown;
        for (const QVariant &day : days)
            shown.append(day.toMap().value(u"date"_qs).toString() + u' '
                         + day.toMap().value(u"temperatures"_qs).toString());
        // Counting from 15 January, the sixteen days end on the 30th. The 29th and 30th lie inside
        // them and keep a tile each although they have no values; the days from the 31st to the
        // return share the last tile.
        QCOMPARE(shown, (QStringList{u"1 月 27 日 0° / 8°C"_qs, u"1 月 28 日 2° / 11°C"_qs,
                                     u"1 月 29 日 暂无预报"_qs, u"1 月 30 日 暂无预报"_qs,
                                     u"1 月 31 日–2 月 20 日 暂无预报"_qs}));
        QCOMPARE(model.basisText(), u"按 1 月 27–28 日天气预报、1 月和 2 月常年气候（1991–2020）"_qs);
    }

    void forecastOfflineUsesTheNormalsUntilRetried()
    {
        FakeWeb web;
        // The connection is reset in the middle of the body, which the model reports as being
        // offline.
        web.on(forecastPath, FakeWeb::Reply::cutOff(sampleReply(u"forecast/kyoto-2027-01-15.json"),
                                                    FakeWeb::Reply::Cut::Reset, 10));
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setCity(catalogCity(u"kyoto"_qs));
        QVERIFY(model.setTrip(u"2027-01-20"_qs, u"2027-01-24"_qs));
        QTRY_COMPARE(model.forecastNotice(), u"未联网，已按常年气候"_qs);
        QVERIFY(model.forecastFailed());
        QCOMPARE(model.basisText(), u"按 1 月常年气候（1991–2020）"_qs);
        // These are the January normals, the same 1° / 9°C that open the year's text for this
        // city.
        QCOMPARE(model.temperatureText(), u"1° / 9°C"_qs);
        QVERIFY(model.forecastDays().isEmpty());

        // Replaces the earlier reply for this path while the page is alive. The request count goes
        // on, so the retry makes it 2.
        web.on(forecastPath, forecastReply());
        model.retry();
        QTRY_COMPARE(model.basisText(), u"按 1 月 20–24 日天气预报"_qs);
        QVERIFY(!model.forecastFailed());
        QCOMPARE(web.count(forecastPath), 2);
    }

    void serviceReasonIsTold()
    {
        FakeWeb web;
        // The status is an error but the body is still read: its reason appears inside the notice,
        // and the normals are used.
        web.on(forecastPath, FakeWeb::Reply::json(sampleReply(u"forecast/rate-limited.json"), 429));
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setCity(catalogCity(u"kyoto"_qs));
        QVERIFY(model.setTrip(u"2027-01-20"_qs, u"2027-01-24"_qs));
        QTRY_COMPARE(model.forecastNotice(),
                     u"天气预报未取得（Daily API request limit exceeded. Please try again tomorrow.），已按常年气候"_qs);
    }

    // Without dates, or with dates further out or past, the forecast is never asked.
    void datesOutOfReachAskNothing_data()
    {
        // An empty departure stands for "no trip" and takes the branch with the month's own
        // advice.
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("returnDate");
        QTest::addColumn<bool>("past");
        QTest::addColumn<QString>("basis");
        QTest::newRow("no dates") << QString() << QString() << false << QString();
        // 28 April is 103 days after the clock's day, far beyond the 15 the forecast reaches. The
        // trip crosses a month's end, so the basis names both months.
        QTest::newRow("in three months") << u"2027-04-28"_qs << u"2027-05-03"_qs << false
                                         << u"按 4 月和 5 月常年气候（1991–2020）"_qs;
        QTest::newRow("past") << u"2027-01-05"_qs << u"2027-01-10"_qs << true << u"按 1 月常年气候（1991–2020）"_qs;
    }
    void datesOutOfReachAskNothing()
    {
        QFETCH(QString, departure);
        QFETCH(QString, returnDate);
        QFETCH(bool, past);
        QFETCH(QString, basis);
        FakeWeb web;
        web.on(forecastPath, forecastReply());
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(catalogCity(u"kyoto"_qs));
        if (departure.isEmpty()) {
            QCOMPARE(model.packing(), PackingAdvice::localPacking(model.city(), 4));
            QCOMPARE(model.headline(), u"京都 · 4 月"_qs);
        } else {
            QVERIFY(model.setTrip(departure, returnDate));
        }
        QCOMPARE(model.tripPast(), past);
        QVERIFY(!model.showsForecast());
        QVERIFY(model.forecastNotice().isEmpty());
        QCOMPARE(model.basisText(), basis);
        // Gives a request sent by mistake time to reach the fake web; a count taken at once could
        // be zero too early.
        QTest::qWait(100);
        QCOMPARE(web.count(forecastPath), 0);
        // Also called in the row without a trip, where it must change nothing. In each row the
        // scope ends at the month chosen first, April.
        model.clearTrip();
        QVERIFY(!model.hasTrip());
        QVERIFY(model.basisText().isEmpty());
        QCOMPARE(model.scope(), (PackingChecklistScope{u"kyoto"_qs, 4}));
    }

    // Kept per city under a key of its own, read by the next launch; a value
    // of another shape is no trip.
    void tripDatesKeptPerCity()
    {
        FakeWeb web;
        const QString file = freshFile();
        {
            // The inner block destroys the first page before the second opens the same file, so
            // the dates can only come from what was saved.
            Page page(deps(web), file);
            PackingModel &model = page.model;
            model.setCity(catalogCity(u"kyoto"_qs));
            QCOMPARE(model.tripProblem(u"2027-01-20"_qs, u"2027-01-10"_qs), u"返回日期不能早于出发日期"_qs);
            // Dates in the wrong order are refused as a whole: setTrip() returns false and no trip
            // is kept.
            QVERIFY(!model.setTrip(u"2027-01-20"_qs, u"2027-01-10"_qs));
            QVERIFY(!model.hasTrip());
            QVERIFY(model.setTrip(u"2027-05-03"_qs, u"2027-05-06"_qs));
            QCOMPARE(page.settings.value(u"packing.tripDates.v1:kyoto"_qs).toObject(),
                     (QJsonObject{{u"departure"_qs, u"2027-05-03"_qs}, {u"return"_qs, u"2027-05-06"_qs}}));
            // A number where text is expected, and no return date. It is planted for the second
            // page to read as no trip.
            page.settings.setValue(u"packing.tripDates.v1:tokyo"_qs, QJsonObject{{u"departure"_qs, 5}});
        }
        Page again(deps(web), file);
        PackingModel &model = again.model;
        model.setMonth(8);
        model.setCity(catalogCity(u"kyoto"_qs));
        QVERIFY(model.hasTrip());
        QCOMPARE(model.tripMonth(), 5);
        QCOMPARE(model.departureText(), u"2027-05-03"_qs);
        // Kyoto's saved trip wins over the chosen August, while Tokyo, without a usable trip,
        // falls back to month 8.
        QCOMPARE(model.scope(), (PackingChecklistScope{u"kyoto"_qs, 5}));
        model.setCity(catalogCity(u"tokyo"_qs));
        QVERIFY(!model.hasTrip());
        QCOMPARE(model.scope(), (PackingChecklistScope{u"tokyo"_qs, 8}));
        model.setCity(catalogCity(u"kyoto"_qs));
        model.clearTrip();
        // Clearing removes the key itself and does not leave an empty object behind.
        QVERIFY(again.settings.value(u"packing.tripDates.v1:kyoto"_qs).isUndefined());
    }

    void unsavedDatesChangeNothingAndSaySo()
    {
        FakeWeb web;
        QFile blocker(m_dir.filePath(u"dates-blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        Page page(deps(web), blocker.fileName() + u"/kelvo.json"_qs);
        PackingModel &model = page.model;
        model.setCity(catalogCity(u"kyoto"_qs));
        // A trip that cannot be saved is not held in memory either, so the page never shows dates
        // that the next launch would not have.
        QVERIFY(!model.setTrip(u"2027-01-20"_qs, u"2027-01-24"_qs));
        QVERIFY(!model.hasTrip());
        QCOMPARE(model.saveFailure(), u"设置无法保存，更改未生效。"_qs);
    }

    // The city's year for the chart, with the chosen month or the trip's marked.
    void yearOfTheCity()
    {
        FakeWeb web;
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(catalogCity(u"kyoto"_qs));
        // Collects the numbers of the highlighted months in chart order, so the comparison also
        // checks their order.
        auto marked = [&model] {
            QList<int> months;
            for (const QVariant &bar : model.yearMonths())
                if (bar.toMap().value(u"highlighted"_qs).toBool())
                    months.append(bar.toMap().value(u"month"_qs).toInt());
            return months;
        };
        QCOMPARE(model.yearMonths().size(), 12);
        QCOMPARE(marked(), QList<int>{4});
        QVERIFY(model.yearText().startsWith(u"1 月 1° / 9°C，降水 53 mm；2 月 1° / 10°C，降水 65 mm；3 月"_qs));
        QVERIFY(model.yearText().endsWith(u"12 月 3° / 12°C，降水 57 mm"_qs));
        QVERIFY(model.setTrip(u"2027-04-28"_qs, u"2027-05-03"_qs));
        // The trip runs from 28 April to 3 May, so both months it touches are marked.
        QCOMPARE(marked(), (QList<int>{4, 5}));
        // This city has no packaged climate and no archive reply is registered, so there is no
        // year to draw and the chart and its text are both empty.
        model.setCity(testCity(u"geo-1"_qs));
        QVERIFY(model.yearMonths().isEmpty());
        QVERIFY(model.yearText().isEmpty());
    }

    // A city without packaged climate whose climate could not be had says so,
    // and the retry asks again at once.
    void failedClimateIsToldAndRetried()
    {
        FakeWeb web;
        FakeWeb::Reply cut = FakeWeb::Reply::cutOff(sampleReply(u"archive/tokyo-2015-2024.json"),
                                                    FakeWeb::Reply::Cut::Reset, 10);
        // Keeps the failure back long enough to see the waiting text with no failure shown yet.
        cut.delayMs = 100;
        web.on(archivePath, cut);
        Page page(deps(web), freshFile());
        PackingModel &model = page.model;
        model.setMonth(4);
        model.setCity(city(u"geo-1850147"_qs, u"东京都"_qs));
        QCOMPARE(model.source(), u"通用建议 · 正在等待当地气候资料"_qs);
        QVERIFY(model.climateFailure().isEmpty());
        QTRY_COMPARE(model.climateFailure(), u"未联网，暂无当地气候资料"_qs);
        QVERIFY(model.yearMonths().isEmpty());

        web.on(archivePath, FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json")));
        // The same retry() that repeats a failed forecast also repeats a failed climate request.
        model.retry();
        QTRY_VERIFY_WITH_TIMEOUT(!model.yearMonths().isEmpty(), 10000);
        QVERIFY(model.climateFailure().isEmpty());
        QCOMPARE(model.source(), u"Open-Meteo · ERA5 · 2015–2024 年同月平均"_qs);
        // One failed request and one from the retry: the model did not ask again by itself in
        // between.
        QCOMPARE(web.count(archivePath), 2);
    }
};

// Creates the application object and runs the private slots of the class. The moc output is
// included below because a Q_OBJECT class defined in a .cpp file needs it there.
QTEST_MAIN(PackingModelTest)
#include "tst_packingmodel.moc"
