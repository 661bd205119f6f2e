/*
 * Checks how forecast replies are read, fetched and cached, and how a trip's advice is put
 * together from forecast days and monthly climate normals. The reader and the planning functions
 * are called directly with a fixed "today", so their results do not depend on the real date. The
 * fetching tests go through KelvoData with a fake web and a manual clock. Sample replies link the
 * two halves: the Kyoto reply that the fetch tests serve is also the forecast from which the trips
 * are planned.
 */
#include "testsupport.h"
#include "testcity.h"
#include "awaittask.h"
#include "kelvodata.h"
#include "fakeweb.h"
#include "forecastbodies.h"
#include "packing/tripplanning.h"
#include "samplereply.h"
#include "text/displaytext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Replies are registered and requests counted under this path.
const QString forecastPath = QStringLiteral("/v1/forecast");
// The manual clock's day, and the first day of the sample reply.
const QDate today(2027, 1, 15);

// A reply of the given daily members.
QByteArray reply(const QJsonObject &daily)
{
    // Builds a body with the daily lists given, so a test can leave out or distort one of them and
    // keep the rest well formed.
    return QJsonDocument(QJsonObject{{u"timezone"_qs, u"Asia/Tokyo"_qs}, {u"daily"_qs, daily}}).toJson();
}

// Entries may differ in type, which the tests use to put texts, booleans and nulls among the
// numbers.
QJsonArray array(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

// Rain, chance and sky default to empty, which in an expected day means that the reader found no
// usable value. Low and high are required because a day without them is not kept.
ForecastDay day(const QString &date, double low, double high, std::optional<double> rain = std::nullopt,
                std::optional<double> chance = std::nullopt, std::optional<ForecastSky> sky = std::nullopt)
{
    return {QDate::fromString(date, Qt::ISODate), low, high, rain, chance, sky};
}

// Normals from the packaged catalog, so no fetch is needed.
ClimateYear kyotoYear()
{
    return PackingAdvice::localYear(catalogCity(u"kyoto"_qs));
}

// Makes the pair without checking it. One test relies on that to build a trip whose return lies
// before its departure.
TripDates trip(const QString &from, const QString &to)
{
    return {QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate)};
}

// Looks for the name alone, so a changed description does not affect the result.
bool lists(const KelvoPacking &packing, const QString &item)
{
    return std::any_of(packing.items.cbegin(), packing.items.cend(),
                       [&item](const KelvoPackingItem &i) { return i.name == item; });
}

} // namespace

Q_DECLARE_METATYPE(QList<ForecastDay>)
Q_DECLARE_METATYPE(TripDates)
Q_DECLARE_METATYPE(TripBasis)
Q_DECLARE_METATYPE(ClimateYear)
Q_DECLARE_METATYPE(WebErrorKind)

class ForecastTest : public QObject {
    Q_OBJECT
    ManualClock m_clock;

private slots:
    // The reader salvages what it can: a day survives when its date and both temperatures make
    // sense, and its other values are dropped one by one. A body with no such day gives an empty
    // list, not an error.
    void readerKeepsWhatADayCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<ForecastDay>>("days");

        const QJsonArray three = array({"2027-01-15", "2027-01-16", "2027-01-17"});
        QTest::newRow("weather_code") << reply({{u"time"_qs, three},
                                                {u"temperature_2m_min"_qs, array({1.5, 2, 3})},
                                                {u"temperature_2m_max"_qs, array({9, 10, 11})},
                                                {u"precipitation_sum"_qs, array({0.0, 4.2, 12})},
                                                {u"precipitation_probability_max"_qs, array({5, 60, 90})},
                                                {u"weather_code"_qs, array({0, 61, 95})}})
                                      << QList<ForecastDay>{
                                             day(u"2027-01-15"_qs, 1.5, 9, 0.0, 5, ForecastSky::Clear),
                                             day(u"2027-01-16"_qs, 2, 10, 4.2, 60, ForecastSky::Rain),
                                             day(u"2027-01-17"_qs, 3, 11, 12, 90, ForecastSky::Thunderstorm)};
        // Replies may carry the code as "weathercode"; it must be read like "weather_code". Rain
        // and chance are empty in the expected days.
        QTest::newRow("older weathercode") << sampleReply(u"forecast/weathercode-three-days.json")
                                           << QList<ForecastDay>{
                                                  day(u"2027-01-15"_qs, 1.2, 9.8, {}, {}, ForecastSky::Thunderstorm),
                                                  day(u"2027-01-16"_qs, 2.5, 11.2, {}, {}, ForecastSky::Snow),
                                                  day(u"2027-01-17"_qs, 3.1, 8.4, {}, {}, ForecastSky::Clear)};
        // The end of the range left null, as the service does.
        const QList<ForecastDay> sample = Forecast::read(sampleReply(u"forecast/kyoto-2027-01-15.json"));
        QTest::newRow("null days at the end") << sampleReply(u"forecast/kyoto-2027-01-15.json") << sample.mid(0, 14);
        // The null day disappears and the list closes up. Days have to be found by their date,
        // since the position no longer tells it.
        QTest::newRow("a null day between")
            << reply({{u"time"_qs, three},
                      {u"temperature_2m_min"_qs, array({1, QJsonValue::Null, 3})},
                      {u"temperature_2m_max"_qs, array({9, QJsonValue::Null, 11})}})
            << QList<ForecastDay>{day(u"2027-01-15"_qs, 1, 9), day(u"2027-01-17"_qs, 3, 11)};
        // Highs and weather codes are there, but without any lows no day can be kept.
        QTest::newRow("missing temperatures")
            << reply({{u"time"_qs, three}, {u"temperature_2m_max"_qs, array({9, 10, 11})},
                      {u"weather_code"_qs, array({0, 1, 2})}})
            << QList<ForecastDay>{};
        // The third day has a low but no high and is dropped. The other two stay, without rain
        // because "4" and true are not numbers, without a chance because 50 is not a list, and
        // without a sky because 2.5 is not whole and 100 is no known code.
        QTest::newRow("lists shorter than the days, values mistyped")
            << reply({{u"time"_qs, three},
                      {u"temperature_2m_min"_qs, array({1, 2, 3})},
                      {u"temperature_2m_max"_qs, array({9, 10})},
                      {u"precipitation_sum"_qs, array({"4", true})},
                      {u"precipitation_probability_max"_qs, 50},
                      {u"weather_code"_qs, array({2.5, 100})}})
            << QList<ForecastDay>{day(u"2027-01-15"_qs, 1, 9), day(u"2027-01-16"_qs, 2, 10)};
        // Days must be real and written as yyyy-MM-dd, so 30 February, month 13, the form without
        // dashes, a plain number and a one-digit month all go. The result is sorted by date, and
        // for the repeated 17th the first entry wins: 3 and 11, not -20 and 40.
        QTest::newRow("dates out of range, repeated, unordered")
            << reply({{u"time"_qs, array({"2027-01-17", "2027-02-30", "2027-13-01", "20270116", 20270116,
                                          "2027-01-16", "2027-01-17", "2027-1-18"})},
                      {u"temperature_2m_min"_qs, array({3, 0, 0, 0, 0, 2, -20, 0})},
                      {u"temperature_2m_max"_qs, array({11, 9, 9, 9, 9, 10, 40, 9})}})
            << QList<ForecastDay>{day(u"2027-01-16"_qs, 2, 10), day(u"2027-01-17"_qs, 3, 11)};
        // An impossible side value costs just that value: rain of -1 and a chance of 150 are
        // dropped from the 15th. Impossible temperatures cost the day: the 16th is far too hot,
        // and on the 17th the low of 12 exceeds the high of 11.
        QTest::newRow("figures no weather has")
            << reply({{u"time"_qs, three},
                      {u"temperature_2m_min"_qs, array({1, 500, 12})},
                      {u"temperature_2m_max"_qs, array({9, 510, 11})},
                      {u"precipitation_sum"_qs, array({-1, 0, 0})},
                      {u"precipitation_probability_max"_qs, array({150, 0, 0})}})
            << QList<ForecastDay>{day(u"2027-01-15"_qs, 1, 9)};
        // The service's error object is valid JSON, but it has no days to read.
        QTest::newRow("no daily member") << QByteArray(R"({"error":true,"reason":"Invalid timezone"})")
                                         << QList<ForecastDay>{};
        QTest::newRow("an array") << QByteArray("[1,2,3]") << QList<ForecastDay>{};
        QTest::newRow("not JSON") << QByteArray("<html>Bad gateway</html>") << QList<ForecastDay>{};
        QTest::newRow("empty") << QByteArray() << QList<ForecastDay>{};
    }
    void readerKeepsWhatADayCanBeRead()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<ForecastDay>, days);
        QCOMPARE(Forecast::read(body), days);
    }

    // Several codes share a word, as 75 and 86 do. Codes without a group, such as 4 and 100,
    // expect an empty word.
    void skyGroupsOfTheWeatherCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("word");
        for (const auto &[code, word] : std::initializer_list<std::pair<int, const char16_t *>>{
                 {0, u"晴"}, {3, u"多云"}, {48, u"雾"}, {55, u"小雨"}, {67, u"雨"}, {75, u"雪"},
                 {86, u"雪"}, {81, u"阵雨"}, {99, u"雷雨"}, {4, u""}, {100, u""}})
            QTest::addRow("%d", code) << code << QString::fromUtf16(word);
    }
    void skyGroupsOfTheWeatherCode()
    {
        QFETCH(int, code);
        QFETCH(QString, word);
        const auto sky = Forecast::sky(code);
        // An unknown code gives no sky at all, mapped here to an empty string. Null and empty
        // QStrings compare equal, so it matches the row's empty word.
        QCOMPARE(sky ? Forecast::word(*sky) : QString(), word);
    }

    // Follows one city through a first fetch, an answer from the cache and a refetch after expiry.
    // The request count is cumulative, so the order of the steps matters.
    void requestAsksSixteenDaysAndIsCachedForAnHour()
    {
        FakeWeb web;
        web.on(forecastPath, FakeWeb::Reply::json(sampleReply(u"forecast/kyoto-2027-01-15.json")));
        KelvoData data(fakeDependencies(web, m_clock));
        const KelvoCity kyoto = catalogCity(u"kyoto"_qs);
        const auto first = awaitTask(data.forecast(kyoto, CancelToken()));
        QVERIFY(first);
        // Sixteen days are asked for, but the two null ones at the end are left out before the
        // result reaches the caller.
        QCOMPARE(first->size(), 14);
        QCOMPARE(web.count(forecastPath), 1);
        const QUrlQuery query = web.requests().first().query;
        // Decoded fully so that the commas between the members compare as plain text.
        QCOMPARE(query.queryItemValue(u"daily"_qs, QUrl::FullyDecoded),
                 u"temperature_2m_max,temperature_2m_min,precipitation_sum,precipitation_probability_max,weather_code"_qs);
        QCOMPARE(query.queryItemValue(u"forecast_days"_qs), u"16"_qs);
        QCOMPARE(query.queryItemValue(u"timezone"_qs), u"auto"_qs);
        QCOMPARE(query.queryItemValue(u"latitude"_qs), DisplayText::real(kyoto.lat));

        // One step short of the lifetime still answers from the cache. The next step makes the age
        // equal to the lifetime, and that is already too old.
        m_clock.advance(KelvoData::forecastLifetime - 1);
        const auto again = awaitTask(data.forecast(kyoto, CancelToken()));
        QVERIFY(again);
        QCOMPARE(*again, *first);
        QCOMPARE(web.count(forecastPath), 1);
        m_clock.advance(1);
        QVERIFY(awaitTask(data.forecast(kyoto, CancelToken())));
        QCOMPARE(web.count(forecastPath), 2);
    }

    // The kind separates a refusal by the server, a broken connection and a reply that holds no
    // forecast. The reason is filled when the service explained itself and is empty otherwise.
    void failuresSayWhy_data()
    {
        QTest::addColumn<FakeWeb::Reply>("answer");
        QTest::addColumn<WebErrorKind>("kind");
        QTest::addColumn<QString>("reason");
        // The text comes from the JSON body of the error reply, so the body has to be read even
        // though the status is already a failure.
        QTest::newRow("rate limited") << FakeWeb::Reply::json(sampleReply(u"forecast/rate-limited.json"), 429)
                                      << WebErrorKind::BadServerResponse
                                      << u"Daily API request limit exceeded. Please try again tomorrow."_qs;
        QTest::newRow("server trouble") << FakeWeb::Reply::json("<html>oops</html>", 502)
                                        << WebErrorKind::BadServerResponse << QString();
        QTest::newRow("connection reset")
            << FakeWeb::Reply::cutOff(sampleReply(u"forecast/kyoto-2027-01-15.json"), FakeWeb::Reply::Cut::Reset, 100)
            << WebErrorKind::Transport << QString();
        // The status is good and the JSON is valid, yet a forecast without a single day counts as
        // undecodable. The reader's empty list becomes an error at this point.
        QTest::newRow("no day in it") << FakeWeb::Reply::json(R"({"daily":{"time":[]}})")
                                      << WebErrorKind::Decoding << QString();
        // Far over any honest reply: refused by its cap before it is all read.
        QTest::newRow("50 MB") << FakeWeb::Reply::json(QByteArray(50 * 1024 * 1024, ' '))
                               << WebErrorKind::BadServerResponse << QString();
    }
    void failuresSayWhy()
    {
        QFETCH(FakeWeb::Reply, answer);
        QFETCH(WebErrorKind, kind);
        QFETCH(QString, reason);
        FakeWeb web;
        web.on(forecastPath, answer);
        KelvoData data(fakeDependencies(web, m_clock));
        const KelvoCity kyoto = catalogCity(u"kyoto"_qs);
        const auto result = awaitTask(data.forecast(kyoto, CancelToken()));
        QVERIFY(!result);
        QCOMPARE(result.error().kind, kind);
        QCOMPARE(result.error().reason, reason);
        // A failure is not kept: the next page asks again.
        web.on(forecastPath, FakeWeb::Reply::json(sampleReply(u"forecast/kyoto-2027-01-15.json")));
        // The clock has not moved since the failure, so this success shows that nothing was
        // remembered. Climate requests differ: there a failure is kept for a while.
        QVERIFY(awaitTask(data.forecast(kyoto, CancelToken())));
    }

    // Rows vary the trip against a forecast that starts on 15 January and against the normals at
    // hand. Days the forecast covers use it, the remaining days use the normals of their months,
    // and the basis text names exactly the parts that were used.
    void sourceOfTheTripsAdvice_data()
    {
        QTest::addColumn<TripDates>("dates");
        QTest::addColumn<bool>("forecastIn");
        QTest::addColumn<ClimateYear>("normals");
        QTest::addColumn<TripBasis>("basis");
        QTest::addColumn<QString>("basisText");
        QTest::addColumn<QString>("temperatures");
        QTest::addColumn<bool>("rainGear");

        // The sample reply runs from 2027-01-15; its 29th and 30th are null.
        QTest::newRow("within reach") << trip(u"2027-01-20"_qs, u"2027-01-24"_qs) << true << kyotoYear()
                                      << TripBasis::Forecast << u"按 1 月 20–24 日天气预报"_qs
                                      << u"-1 / 12"_qs << true;
        // The 20th is also part of the trip above, so the rain gear there comes with the days from
        // the 21st to the 24th.
        QTest::newRow("within reach, dry") << trip(u"2027-01-19"_qs, u"2027-01-20"_qs) << true << kyotoYear()
                                           << TripBasis::Forecast << u"按 1 月 19–20 日天气预报"_qs
                                           << u"1 / 12"_qs << false;
        // The same dates as the first row, but the forecast has not arrived. The advice rests on
        // January's normals until it does.
        QTest::newRow("forecast not in") << trip(u"2027-01-20"_qs, u"2027-01-24"_qs) << false << kyotoYear()
                                         << TripBasis::Normals << u"按 1 月常年气候（1991–2020）"_qs
                                         << u"1 / 9"_qs << false;
        // The forecast has usable days up to the 28th. The days from 29 January to 3 February fall
        // back to normals, which is why both months are named after the forecast's range.
        QTest::newRow("partly within reach")
            << trip(u"2027-01-27"_qs, u"2027-02-03"_qs) << true << kyotoYear() << TripBasis::ForecastAndNormals
            << u"按 1 月 27–28 日天气预报、1 月和 2 月常年气候（1991–2020）"_qs << u"0 / 11"_qs << false;
        QTest::newRow("beyond reach") << trip(u"2027-04-10"_qs, u"2027-04-14"_qs) << true << kyotoYear()
                                      << TripBasis::Normals << u"按 4 月常年气候（1991–2020）"_qs
                                      << u"9 / 20"_qs << false;
        // The trip takes the lowest low and the highest high of its months: April alone gives 9 /
        // 20, and May raises the high to 25.
        QTest::newRow("over two months")
            << trip(u"2027-04-28"_qs, u"2027-05-03"_qs) << true << kyotoYear() << TripBasis::Normals
            << u"按 4 月和 5 月常年气候（1991–2020）"_qs << u"9 / 25"_qs << false;
        // From three months on, the text gives the first and the last instead of listing them all.
        QTest::newRow("over three months")
            << trip(u"2027-05-25"_qs, u"2027-07-10"_qs) << false << kyotoYear() << TripBasis::Normals
            << u"按 5 月至 7 月常年气候（1991–2020）"_qs << u"15 / 32"_qs << false;
        // The trip ended the day before today, so the forecast has no say even though it is
        // loaded.
        QTest::newRow("past") << trip(u"2027-01-05"_qs, u"2027-01-14"_qs) << true << kyotoYear()
                              << TripBasis::Normals << u"按 1 月常年气候（1991–2020）"_qs << u"1 / 9"_qs << false;
        QTest::newRow("ended yesterday, forecast of its days ignored")
            << trip(u"2027-01-14"_qs, u"2027-01-14"_qs) << true << kyotoYear() << TripBasis::Normals
            << u"按 1 月常年气候（1991–2020）"_qs << u"1 / 9"_qs << false;
        // The 13th and 14th are already over and rest on January's normals; the forecast covers
        // the 15th and 16th. The text starts the forecast's range at today, not at the departure.
        QTest::newRow("under way") << trip(u"2027-01-13"_qs, u"2027-01-16"_qs) << true << kyotoYear()
                                   << TripBasis::ForecastAndNormals
                                   << u"按 1 月 15–16 日天气预报、1 月常年气候（1991–2020）"_qs << u"1 / 11"_qs
                                   << false;
        // With neither a forecast nor normals the basis is generic, and both the text and the
        // temperatures stay empty.
        QTest::newRow("nothing known") << trip(u"2027-04-10"_qs, u"2027-04-14"_qs) << false
                                       << PackingAdvice::localYear(testCity(u"geo-1"_qs)) << TripBasis::Generic
                                       << QString() << QString() << false;
        // Without normals the uncovered days add nothing, so the basis is the forecast alone and
        // the text names just the two days it covers.
        QTest::newRow("only the forecast known")
            << trip(u"2027-01-27"_qs, u"2027-02-03"_qs) << true << PackingAdvice::localYear(testCity(u"geo-1"_qs))
            << TripBasis::Forecast << u"按 1 月 27–28 日天气预报"_qs << u"0 / 11"_qs << false;
        // The same figures under another source. The years in brackets follow the source, so they
        // change from 1991–2020 to 2015–2024 while 9 / 20 stays.
        ClimateYear archive = kyotoYear();
        archive.source = PackingAdvice::archiveSource();
        QTest::newRow("archive normals") << trip(u"2027-04-10"_qs, u"2027-04-14"_qs) << false << archive
                                         << TripBasis::Normals << u"按 4 月常年气候（2015–2024）"_qs
                                         << u"9 / 20"_qs << false;
        // For these normals no years are known, and the brackets are left out instead of standing
        // empty.
        ClimateYear sydney = PackingAdvice::localYear(catalogCity(u"sydney"_qs));
        QTest::newRow("normals without their years") << trip(u"2027-04-10"_qs, u"2027-04-14"_qs) << false << sydney
                                                     << TripBasis::Normals << u"按 4 月常年气候"_qs
                                                     << u"15 / 22"_qs << false;
    }
    void sourceOfTheTripsAdvice()
    {
        QFETCH(TripDates, dates);
        QFETCH(bool, forecastIn);
        QFETCH(ClimateYear, normals);
        QFETCH(TripBasis, basis);
        QFETCH(QString, basisText);
        QFETCH(QString, temperatures);
        QFETCH(bool, rainGear);
        // An empty list stands for a forecast that has not arrived.
        const QList<ForecastDay> forecast =
            forecastIn ? Forecast::read(sampleReply(u"forecast/kyoto-2027-01-15.json")) : QList<ForecastDay>();
        const QUrl credit(u"https://open-meteo.com/"_qs);
        // Today is handed in, so the function needs no clock and past or running trips can be
        // tested with fixed dates.
        const TripPacking advice = TripPlanning::advise(dates, today, forecast, normals, credit);
        QCOMPARE(advice.basis, basis);
        QCOMPARE(advice.basisText, basisText);
        const KelvoPacking &p = advice.packing;
        // Both temperatures must be present to form the text. For generic advice it is empty, as
        // the row expects.
        QCOMPARE(p.low && p.high ? QStringLiteral("%1 / %2").arg(*p.low).arg(*p.high) : QString(), temperatures);
        QCOMPARE(lists(p, TripPlanning::rainGear().name), rainGear);
        // One entry per day of the trip, including days that neither source covers.
        QCOMPARE(advice.days.size(), dates.days());
        // The forecast alone is credited; normals keep their own source.
        if (basis == TripBasis::Forecast) {
            QCOMPARE(p.source, u"天气数据 Open-Meteo.com"_qs);
            QCOMPARE(p.sourceUrl, credit);
        } else {
            QCOMPARE(p.source, normals.source);
        }
    }

    // The wet-month item of the normals, and rain gear on top of it from the forecast.
    void wetMonthsAndRainyDays()
    {
        const QList<ForecastDay> forecast = Forecast::read(sampleReply(u"forecast/kyoto-2027-01-15.json"));
        const TripPacking beyond = TripPlanning::advise(trip(u"2027-04-28"_qs, u"2027-05-03"_qs), today, forecast,
                                                        kyotoYear(), std::nullopt);
        // The wettest month counts, not the sum of the months or their mean, so one wet month is
        // enough for the wet-month item.
        QCOMPARE(beyond.packing.rain, std::optional<qint64>(151)); // May, the wetter
        QVERIFY(lists(beyond.packing, u"轻便防水袋"_qs));
        const TripPacking soon = TripPlanning::advise(trip(u"2027-01-24"_qs, u"2027-01-26"_qs), today, forecast,
                                                      kyotoYear(), std::nullopt);
        QVERIFY(!soon.packing.rain); // no monthly total stands for forecast days
        // Rain gear is added after the items of the temperature band.
        QCOMPARE(soon.packing.items.last(), TripPlanning::rainGear());
        QCOMPARE(soon.days.size(), 3);
        // The trip starts on the 24th, so index 1 is the 25th. The forecast starts on the 15th,
        // and 15 + 10 = 25.
        QCOMPARE(soon.days[1].forecast, std::optional<ForecastDay>(forecast[10]));
    }

    // The forecast reaches 16 days counted with today, so from 15 January its last day is the
    // 30th. A trip is reached when it shares at least one day with that span.
    void reachOfTheForecast_data()
    {
        QTest::addColumn<TripDates>("dates");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("today") << trip(u"2027-01-15"_qs, u"2027-01-15"_qs) << true;
        // Departing on the last day is enough, however long the trip goes on afterwards.
        QTest::newRow("its last day") << trip(u"2027-01-30"_qs, u"2027-02-20"_qs) << true;
        QTest::newRow("the day after") << trip(u"2027-01-31"_qs, u"2027-02-20"_qs) << false;
        QTest::newRow("under way") << trip(u"2027-01-10"_qs, u"2027-01-15"_qs) << true;
        QTest::newRow("ended") << trip(u"2027-01-10"_qs, u"2027-01-14"_qs) << false;
        // Both dates lie within the span, but the return precedes the departure, so there is no
        // day to cover.
        QTest::newRow("not a trip") << trip(u"2027-01-16"_qs, u"2027-01-15"_qs) << false;
    }
    void reachOfTheForecast()
    {
        QFETCH(TripDates, dates);
        QFETCH(bool, reaches);
        QCOMPARE(TripPlanning::reachesForecast(dates, today), reaches);
    }

    // Dates are checked as the user types them, and the message names the field at fault. An empty
    // problem means that the dates were accepted.
    void datesAsTyped_data()
    {
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("returnDate");
        QTest::addColumn<QString>("problem");
        // Spaces around a date are ignored.
        QTest::newRow("a week") << u"2027-01-20"_qs << u" 2027-01-26 "_qs << QString();
        QTest::newRow("one day") << u"2027-01-20"_qs << u"2027-01-20"_qs << QString();
        // Both ends count: 31 days of January, 28 of February and 1 of March make 60, the longest
        // trip allowed. One day more is refused by the next row.
        QTest::newRow("60 days") << u"2027-01-01"_qs << u"2027-03-01"_qs << QString();
        QTest::newRow("61 days") << u"2027-01-01"_qs << u"2027-03-02"_qs << u"行程最长 60 天"_qs;
        QTest::newRow("return first") << u"2027-01-20"_qs << u"2027-01-19"_qs << u"返回日期不能早于出发日期"_qs;
        // The form is right but the day does not exist, so it gets the same message as a wrong
        // form. The departure is reported although the return is fine.
        QTest::newRow("no such day") << u"2027-02-30"_qs << u"2027-03-02"_qs
                                     << u"出发日期请按 2027-01-05 的格式填写"_qs;
        QTest::newRow("another form") << u"2027/01/20"_qs << u"2027-01-22"_qs
                                      << u"出发日期请按 2027-01-05 的格式填写"_qs;
        QTest::newRow("short form") << u"2027-01-20"_qs << u"2027-1-22"_qs << u"返回日期请按 2027-01-05 的格式填写"_qs;
        QTest::newRow("empty return") << u"2027-01-20"_qs << QString() << u"返回日期请按 2027-01-05 的格式填写"_qs;
    }
    void datesAsTyped()
    {
        QFETCH(QString, departure);
        QFETCH(QString, returnDate);
        QFETCH(QString, problem);
        const auto dates = TripDates::fromText(departure, returnDate);
        QCOMPARE(dates ? QString() : dates.error(), problem);
        // Accepted dates must survive being written to JSON and read back.
        if (dates)
            QCOMPARE(TripDates::fromJson(dates->toJson()), std::optional<TripDates>(*dates));
    }

    void textsOfDaysAndMonths()
    {
        // Within one month the month is named once; a range across two months names both. The year
        // is not shown, even when the trip passes New Year.
        QCOMPARE(TripPlanning::rangeText(QDate(2026, 12, 20), QDate(2026, 12, 24)), u"12 月 20–24 日"_qs);
        QCOMPARE(TripPlanning::rangeText(QDate(2026, 12, 30), QDate(2027, 1, 2)), u"12 月 30 日–1 月 2 日"_qs);
        QCOMPARE(TripPlanning::rangeText(QDate(2026, 12, 20), QDate(2026, 12, 20)), u"12 月 20 日"_qs);
        // Months come in the order of travel and not sorted, so a trip over New Year gives
        // December before January.
        QCOMPARE(trip(u"2026-12-30"_qs, u"2027-01-02"_qs).months(), (QList<int>{12, 1}));
        QCOMPARE(TripPlanning::monthsText({12, 1}), u"12 月和 1 月"_qs);
    }
};

// Runs the tests with the application class that fits the Qt modules linked in, not a plain core
// application as a guiless main would.
QTEST_MAIN(ForecastTest)
#include "tst_forecast.moc"
