/*
 * Checks the path from daily weather records to packing advice: rounding and averaging into
 * months, choosing a temperature band, falling back to packaged or generic lists, and fetching
 * live climate data through a fake web. The pure steps are called directly, with small hand-made
 * inputs whose results can be worked out on paper. The network tests build a fresh KelvoData per
 * test or data row, await its packing() and compare the result with advice built locally from the
 * expected months. Expiry is driven by a manual clock that the test object keeps, so those tests
 * advance time instead of waiting for it.
 */
#include "testsupport.h"
#include "testcity.h"
#include "awaittask.h"
#include "kelvodata.h"
#include "fakeweb.h"
#include "packing/packingadvice.h"
#include "samplereply.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

namespace {


// The fake web both answers and counts by this path, so a count of 1 below means one archive
// request, whatever else was asked.
const QString archivePath = QStringLiteral("/v1/archive");


// Leaving rain out means "no rain data", which the tests keep apart from a measured 0.
KelvoCatalog::Sample sample(qint64 low, qint64 high, std::optional<qint64> rain = std::nullopt)
{
    return {low, high, rain};
}

using Series = QList<std::optional<double>>;

// One day per entry: date, low, high, precipitation.
struct Day {
    // Kept as text rather than a date so that tests can pass malformed days such as "2018-6" or an
    // empty string.
    QString time;
    // An empty value stands for a null in the service's list. The day itself still takes its place
    // in all four lists.
    std::optional<double> low, high, rain;
};

// Turns day records into the parallel lists of the service's reply, where one index means the same
// day in every list. Missing values are appended too, otherwise later values would slide onto
// earlier days.
WeatherResponse::Daily daily(const QList<Day> &days)
{
    WeatherResponse::Daily d;
    for (const Day &day : days) {
        d.time.append(day.time);
        d.temperature_2m_min.append(day.low);
        d.temperature_2m_max.append(day.high);
        d.precipitation_sum.append(day.rain);
    }
    return d;
}

// Every day of a year-month with the same values; `rainDays` of them with rain data.
QList<Day> month(int year, int month, int length, double low, double high, double rain, int rainDays)
{
    QList<Day> days;
    // Rain goes to the first rainDays days and is missing on the rest, while temperatures are
    // present on all. With length 30 and rainDays 27, days 28 to 30 have temperatures but no rain.
    for (int d = 1; d <= length; ++d)
        days.append({QStringLiteral("%1-%2-%3").arg(year).arg(month, 2, 10, QChar('0')).arg(d, 2, 10, QChar('0')),
                     low, high, d <= rainDays ? std::optional<double>(rain) : std::nullopt});
    return days;
}

// Loads the expected result for the ten-year Tokyo reply from a data file, keyed by month number.
// The network tests use it too, so a change to that file moves the expectation of several tests at
// once.
ClimateMonths expectedMonths()
{
    ClimateMonths months;
    const QJsonObject o = QJsonDocument::fromJson(testData(u"archive-tokyo-2015-2024.months.json"_qs)).object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // A month object without a "rain" member becomes an empty optional and not 0, since the
        // comparison with the aggregated months tells the two apart.
        const QJsonObject s = it->toObject();
        months.insert(it.key().toInt(),
                      sample(s[u"low"].toInteger(), s[u"high"].toInteger(),
                             s.contains(u"rain") ? std::optional<qint64>(s[u"rain"].toInteger()) : std::nullopt));
    }
    return months;
}

} // namespace

// QtTest stores data columns as meta types, so types used in addColumn and QFETCH have to be known
// to Qt's type system.
Q_DECLARE_METATYPE(QList<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class ClimateTest : public QObject {
    Q_OBJECT
    ManualClock m_clock;

    // The clock belongs to the test object, so time advanced by one test stays advanced for the
    // next. That does no harm while tests start with a new KelvoData and reason in differences,
    // not absolute times.
    KelvoData::Dependencies deps(const FakeWeb &web) { return fakeDependencies(web, m_clock); }

    // Blocks until the coroutine has finished, which lets a test read as plain sequential code.
    // Tests that need several calls in flight start coroutines themselves.
    static KelvoPacking packing(KelvoData &data, const KelvoCity &c, int m)
    {
        return awaitTask(data.packing(c, m));
    }

    // The advice expected when a sample came from the archive: the same pack() as for packaged
    // data, but credited to the archive. Comparing whole packings therefore checks numbers, lists
    // and credit together.
    static KelvoPacking archiveAdvice(const KelvoData &data, const KelvoCatalog::Sample &s)
    {
        return PackingAdvice::pack(s, PackingAdvice::archiveSource(), data.archiveSourceUrl());
    }

private slots:
    void mean_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<std::optional<qint64>>("expected");
        // No values give no mean, rather than 0, which would look like a real temperature.
        QTest::newRow("empty") << QList<double>{} << std::optional<qint64>();
        // Halves round away from zero on both sides. The mean of -1 and 0 is -0.5 and must become
        // -1; adding 0.5 and taking the floor would give 0.
        QTest::newRow("-0.5 away from zero") << QList<double>{-1, 0} << std::optional<qint64>(-1);
        QTest::newRow("0.5 away from zero") << QList<double>{0, 1} << std::optional<qint64>(1);
        // Rounding halves to the even neighbour would give 2 here.
        QTest::newRow("2.5") << QList<double>{2, 3} << std::optional<qint64>(3);
        QTest::newRow("-2.5") << QList<double>{-2, -3} << std::optional<qint64>(-3);
        // The sum is 3.9 over three values, so the mean is 1.3 and rounds down.
        QTest::newRow("below half") << QList<double>{1.2, 1.3, 1.4} << std::optional<qint64>(1);
        // A qint64 ends near 9.2e18, and converting a double beyond that is undefined in C++. The
        // result has to be empty instead.
        QTest::newRow("too large for an integer") << QList<double>{1e300} << std::optional<qint64>();
    }
    void mean()
    {
        QFETCH(QList<double>, values);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(Climate::mean(values), expected);
    }

    // The rows sit on both sides of the band limits, with t the midpoint of low and high. For 2
    // and 13, t is 15 / 2 = 7.5 and still cold; 3 and 13 give 8, the first mild value. Rounding t
    // up before choosing the band would move 7.5, 17.5 and 27.5 into the next band.
    void bands_data()
    {
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<QString>("band");
        QTest::newRow("t = 7.5") << qint64(2) << qint64(13) << u"cold"_qs;
        QTest::newRow("t = 8") << qint64(3) << qint64(13) << u"mild"_qs;
        QTest::newRow("t = 17.5") << qint64(12) << qint64(23) << u"mild"_qs;
        QTest::newRow("t = 18") << qint64(13) << qint64(23) << u"warm"_qs;
        QTest::newRow("t = 27.5") << qint64(21) << qint64(34) << u"warm"_qs;
        QTest::newRow("t = 28") << qint64(22) << qint64(34) << u"tropical"_qs;
        QTest::newRow("below zero") << qint64(-12) << qint64(-3) << u"cold"_qs;
    }
    void bands()
    {
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        QFETCH(QString, band);
        const KelvoCatalog &catalog = KelvoCatalog::shared();
        // Checked first because reading a missing key from a const Qt map gives a default entry,
        // and the lists below would then be compared with empty ones.
        QVERIFY(catalog.packingByBand.contains(band));
        const KelvoPacking p = PackingAdvice::pack(sample(low, high), u"src"_qs, QUrl(u"https://example.org/s"_qs));
        QCOMPARE(p.low, low);
        QCOMPARE(p.high, high);
        // The sample was built without rain, and packing must carry that absence through.
        QCOMPARE(p.rain, std::nullopt);
        QCOMPARE(p.source, u"src"_qs);
        QCOMPARE(p.sourceUrl, QUrl(u"https://example.org/s"_qs));
        QCOMPARE(p.clothing, catalog.packingByBand[band].clothing);
        QCOMPARE(p.items, catalog.packingByBand[band].items);
    }

    // The limit is inclusive: 100 mm is wet and 99 mm is not. Missing rain data counts as not wet.
    void wetMonthItem_data()
    {
        QTest::addColumn<std::optional<qint64>>("rain");
        QTest::addColumn<bool>("wet");
        QTest::newRow("99 mm") << std::optional<qint64>(99) << false;
        QTest::newRow("100 mm") << std::optional<qint64>(100) << true;
        QTest::newRow("400 mm") << std::optional<qint64>(400) << true;
        QTest::newRow("no rain data") << std::optional<qint64>() << false;
    }
    void wetMonthItem()
    {
        QFETCH(std::optional<qint64>, rain);
        QFETCH(bool, wet);
        const auto &band = KelvoCatalog::shared().packingByBand[u"mild"_qs].items;
        // The midpoint of 9 and 20 is 14.5, which lies in the mild band from 8 up to 18, so the
        // base list is known and only rain varies.
        const KelvoPacking p = PackingAdvice::pack(sample(9, 20, rain), u"src"_qs, std::nullopt);
        QCOMPARE(p.rain, rain);
        QCOMPARE(p.items.size(), band.size() + (wet ? 1 : 0));
        // The wet-month item is appended, so the band's own items keep their places in front of
        // it.
        QCOMPARE(p.items.mid(0, band.size()), band);
        if (wet) {
            QCOMPARE(p.items.last().name, u"轻便防水袋"_qs);
            QCOMPARE(p.items.last().description, u"这个月通常较湿，把证件和电子设备单独收好。"_qs);
        }
    }

    void genericAdvice()
    {
        // No sample, and a band the catalog lacks: the generic lists, no temperatures.
        KelvoCatalog noBands = KelvoCatalog::shared();
        // A sample of 13 and 23 has the midpoint 18 and needs exactly this band. The removal is
        // done on a copy, because the shared catalog serves the other tests as well.
        noBands.packingByBand.remove(u"warm"_qs);
        const KelvoPacking none = PackingAdvice::pack(std::nullopt, u"src"_qs, std::nullopt);
        // 300 mm would count as wet, yet without a band neither the wet-month item nor the
        // sample's figures may show up.
        const KelvoPacking missingBand = PackingAdvice::pack(sample(13, 23, 300), u"src"_qs, std::nullopt, noBands);
        for (const KelvoPacking &p : {none, missingBand}) {
            QCOMPARE(p.low, std::nullopt);
            QCOMPARE(p.high, std::nullopt);
            QCOMPARE(p.rain, std::nullopt);
            QCOMPARE(p.source, u"src"_qs);
            QCOMPARE(p.clothing.size(), 2);
            QCOMPARE(p.clothing[0].name, u"便于增减的衣物"_qs);
            QCOMPARE(p.clothing[1].name, u"舒适步行鞋"_qs);
            QCOMPARE(p.items.size(), 2);
            QCOMPARE(p.items[0].name, u"随身水瓶"_qs);
            QCOMPARE(p.items[1].name, u"充电线和电源"_qs);
        }
    }

    // Months outside 1 to 12 are clamped to the nearest end and not wrapped: 13 becomes December,
    // not January.
    void localPackingMonths_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("sampleMonth");
        QTest::newRow("0 is January") << 0 << 1;
        QTest::newRow("-5 is January") << -5 << 1;
        QTest::newRow("April") << 4 << 4;
        QTest::newRow("13 is December") << 13 << 12;
    }
    void localPackingMonths()
    {
        QFETCH(int, month);
        QFETCH(int, sampleMonth);
        const KelvoCatalog &catalog = KelvoCatalog::shared();
        QVERIFY(catalog.climate.contains(u"kyoto"_qs));
        const KelvoCatalog::Season kyoto = catalog.climate.value(u"kyoto"_qs);
        // Guards the indexing below, where month 12 reads samples[11].
        QCOMPARE(kyoto.samples.size(), 12);
        const KelvoPacking p = PackingAdvice::localPacking(testCity(u"kyoto"_qs), month);
        QCOMPARE(p, PackingAdvice::pack(kyoto.samples[sampleMonth - 1], kyoto.source, kyoto.sourceUrl));
        // Two generic packings would also compare equal above, so the low temperature shows that a
        // real sample was used.
        QCOMPARE(p.low, kyoto.samples[sampleMonth - 1].low);
    }

    // A season may hold fewer than twelve samples. Month 6 reads the last one, with low 6; month 7
    // has none and gets the generic list instead of borrowing month 6. The season's source and
    // link are kept in both cases.
    void shortSeason()
    {
        KelvoCatalog catalog = KelvoCatalog::shared();
        KelvoCatalog::Season season;
        for (int m = 1; m <= 6; ++m)
            season.samples.append(sample(m, m + 10, 50));
        season.source = u"six months"_qs;
        season.sourceUrl = QUrl(u"https://example.org/six"_qs);
        catalog.climate.insert(u"six"_qs, season);
        for (int m = 1; m <= 12; ++m) {
            const KelvoPacking p = PackingAdvice::localPacking(testCity(u"six"_qs), m, catalog);
            QCOMPARE(p.source, u"six months"_qs);
            QCOMPARE(p.sourceUrl, season.sourceUrl);
            QCOMPARE(p.low.has_value(), m <= 6);
            if (m > 6)
                QCOMPARE(p.clothing.first().name, u"便于增减的衣物"_qs);
        }
    }

    // A city the catalog lacks still gets usable advice, with a source text saying that climate
    // data is awaited.
    void unknownCityGetsGenericAdvice()
    {
        const KelvoPacking p = PackingAdvice::localPacking(testCity(u"geo-1850147"_qs), 4);
        QCOMPARE(p.source, u"通用建议 · 正在等待当地气候资料"_qs);
        QCOMPARE(p.sourceUrl, std::nullopt);
        QCOMPARE(p.low, std::nullopt);
    }

    // Sets the line between a gap and a broken reply. Nulls and short lists are gaps and decode; a
    // missing list or a value of the wrong type makes the whole reply fail.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("nulls inside lists")
            << QByteArray(R"({"daily":{"time":["2024-04-01"],"temperature_2m_min":[null],"temperature_2m_max":[17.4],"precipitation_sum":[null]}})") << true;
        QTest::newRow("shorter value lists")
            << QByteArray(R"({"daily":{"time":["2024-04-01","2024-04-02"],"temperature_2m_min":[],"temperature_2m_max":[1],"precipitation_sum":[0]}})") << true;
        QTest::newRow("no daily") << QByteArray(R"({"latitude":35.7})") << false;
        QTest::newRow("no precipitation_sum")
            << QByteArray(R"({"daily":{"time":[],"temperature_2m_min":[],"temperature_2m_max":[]}})") << false;
        QTest::newRow("a text among the values")
            << QByteArray(R"({"daily":{"time":["2024-04-01"],"temperature_2m_min":["9"],"temperature_2m_max":[1],"precipitation_sum":[0]}})") << false;
        QTest::newRow("a number as a day")
            << QByteArray(R"({"daily":{"time":[20240401],"temperature_2m_min":[1],"temperature_2m_max":[1],"precipitation_sum":[0]}})") << false;
        QTest::newRow("daily is a list") << QByteArray(R"({"daily":[]})") << false;
    }
    void decoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        StrictJson json;
        // The returned value is not looked at, because success is reported through the StrictJson
        // that is passed in.
        WeatherResponse::read(json, QJsonDocument::fromJson(body).object());
        QCOMPARE(json.ok, decodes);
    }

    // Averages temperatures over all days of a calendar month across the years, but takes rain as
    // a total per year-month first, and just from those with enough days of rain data.
    void aggregation()
    {
        QList<Day> days;
        // April: a complete 2015 (30 days of rain data) and a 2016 with 27 days of it.
        days += month(2015, 4, 30, 8, 18, 5, 30);   // total 150
        // Its 27 days would total 2700 and lift April's mean to (150 + 2700) / 2 = 1425. A partial
        // total says nothing about the month, so 2015's 150 must stand alone.
        days += month(2016, 4, 30, 10, 20, 100, 27); // left out of rain
        // May: no year-month complete, so no rain; one null low.
        days += month(2017, 5, 31, 15, 25, 1, 20);
        // The month has 31 days, so this leaves 30 lows but still 31 highs.
        days[days.size() - 1].low = std::nullopt;
        days[days.size() - 2].low = -1000; // would move the low if the null counted as a value
        // June: highs only, so no entry. Short days are skipped.
        days += {{u"2018-06-01"_qs, std::nullopt, 30, 1}, {u"2018-6"_qs, 10, 10, 10}, {u""_qs, 1, 1, 1}};
        const ClimateMonths months = Climate::aggregate(daily(days));
        // The temperatures of 2016 do count: lows are 30 days of 8 and 30 of 10, giving 9, and
        // highs give 19 in the same way.
        QCOMPARE(months.value(4), sample(9, 19, 150));
        // May lows: 29 days of 15 and one of -1000 over 30 values.
        QCOMPARE(months.value(5).low, qint64(std::round((29 * 15.0 - 1000) / 30)));
        QCOMPARE(months.value(5).high, 25);
        QCOMPARE(months.value(5).rain, std::nullopt);
        // The entry "2018-6" carries a low of 10. Had it been read as June, the month would have
        // had both temperatures and appeared here.
        QVERIFY(!months.contains(6));
        QCOMPARE(months.size(), 2);
    }

    // A value list may end before the time list; the days past its end are treated like nulls, and
    // nothing is read beyond it.
    void valueListsShorterThanTime()
    {
        WeatherResponse::Daily d = daily(month(2020, 2, 29, -3, 5, 2, 29));
        d.precipitation_sum.resize(27); // the last two days count as missing
        d.temperature_2m_min.resize(0);
        const ClimateMonths months = Climate::aggregate(d);
        QVERIFY(months.isEmpty()); // no lows at all: no entry
        d.temperature_2m_min = d.temperature_2m_max;
        // Lows now repeat the highs, so both are 5. Rain has 27 of February's 29 days, too few for
        // a total.
        QCOMPARE(Climate::aggregate(d).value(2), sample(5, 5, std::nullopt));
    }

    void tenYearBody()
    {
        StrictJson json;
        const WeatherResponse r = WeatherResponse::read(
            json, QJsonDocument::fromJson(sampleReply(u"archive/tokyo-2015-2024.json")).object());
        QVERIFY(json.ok);
        // Ten years of 365 days plus the leap days of 2016, 2020 and 2024.
        QCOMPARE(r.daily.time.size(), 3653);
        QCOMPARE(Climate::aggregate(r.daily), expectedMonths());
    }

    // These cities have packaged climate data that takes precedence, so no request may go out for
    // them.
    void alwaysPackagedCitiesAskNobody_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("kyoto") << u"kyoto"_qs;
        QTest::newRow("uji") << u"uji"_qs;
        QTest::newRow("sydney") << u"sydney"_qs;
    }
    void alwaysPackagedCitiesAskNobody()
    {
        QFETCH(QString, id);
        FakeWeb web;
        // A good reply is prepared on purpose: an unwanted request would succeed and show up as
        // Tokyo's figures as well as in the count.
        web.on(archivePath, FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json")));
        KelvoData data(deps(web));
        const KelvoCity c = testCity(id);
        QCOMPARE(packing(data, c, 4), PackingAdvice::localPacking(c, 4));
        QCOMPARE(web.requests().size(), 0);
    }

    // Follows a searched city through a first fetch, the exact request sent, answers from the
    // cache and the expiry. The steps build on each other, since the request count and the clock
    // carry over.
    void liveAdviceFromTheArchive()
    {
        FakeWeb web;
        web.on(archivePath, FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json")));
        KelvoData data(deps(web));
        const KelvoCity searched = testCity(u"geo-1850147"_qs, 35.6895, 139.6917);
        // Establishes that the catalog has nothing for this city, so the figures that follow can
        // come from the archive alone.
        QCOMPARE(PackingAdvice::localPacking(searched, 4).source, PackingAdvice::genericSource());

        const KelvoPacking april = packing(data, searched, 4);
        QCOMPARE(april, archiveAdvice(data, expectedMonths()[4]));
        QCOMPARE(april.source, u"Open-Meteo · ERA5 · 2015–2024 年同月平均"_qs);
        QCOMPARE(april.sourceUrl->path(), u"/en/docs/historical-weather-api"_qs);

        QCOMPARE(web.count(archivePath), 1);
        const FakeWeb::Request &r = web.requests().first();
        QCOMPARE(r.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("user-agent"), Endpoints::defaults().userAgent());
        const QList<QPair<QString, QString>> expected{
            {u"latitude"_qs, u"35.6895"_qs},
            {u"longitude"_qs, u"139.6917"_qs},
            {u"start_date"_qs, u"2015-01-01"_qs},
            {u"end_date"_qs, u"2024-12-31"_qs},
            {u"daily"_qs, u"temperature_2m_min,temperature_2m_max,precipitation_sum"_qs},
            {u"timezone"_qs, u"auto"_qs},
            {u"models"_qs, u"era5"_qs},
        };
        // Compares a list of pairs, so the order of the parameters matters as well. Full decoding
        // is needed to compare the commas in "daily" as plain text.
        QCOMPARE(r.query.queryItems(QUrl::FullyDecoded), expected);

        // Every month of the city now comes from the cache, until it expires.
        QCOMPARE(packing(data, searched, 13), archiveAdvice(data, expectedMonths()[12]));
        // One step before the lifetime ends the entry is still fresh; the single step further down
        // makes its age equal to the lifetime, which already counts as expired.
        m_clock.advance(KelvoData::climateLifetime - 1);
        packing(data, searched, 1);
        QCOMPARE(web.count(archivePath), 1);
        m_clock.advance(1);
        packing(data, searched, 1);
        QCOMPARE(web.count(archivePath), 2);
    }

    void slowBodyArrivesWhileItKeepsComing()
    {
        // Each piece comes well within the time-out; the whole body takes longer.
        FakeWeb web;
        web.on(archivePath, FakeWeb::Reply::trickled(sampleReply(u"archive/tokyo-2015-2024.json"), 150));
        KelvoData::Dependencies d = deps(web);
        // The limit applies to the silence between pieces. If it covered the whole transfer, the
        // fetch would fail and packaged advice would come back, which the comparison rejects.
        d.archive.stall = std::chrono::milliseconds(1000);
        KelvoData data(d);
        QCOMPARE(packing(data, testCity(u"tokyo"_qs), 4), archiveAdvice(data, expectedMonths()[4]));
    }

    // A whole number keeps one decimal in the query, so 35 is sent as "35.0".
    void wholeDegreesInTheQuery()
    {
        FakeWeb web;
        web.on(archivePath, FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json")));
        KelvoData data(deps(web));
        packing(data, testCity(u"geo-1"_qs, 35, -0.5), 4);
        QCOMPARE(web.requests().first().query.queryItemValue(u"latitude"_qs), u"35.0"_qs);
        QCOMPARE(web.requests().first().query.queryItemValue(u"longitude"_qs), u"-0.5"_qs);
    }

    void overlappingRequestsShareOneFetch()
    {
        FakeWeb web;
        FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json"));
        // Keeps the first request unanswered while the other two calls start, otherwise they would
        // simply find a filled cache.
        reply.delayMs = 200;
        web.on(archivePath, reply);
        KelvoData data(deps(web));
        const KelvoCity tokyo = testCity(u"tokyo"_qs);
        std::optional<KelvoPacking> a, b, other;
        // QCoro tasks start at once and run on when the returned Task is dropped. The captures
        // live in the lambda object, so run and the optionals must outlast the coroutines; the
        // wait below sees to that.
        auto run = [&](std::optional<KelvoPacking> &out, int month) -> QCoro::Task<> {
            out = co_await data.packing(tokyo, month);
        };
        run(a, 4);
        run(b, 4);
        run(other, 8);
        QVERIFY(QTest::qWaitFor([&] { return a && b && other; }, 15000));
        QCOMPARE(web.count(archivePath), 1);
        QCOMPARE(*a, *b);
        QCOMPARE(*a, archiveAdvice(data, expectedMonths()[4]));
        // August is served by the fetch that was started for April, so requests are shared per
        // city and not per month.
        QCOMPARE(*other, archiveAdvice(data, expectedMonths()[8]));
    }

    // Covers a refused request, an error status over a body that would decode, valid JSON of the
    // wrong shape and no JSON at all. All of them must end in packaged advice.
    void failureIsRememberedForTwoMinutes_data()
    {
        QTest::addColumn<FakeWeb::Reply>("reply");
        QTest::newRow("400 with the service's error")
            << FakeWeb::Reply::json(sampleReply(u"archive/error-400.json"), 400);
        QTest::newRow("500 with a valid body")
            << FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json"), 500);
        QTest::newRow("body without daily") << FakeWeb::Reply::json(R"({"latitude":35.7})");
        QTest::newRow("not JSON") << FakeWeb::Reply::json("<html>busy</html>");
    }
    void failureIsRememberedForTwoMinutes()
    {
        QFETCH(FakeWeb::Reply, reply);
        FakeWeb web;
        web.on(archivePath, reply);
        KelvoData data(deps(web));
        const KelvoCity tokyo = testCity(u"tokyo"_qs);
        const KelvoPacking local = PackingAdvice::localPacking(tokyo, 4);
        QCOMPARE(packing(data, tokyo, 4), local);
        QCOMPARE(web.count(archivePath), 1);
        // Within this span the failure itself is the cached outcome, so a second call gets
        // packaged advice without asking the service again.
        m_clock.advance(KelvoData::failedClimateLifetime - 1);
        QCOMPARE(packing(data, tokyo, 4), local);
        QCOMPARE(web.count(archivePath), 1);
        // The expiry equals now: stale, so the next request asks again and succeeds.
        web.on(archivePath, FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json")));
        m_clock.advance(1);
        QCOMPARE(packing(data, tokyo, 4), archiveAdvice(data, expectedMonths()[4]));
        QCOMPARE(web.count(archivePath), 2);
    }

    // May has a null low and therefore no entry, while April is complete enough for temperatures.
    // One day of rain data is not a month, so April's rain stays empty although its value is 0.
    void monthWithoutDataGivesPackagedAdvice()
    {
        FakeWeb web;
        web.on(archivePath, FakeWeb::Reply::json(
                   R"({"daily":{"time":["2020-04-01","2020-05-01"],"temperature_2m_min":[8,null],"temperature_2m_max":[18,20],"precipitation_sum":[0,0]}})"));
        KelvoData data(deps(web));
        const KelvoCity tokyo = testCity(u"tokyo"_qs);
        QCOMPARE(packing(data, tokyo, 5), PackingAdvice::localPacking(tokyo, 5));
        QCOMPARE(packing(data, tokyo, 4), archiveAdvice(data, sample(8, 18)));
        // A month missing from a good reply is not a failed fetch: April is answered from the
        // reply that was fetched for May.
        QCOMPARE(web.count(archivePath), 1);
    }

    // packing() is given no token here, so cancelling does not stop the fetch. The caller checks
    // its own token after resuming and drops the result, while the fetched climate is kept for
    // others.
    void cancelledCallerStillStoresTheFetch()
    {
        FakeWeb web;
        FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"archive/tokyo-2015-2024.json"));
        reply.delayMs = 150;
        web.on(archivePath, reply);
        KelvoData data(deps(web));
        const KelvoCity tokyo = testCity(u"tokyo"_qs);
        CancelToken token;
        bool wrote = false;
        bool ended = false;
        auto run = [&](CancelToken t) -> QCoro::Task<> {
            const KelvoPacking p = co_await data.packing(tokyo, 4);
            ended = true;
            if (t.isCancelled())
                co_return;
            wrote = !p.source.isEmpty();
        };
        run(token);
        // Cancelling waits until the request has reached the fake web; the delayed reply then
        // leaves time to cancel while it is in flight.
        QVERIFY(QTest::qWaitFor([&] { return web.count(archivePath) == 1; }, 5000));
        // The coroutine holds a copy of the token, and it must see this call, so copies share one
        // state.
        token.cancel();
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 15000));
        QVERIFY(!wrote);
        // The outcome was stored: no second request, live advice at once.
        QCOMPARE(packing(data, tokyo, 4), archiveAdvice(data, expectedMonths()[4]));
        QCOMPARE(web.count(archivePath), 1);
    }
};

// Network replies and coroutines need an event loop but no window system, so a core application is
// enough. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(ClimateTest)
#include "tst_climate.moc"
