/*
 * Checks the stops planned for each work, from single values (a stop's validity, its JSON form,
 * its map links) up to the store that keeps the plans of all works as one JSON text under one
 * settings key. A test starts on a file path of its own, puts a raw value there or changes plans
 * through the store, then compares the plans in memory, the stored text, the number of writes and
 * the signals sent. The settings object is created before the store that is built on it, and so
 * outlives it. Cases where writing must fail run inside a scope that holds a BlockedFolder; the
 * end of that scope lets writes through again.
 */
#include "countingstore.h"
#include "anime/anitabipoint.h"
#include "catalog/maplinks.h"
#include "plans/pilgrimageitineraries.h"
#include "plans/planstills.h"
#include "platform/keyvaluestore.h"
#include "blockedfolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {


using Movement = PilgrimageItineraries::Movement;
// The key itself holds the current plans. It is also the prefix by which setAside() finds the
// values that could not be read.
const QString key = QString(PilgrimageItineraries::storageKey);
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// The name is built from the ID and the default place is on the map, so a stop made here is valid
// unless the test passes an empty ID or a bad coordinate. Equal arguments give equal stops, so a
// test can build the expected stop again instead of keeping it.
PilgrimageStop stop(const QString &id, double latitude = 35.5, double longitude = 139.5)
{
    return {id, u"地标 "_qs + id, latitude, longitude};
}

// Keeps the order of the plan, so comparing the result checks positions as well as membership.
QStringList ids(const QList<PilgrimageStop> &stops)
{
    QStringList out;
    for (const PilgrimageStop &s : stops)
        out.append(s.id);
    return out;
}

// Changes by another caller of the same object, each "add <id>", "remove <id>"
// or "reorder <id> <position>".
void apply(PilgrimageItineraries &store, qint64 workID, const QStringList &steps)
{
    // Steps run in order, each on the plan the one before it left, so a position counts among the
    // stops present at that moment: with a, b, d in the plan, "reorder b 2" gives a, d, b. A
    // failing check returns from this function only; the calling test is marked as failed but runs
    // on.
    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        if (words[0] == u"add")
            store.add(stop(words[1]), workID);
        else if (words[0] == u"remove")
            QVERIFY(store.remove(words[1], workID));
        else if (words[0] == u"reorder")
            store.reorder(words[1], workID, words[2].toLongLong());
        else
            QFAIL(qPrintable(step));
    }
}

// The values set aside from the plans' key, oldest first.
template<typename Store>
QList<QJsonValue> setAside(const Store &settings)
{
    // A template because the tests pass both a SettingsStore and a CountingStore. An empty result
    // means that nothing has been set aside.
    QStringList names = settings.keys();
    names.sort(); // one second at most apart here: "-2" sorts after the first
    QList<QJsonValue> values;
    for (const QString &name : names)
        if (name.startsWith(key + u".unreadable-"_qs))
            values.append(settings.value(name));
    return values;
}

// The stored form: a string holding the compact JSON document.
QJsonValue stored(const QByteArray &json)
{
    // The text is taken as it is and never parsed here, so a row can also store a document that
    // breaks off in the middle.
    return QString::fromUtf8(json);
}

} // namespace

// QTest passes column values through Qt's meta-type system, so these types are declared to it
// before the class uses them in addColumn and QFETCH. The macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(PilgrimageStop)
Q_DECLARE_METATYPE(std::optional<PilgrimageStop>)
Q_DECLARE_METATYPE(AnitabiPoint)
Q_DECLARE_METATYPE(std::optional<QUrl>)

class PilgrimageItinerariesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The settings file of the running test. The tests with blocked writes point it into a folder
    // of their own, and init() sets it anew for the next test.
    QString m_file;
    // Only ever grows, so the names 0.json, 1.json and so on do not repeat within a run and no
    // test finds the plans of an earlier one.
    int m_counter = 0;

    void storeRaw(const QJsonValue &value)
    {
        // This settings object is gone when the function returns. The test then opens the file
        // with an object of its own and so has to read the value back from there.
        SettingsStore settings(m_file);
        QVERIFY(settings.setValue(key, value));
    }

private slots:
    // QTest calls this before each test function and again before each data row, so every row
    // begins with nothing stored.
    void init() { m_file = m_dir.filePath(QString::number(m_counter++) + u".json"_qs); }

    // --- values ---

    void stopValidity_data()
    {
        QTest::addColumn<PilgrimageStop>("stop");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary") << stop(u"p1"_qs) << true;
        QTest::newRow("a blank name is a name") << PilgrimageStop{u"p1"_qs, u" "_qs, 0, 0} << true;
        QTest::newRow("empty id") << PilgrimageStop{{}, u"A"_qs, 0, 0} << false;
        QTest::newRow("empty name") << PilgrimageStop{u"p1"_qs, {}, 0, 0} << false;
        // Both limits belong to the range: -90 and 90 for latitude, -180 and 180 for longitude.
        // The two corner rows cover all four.
        QTest::newRow("corners included") << stop(u"p1"_qs, -90, 180) << true;
        QTest::newRow("other corners") << stop(u"p1"_qs, 90, -180) << true;
        QTest::newRow("latitude 91") << stop(u"p1"_qs, 91, 0) << false;
        // A millionth of a degree outside is already refused, so the value is not rounded before
        // it is checked.
        QTest::newRow("latitude just past -90") << stop(u"p1"_qs, -90.000001, 0) << false;
        QTest::newRow("longitude 180.5") << stop(u"p1"_qs, 0, 180.5) << false;
        // Every comparison with NaN is false. A check that only asks whether a value lies below
        // the lower or above the upper limit would accept it, so NaN needs rows of its own.
        QTest::newRow("NaN latitude") << stop(u"p1"_qs, notANumber, 0) << false;
        QTest::newRow("NaN longitude") << stop(u"p1"_qs, 0, notANumber) << false;
        QTest::newRow("infinite") << stop(u"p1"_qs, 0, std::numeric_limits<double>::infinity()) << false;
    }
    void stopValidity()
    {
        QFETCH(PilgrimageStop, stop);
        QFETCH(bool, valid);
        QCOMPARE(stop.isValid(), valid);
    }

    void stopJson_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<std::optional<PilgrimageStop>>("read");
        const QJsonObject good{{"id", "p1"}, {"name", "A"}, {"latitude", 35.5}, {"longitude", 139}};
        const PilgrimageStop a{u"p1"_qs, u"A"_qs, 35.5, 139};
        // Both helpers change a copy, so each row differs from the good object in exactly one
        // member and a failure points to that member.
        auto without = [&](const char *member) { QJsonObject o = good; o.remove(QLatin1StringView(member)); return o; };
        auto with = [&](const char *member, const QJsonValue &v) { QJsonObject o = good; o.insert(QLatin1StringView(member), v); return o; };
        QTest::newRow("all four") << good << std::optional(a);
        QTest::newRow("another member is ignored") << with("note", "x") << std::optional(a);
        // Reading and validity are separate steps: fromJson() looks at the presence and type of
        // the members, isValid() at their values. Latitude 91 therefore reads here, and loading
        // can drop that one stop without giving up the whole document.
        QTest::newRow("an invalid stop still reads") << with("latitude", 91)
                                                     << std::optional(PilgrimageStop{u"p1"_qs, u"A"_qs, 91, 139});
        for (const char *member : {"id", "name", "latitude", "longitude"})
            QTest::addRow("no %s", member) << without(member) << std::optional<PilgrimageStop>();
        // Members are not converted: the number 1 is no ID and the text "35.5" is no latitude,
        // even though either could be turned into the right type.
        QTest::newRow("id a number") << with("id", 1) << std::optional<PilgrimageStop>();
        QTest::newRow("name null") << with("name", QJsonValue::Null) << std::optional<PilgrimageStop>();
        QTest::newRow("latitude a text") << with("latitude", "35.5") << std::optional<PilgrimageStop>();
        QTest::newRow("longitude an array") << with("longitude", QJsonArray{139}) << std::optional<PilgrimageStop>();
    }
    void stopJson()
    {
        QFETCH(QJsonObject, json);
        QFETCH(std::optional<PilgrimageStop>, read);
        const auto stop = PilgrimageStop::fromJson(json);
        QCOMPARE(stop, read);
        if (stop) {
            // QJsonObject returns its keys sorted, so "name" comes last here whatever the order of
            // writing. For the row with the extra "note" member this also shows that it is not
            // carried along.
            QCOMPARE(stop->toJson().keys(), (QStringList{u"id"_qs, u"latitude"_qs, u"longitude"_qs, u"name"_qs}));
            QCOMPARE(PilgrimageStop::fromJson(stop->toJson()), stop);
        }
    }

    void stopFromLandmark_data()
    {
        QTest::addColumn<AnitabiPoint>("point");
        QTest::addColumn<std::optional<PilgrimageStop>>("stop");
        AnitabiPoint point;
        point.id = u"p1"_qs;
        point.name = u"宇治桥"_qs;
        // Differs from the display name in its last character only, which is enough for the first
        // row to fail if the wrong name were taken.
        point.originalName = u"宇治橋"_qs;
        point.latitude = 34.89;
        point.longitude = 135.8;
        QTest::newRow("display name, not the original")
            << point << std::optional(PilgrimageStop{u"p1"_qs, u"宇治桥"_qs, 34.89, 135.8});
        AnitabiPoint unnamed = point;
        // The placeholder is an ordinary non-empty name to the conversion, so a landmark without a
        // real name can still be planned.
        unnamed.name = u"未命名地标"_qs;
        unnamed.originalName.reset();
        QTest::newRow("unnamed landmark")
            << unnamed << std::optional(PilgrimageStop{u"p1"_qs, u"未命名地标"_qs, 34.89, 135.8});
        AnitabiPoint nowhere = point;
        nowhere.latitude.reset();
        nowhere.longitude.reset();
        QTest::newRow("no coordinate") << nowhere << std::optional<PilgrimageStop>();
        AnitabiPoint noID = point;
        noID.id.clear();
        QTest::newRow("no id") << noID << std::optional<PilgrimageStop>();
        AnitabiPoint offMap = point;
        // Unlike fromJson(), the conversion from a landmark gives no stop at all when the
        // coordinate is off the map.
        offMap.latitude = 95;
        QTest::newRow("latitude 95") << offMap << std::optional<PilgrimageStop>();
    }
    void stopFromLandmark()
    {
        QFETCH(AnitabiPoint, point);
        QFETCH(std::optional<PilgrimageStop>, stop);
        QCOMPARE(itineraryStop(point), stop);
    }

    // The exact links: in the OpenStreetMap one the ";" between the two
    // coordinates is encoded, the commas are not.
    void legLinks_data()
    {
        QTest::addColumn<std::optional<QUrl>>("url");
        QTest::addColumn<QString>("text"); // empty: no link
        // Whole numbers on one side and fractions on the other: the links must write 35 as "35.0"
        // and leave 35.25 as it is.
        const PilgrimageLeg leg{stop(u"a"_qs, 35.0, 139.5), stop(u"b"_qs, 35.25, 139.75)};
        const QUrl loopback(u"http://127.0.0.1:8080"_qs);
        QTest::newRow("Apple Maps")
            << leg.mapsURL() << u"https://maps.apple.com/?saddr=35.0,139.5&daddr=35.25,139.75&dirflg=w"_qs;
        QTest::newRow("Apple Maps elsewhere")
            << leg.mapsURL(loopback) << u"http://127.0.0.1:8080/?saddr=35.0,139.5&daddr=35.25,139.75&dirflg=w"_qs;
        // An empty base is not the same as none given. Without an argument the link goes to the
        // public site; with an empty QUrl there is no link.
        QTest::newRow("Apple Maps, no host") << leg.mapsURL(QUrl()) << QString();
        const QString osm = u"/directions?engine=fossgis_osrm_foot&route=35.0,139.5%3B35.25,139.75"_qs;
        QTest::newRow("OpenStreetMap") << leg.openStreetMapURL() << u"https://www.openstreetmap.org"_qs + osm;
        QTest::newRow("OpenStreetMap, the coordinates given")
            << MapLinks::openStreetMapWalk(35, 139.5, 35.25, 139.75) << u"https://www.openstreetmap.org"_qs + osm;
        QTest::newRow("OpenStreetMap elsewhere") << leg.openStreetMapURL(loopback) << u"http://127.0.0.1:8080"_qs + osm;
        // A small value keeps its exponent form, 1e-05, and zero is written as 0.0. The minus
        // signs go into the link unescaped.
        QTest::newRow("OpenStreetMap, signs and a tiny value")
            << PilgrimageLeg{stop(u"a"_qs, -33.25, 1e-05), stop(u"b"_qs, 0, -0.5)}.openStreetMapURL()
            << u"https://www.openstreetmap.org/directions?engine=fossgis_osrm_foot&route=-33.25,1e-05%3B0.0,-0.5"_qs;
        QTest::newRow("OpenStreetMap, no site") << leg.openStreetMapURL(QUrl()) << QString();
        // This address has a scheme and a path but no host, so a base is not accepted merely
        // because it is not empty.
        QTest::newRow("OpenStreetMap, a site without a host")
            << leg.openStreetMapURL(QUrl(u"file:///tmp"_qs)) << QString();
    }
    void legLinks()
    {
        QFETCH(std::optional<QUrl>, url);
        QFETCH(QString, text);
        // An empty text stands for "no link". The test must return here, since the lines below
        // read the value inside the optional.
        if (text.isEmpty()) {
            QVERIFY(!url);
            return;
        }
        QVERIFY(url);
        // Compares the encoded text, so the %3B between the coordinates is checked as an escape.
        QCOMPARE(url->toString(QUrl::FullyEncoded), text);
    }

    // --- loading ---

    void loading_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("plan12"); // stop IDs of work 12 after loading
        QTest::addColumn<bool>("unreadable");
        const QByteArray a = R"({"id":"a","name":"A","latitude":35.5,"longitude":139.5})";
        const QByteArray b = R"({"id":"b","name":"B","latitude":35.25,"longitude":139.75})";
        // Undefined marks the row for which nothing is stored; loading() then skips storeRaw() and
        // the store starts without a value.
        QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Undefined) << QStringList{} << false;
        QTest::newRow("empty object") << stored("{}") << QStringList{} << false;
        QTest::newRow("a plan") << stored(R"({"12":[)" + a + "," + b + "]}") << QStringList{u"a"_qs, u"b"_qs} << false;
        // 0 and -5 are proper numbers but not usable work IDs. Their plans are dropped quietly,
        // work 12 still loads, and the document does not count as unreadable.
        QTest::newRow("plans under 0 and -5 dropped")
            << stored(R"({"0":[)" + a + R"(],"-5":[)" + a + R"(],"12":[)" + b + "]}")
            << QStringList{u"b"_qs} << false;
        QTest::newRow("the first stop of an id wins")
            << stored(R"({"12":[)" + a + "," + b + R"(,{"id":"a","name":"A2","latitude":1,"longitude":2}]})")
            << QStringList{u"a"_qs, u"b"_qs} << false;
        // Both outer stops have the right shape but a bad value, one with latitude 91 and one with
        // an empty name. Only these two are lost; b between them stays.
        QTest::newRow("invalid stops dropped")
            << stored(R"({"12":[{"id":"x","name":"X","latitude":91,"longitude":0},)" + b
                      + R"(,{"id":"y","name":"","latitude":1,"longitude":2}]})")
            << QStringList{u"b"_qs} << false;
        // A member name that is not a whole number makes the entire document unreadable. Work 12
        // is well formed here and still comes out empty, because a partly understood document is
        // not used.
        QTest::newRow("member abc") << stored(R"({"abc":[)" + a + R"(],"12":[)" + b + "]}") << QStringList{} << true;
        QTest::newRow("member 1.5") << stored(R"({"1.5":[],"12":[)" + b + "]}") << QStringList{} << true;
        QTest::newRow("member with a blank") << stored(R"({" 12":[)" + b + "]}") << QStringList{} << true;
        // "+12" would read as the number 12, giving work 12 two plans. Neither is preferred; the
        // document counts as unreadable.
        QTest::newRow("one work named twice") << stored(R"({"12":[)" + a + R"(],"+12":[)" + b + "]}") << QStringList{} << true;
        // One more than the largest qint64, 9223372036854775807. The name must be refused and not
        // wrap round to some other work.
        QTest::newRow("member past 64 bits") << stored(R"({"9223372036854775808":[]})") << QStringList{} << true;
        // A missing member is a fault of shape, so the whole document is refused, whereas a
        // latitude of 91 would cost only that stop.
        QTest::newRow("a stop without latitude")
            << stored(R"({"12":[{"id":"a","name":"A","longitude":1}]})") << QStringList{} << true;
        QTest::newRow("a plan that is an object") << stored(R"({"12":{}})") << QStringList{} << true;
        QTest::newRow("not JSON") << stored("{\"12\":[") << QStringList{} << true;
        QTest::newRow("a top-level array") << stored("[]") << QStringList{} << true;
        // The content would be a fine document, but the stored form is a string holding JSON text,
        // so a bare object is treated as unreadable.
        QTest::newRow("an object, not its text")
            << QJsonValue(QJsonObject{{"12", QJsonArray{}}}) << QStringList{} << true;
        QTest::newRow("a number") << QJsonValue(12) << QStringList{} << true;
    }
    void loading()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, plan12);
        QFETCH(bool, unreadable);
        if (!value.isUndefined())
            storeRaw(value);
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        QCOMPARE(ids(store.stops(12)), plan12);
        QVERIFY(store.stops(0).isEmpty());
        QVERIFY(store.stops(-5).isEmpty());
        // Reading alone must not write, not even when the value is unreadable or has stops to
        // drop. Otherwise merely opening the plans would replace what is stored.
        QVERIFY(settings.writes.isEmpty());

        // The first change keeps an unreadable value aside, once, and writes
        // only what was read plus the change.
        store.add(stop(u"n"_qs), 7);
        // The second change shows that the old value is set aside by the first write only; by now
        // the key holds a readable document.
        store.add(stop(u"m"_qs), 7);
        QCOMPARE(settings.writes.count(key + u".unreadable"_qs), unreadable ? 1 : 0);
        QCOMPARE(setAside(settings), unreadable ? QList<QJsonValue>{value} : QList<QJsonValue>{});
        const QJsonValue written = settings.value(key);
        QVERIFY(written.isString());
        const auto plans = PilgrimageItineraries::decode(written.toString().toUtf8());
        QVERIFY(plans);
        // Sorted because the works are compared as a list, and the result should not rest on the
        // order in which the keys come.
        QList<qint64> works = plans->keys();
        std::sort(works.begin(), works.end());
        // Work 7 is there through the two additions above. Work 12 is there only if the row left
        // it some stops, as a plan without stops has no member.
        QCOMPARE(works, (plan12.isEmpty() ? QList<qint64>{7} : QList<qint64>{7, 12}));
        QCOMPARE(ids(plans->value(12)), plan12);
    }

    // A second unreadable value is kept beside the first, not over it.
    void everyUnreadableValueIsKept()
    {
        // Two values of different kinds, a string with a bad member name and a plain number. Each
        // pass puts one under the key and opens a new store, whose first change has to set it
        // aside.
        const QList<QJsonValue> broken{stored(R"({"abc":[]})"), QJsonValue(12)};
        for (const QJsonValue &value : broken) {
            storeRaw(value);
            SettingsStore settings(m_file);
            PilgrimageItineraries store(settings);
            store.add(stop(u"a"_qs), 5);
            QVERIFY(!store.saveFailed());
        }
        QCOMPARE(setAside(SettingsStore(m_file)), broken);
    }

    void plansSurviveANewStore()
    {
        {
            // The inner scope destroys the store and its settings before the file is opened again,
            // so the plans compared below have come back from the file and not from memory.
            SettingsStore settings(m_file);
            PilgrimageItineraries store(settings);
            store.add(stop(u"a"_qs), 1424);
            store.add(stop(u"b"_qs, -12.5, 0.25), 1424);
        }
        SettingsStore settings(m_file);
        PilgrimageItineraries store(settings);
        QCOMPARE(store.stops(1424), (QList<PilgrimageStop>{stop(u"a"_qs), stop(u"b"_qs, -12.5, 0.25)}));
    }

    // --- changes ---

    void addWritesTheWholeDocument()
    {
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        QSignalSpy changed(&store, &PilgrimageItineraries::changed);
        store.add({u"p1"_qs, u"A"_qs, 35.5, 139.5}, 1424);
        // Compares the exact text: compact, the members of a stop in alphabetical order, the work
        // ID as a string since JSON member names are strings.
        QCOMPARE(settings.value(key),
                 QJsonValue(uR"({"1424":[{"id":"p1","latitude":35.5,"longitude":139.5,"name":"A"}]})"_qs));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toLongLong(), 1424);
        store.add(stop(u"p2"_qs), 1424);
        QCOMPARE(ids(store.stops(1424)), (QStringList{u"p1"_qs, u"p2"_qs}));
        // A leg joins two neighbouring stops in plan order, so two stops give one leg.
        QCOMPARE(store.legs(1424), (QList<PilgrimageLeg>{{store.stops(1424)[0], store.stops(1424)[1]}}));
    }

    void ignoredAdditions_data()
    {
        QTest::addColumn<PilgrimageStop>("stop");
        QTest::addColumn<qint64>("workID");
        QTest::newRow("work 0") << stop(u"q"_qs) << qint64(0);
        QTest::newRow("negative work") << stop(u"q"_qs) << qint64(-1);
        QTest::newRow("invalid stop") << stop(u"q"_qs, 91) << qint64(5);
        QTest::newRow("known id, other name and place")
            << PilgrimageStop{u"p1"_qs, u"别处"_qs, 1, 2} << qint64(5);
    }
    void ignoredAdditions()
    {
        QFETCH(PilgrimageStop, stop);
        QFETCH(qint64, workID);
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        // The local variable "stop" fetched above hides the helper function, hence the "::". This
        // addition is the single write expected below, and the spy is created after it so that it
        // counts from zero.
        store.add(::stop(u"p1"_qs), 5);
        QSignalSpy changed(&store, &PilgrimageItineraries::changed);
        store.add(stop, workID);
        QCOMPARE(settings.writes.size(), 1);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(ids(store.stops(5)), QStringList{u"p1"_qs});
        // Work 5 still has its p1. For the other work IDs the ignored addition must not have left
        // a plan behind.
        QCOMPARE(store.stops(workID).size(), workID == 5 ? 1 : 0);
    }

    void remove()
    {
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        store.add(stop(u"a"_qs), 5);
        store.add(stop(u"b"_qs), 5);
        // This stop belongs to work 9, so asking work 5 to remove it must find nothing: the search
        // stays within the given work.
        store.add(stop(u"c"_qs), 9);
        QSignalSpy changed(&store, &PilgrimageItineraries::changed);

        store.remove(u"zz"_qs, 5); // unknown: nothing written
        store.remove(u"c"_qs, 5);  // in another plan
        // The three writes are the three additions; neither removal above has added one.
        QCOMPARE(settings.writes.size(), 3);
        QCOMPARE(changed.size(), 0);

        store.remove(u"a"_qs, 5);
        QCOMPARE(ids(store.stops(5)), QStringList{u"b"_qs});
        QVERIFY(store.legs(5).isEmpty());
        store.remove(u"c"_qs, 9);
        QVERIFY(store.stops(9).isEmpty());
        const auto plans = PilgrimageItineraries::decode(settings.value(key).toString().toUtf8());
        QCOMPARE(plans->keys(), QList<qint64>{5}); // the emptied plan has no member
        store.remove(u"b"_qs, 5);
        // Once the last plan is gone an empty document is written. The key itself stays.
        QCOMPARE(settings.value(key), QJsonValue(u"{}"_qs));
        // One signal for each removal that took a stop: a, c and b. The two that found nothing
        // sent none.
        QCOMPARE(changed.size(), 3);
    }

    void move_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Movement>("movement");
        QTest::addColumn<QStringList>("order"); // empty: unchanged, nothing written
        QTest::newRow("first down") << u"1"_qs << Movement::Down << QStringList{u"2"_qs, u"1"_qs, u"3"_qs};
        QTest::newRow("last up") << u"3"_qs << Movement::Up << QStringList{u"1"_qs, u"3"_qs, u"2"_qs};
        QTest::newRow("middle up") << u"2"_qs << Movement::Up << QStringList{u"2"_qs, u"1"_qs, u"3"_qs};
        // Moving past an end does not wrap round to the other one; the stop stays where it is.
        QTest::newRow("first up") << u"1"_qs << Movement::Up << QStringList{};
        QTest::newRow("last down") << u"3"_qs << Movement::Down << QStringList{};
        QTest::newRow("unknown") << u"9"_qs << Movement::Down << QStringList{};
    }
    void move()
    {
        QFETCH(QString, id);
        QFETCH(Movement, movement);
        QFETCH(QStringList, order);
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        for (const QString &s : {u"1"_qs, u"2"_qs, u"3"_qs})
            store.add(stop(s), 5);
        QCOMPARE(store.legs(5).size(), 2);
        store.move(id, 5, movement);
        const QStringList expected = order.isEmpty() ? QStringList{u"1"_qs, u"2"_qs, u"3"_qs} : order;
        QCOMPARE(ids(store.stops(5)), expected);
        // Three writes come from adding the stops, the fourth from the move if there was one.
        QCOMPARE(settings.writes.size(), order.isEmpty() ? 3 : 4);
        // Written at once.
        QCOMPARE(ids(PilgrimageItineraries::decode(settings.value(key).toString().toUtf8())->value(5)), expected);
    }

    // To a place, the stops between shifting by one; a place past either end
    // is the end. Staying where it is writes nothing.
    void reorder_data()
    {
        QTest::addColumn<QString>("id");
        // The position is the index the stop has afterwards. Moving "1" to 3 in 1, 2, 3, 4 gives
        // 2, 3, 4, 1, the other stops closing the gap it left.
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<QStringList>("order"); // empty: unchanged, nothing written
        QTest::newRow("to the front") << u"3"_qs << qsizetype(0) << QStringList{u"3"_qs, u"1"_qs, u"2"_qs, u"4"_qs};
        QTest::newRow("to the end") << u"1"_qs << qsizetype(3) << QStringList{u"2"_qs, u"3"_qs, u"4"_qs, u"1"_qs};
        QTest::newRow("one back") << u"4"_qs << qsizetype(2) << QStringList{u"1"_qs, u"2"_qs, u"4"_qs, u"3"_qs};
        QTest::newRow("past the end") << u"2"_qs << qsizetype(99) << QStringList{u"1"_qs, u"3"_qs, u"4"_qs, u"2"_qs};
        QTest::newRow("before the start")
            << u"3"_qs << qsizetype(-5) << QStringList{u"3"_qs, u"1"_qs, u"2"_qs, u"4"_qs};
        QTest::newRow("its own place") << u"2"_qs << qsizetype(1) << QStringList{};
        // The position is first brought into range and then compared: 10 becomes 3, where "4"
        // already stands, so this counts as staying.
        QTest::newRow("the last past the end") << u"4"_qs << qsizetype(10) << QStringList{};
        QTest::newRow("the first before the start") << u"1"_qs << qsizetype(-1) << QStringList{};
        QTest::newRow("unknown") << u"9"_qs << qsizetype(0) << QStringList{};
    }
    void reorder()
    {
        QFETCH(QString, id);
        QFETCH(qsizetype, position);
        QFETCH(QStringList, order);
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        const QStringList before{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs};
        for (const QString &s : before)
            store.add(stop(s), 5);
        QSignalSpy changed(&store, &PilgrimageItineraries::changed);
        store.reorder(id, 5, position);
        const QStringList expected = order.isEmpty() ? before : order;
        QCOMPARE(ids(store.stops(5)), expected);
        // Four additions, plus one write for a stop that really changed its place.
        QCOMPARE(settings.writes.size(), order.isEmpty() ? 4 : 5);
        QCOMPARE(changed.size(), order.isEmpty() ? 0 : 1);
        QCOMPARE(ids(PilgrimageItineraries::decode(settings.value(key).toString().toUtf8())->value(5)), expected);
    }

    // A removal tells what it took and where it was.
    void removalSaysWhere_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        // An empty string means that there is no neighbour on that side.
        QTest::newRow("the first") << u"1"_qs << qsizetype(0) << QString() << u"2"_qs;
        QTest::newRow("a middle one") << u"2"_qs << qsizetype(1) << u"1"_qs << u"3"_qs;
        QTest::newRow("the last") << u"3"_qs << qsizetype(2) << u"2"_qs << QString();
    }
    void removalSaysWhere()
    {
        QFETCH(QString, id);
        QFETCH(qsizetype, index);
        QFETCH(QString, previous);
        QFETCH(QString, next);
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        // The longitude depends on the ID, for example 141 for "2", so the comparison below shows
        // that the removal carries the full stop and not just its ID.
        for (const QString &s : {u"1"_qs, u"2"_qs, u"3"_qs})
            store.add(stop(s, 35.5, 139 + s.toInt()), 5);
        const auto removal = store.remove(id, 5);
        QVERIFY(removal);
        QCOMPARE(removal->workID, 5);
        QCOMPARE(removal->stop, stop(id, 35.5, 139 + id.toInt()));
        QCOMPARE(removal->index, index);
        QCOMPARE(removal->previousStopID, previous);
        QCOMPARE(removal->nextStopID, next);
        // The stop is gone after the first removal, and work 6 has no plan at all; both give an
        // empty result.
        QVERIFY(!store.remove(id, 5));
        QVERIFY(!store.remove(u"1"_qs, 6));
    }

    // Putting a removed stop back after the plan changed meanwhile (another
    // caller of the same object): after the stop that preceded it, else before
    // the one that followed it, else at its old index or the end.
    void restore_data()
    {
        QTest::addColumn<qint64>("workID");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("restored");
        // The plan of work 5 at the start of every row. Removing c from it notes b as the previous
        // stop, d as the next and 2 as the index; the rows below differ in which of these can
        // still be used.
        const QStringList all{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        QTest::newRow("unchanged, a middle one") << qint64(5) << u"c"_qs << QStringList{} << all << true;
        QTest::newRow("unchanged, the first") << qint64(5) << u"a"_qs << QStringList{} << all << true;
        QTest::newRow("unchanged, the last") << qint64(5) << u"d"_qs << QStringList{} << all << true;
        // Taking out x removes the plan of work 9 altogether, so restoring has to create that plan
        // again.
        QTest::newRow("unchanged, the only one")
            << qint64(9) << u"x"_qs << QStringList{} << QStringList{u"x"_qs} << true;
        QTest::newRow("another stop added at the end")
            << qint64(5) << u"c"_qs << QStringList{u"add e"_qs}
            << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs} << true;
        // The plan is d, a, b when c returns. Following b puts it at the end, while its old index
        // 2 would have placed it before b.
        QTest::newRow("its neighbours reordered: after the previous one")
            << qint64(5) << u"c"_qs << QStringList{u"reorder d 0"_qs}
            << QStringList{u"d"_qs, u"a"_qs, u"b"_qs, u"c"_qs} << true;
        // Both neighbours are still there but now stand the other way round: a, d, b. The previous
        // one decides, so c goes behind b and not in front of d.
        QTest::newRow("its neighbours swapped")
            << qint64(5) << u"c"_qs << QStringList{u"reorder b 2"_qs}
            << QStringList{u"a"_qs, u"d"_qs, u"b"_qs, u"c"_qs} << true;
        // Only a and d are left. With b gone, c goes in front of d; the old index 2 would have put
        // it behind.
        QTest::newRow("the previous one removed: before the next")
            << qint64(5) << u"c"_qs << QStringList{u"remove b"_qs}
            << QStringList{u"a"_qs, u"c"_qs, u"d"_qs} << true;
        // The first stop has no previous one, so its next decides. In c, d, b that puts a in front
        // of b and not back at the start.
        QTest::newRow("the first, its next moved to the end")
            << qint64(5) << u"a"_qs << QStringList{u"reorder b 2"_qs}
            << QStringList{u"c"_qs, u"d"_qs, u"a"_qs, u"b"_qs} << true;
        // Neither neighbour is left in a, e, f, so c goes to index 2, between e and f.
        QTest::newRow("both neighbours removed, others added: its old index")
            << qint64(5) << u"c"_qs << QStringList{u"remove b"_qs, u"remove d"_qs, u"add e"_qs, u"add f"_qs}
            << QStringList{u"a"_qs, u"e"_qs, u"c"_qs, u"f"_qs} << true;
        // Only a is left, and index 2 lies beyond the end of a plan with one stop, so c is
        // appended.
        QTest::newRow("both neighbours removed: the index clamped")
            << qint64(5) << u"c"_qs << QStringList{u"remove b"_qs, u"remove d"_qs}
            << QStringList{u"a"_qs, u"c"_qs} << true;
        QTest::newRow("the plan emptied")
            << qint64(5) << u"c"_qs << QStringList{u"remove a"_qs, u"remove b"_qs, u"remove d"_qs}
            << QStringList{u"c"_qs} << true;
        // The new c stays at the end, where it was added. Restoring must neither move it nor
        // create a second stop with the same ID.
        QTest::newRow("the stop added again: nothing happens")
            << qint64(5) << u"c"_qs << QStringList{u"add c"_qs}
            << QStringList{u"a"_qs, u"b"_qs, u"d"_qs, u"c"_qs} << false;
    }
    void restore()
    {
        QFETCH(qint64, workID);
        QFETCH(QString, removed);
        QFETCH(QStringList, meanwhile);
        QFETCH(QStringList, order);
        QFETCH(bool, restored);
        CountingStore settings(m_file);
        PilgrimageItineraries store(settings);
        for (const QString &s : {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs})
            store.add(stop(s), 5);
        store.add(stop(u"x"_qs), 9);
        // The plan that is not touched by the row; it is compared at the end to show that
        // restoring changes its own work only.
        const qint64 otherWork = workID == 5 ? 9 : 5;
        const QList<PilgrimageStop> other = store.stops(otherWork);
        const QJsonValue before = settings.value(key);
        const auto removal = store.remove(removed, workID);
        QVERIFY(removal);
        apply(store, workID, meanwhile);
        // Taken after the changes made meanwhile, so that only the write made by restore() is
        // counted.
        const qsizetype writes = settings.writes.size();
        QSignalSpy changed(&store, &PilgrimageItineraries::changed);

        QCOMPARE(store.restore(*removal), restored);
        QCOMPARE(ids(store.stops(workID)), order);
        QCOMPARE(settings.writes.size(), writes + (restored ? 1 : 0));
        QCOMPARE(changed.size(), restored ? 1 : 0);
        const auto plans = PilgrimageItineraries::decode(settings.value(key).toString().toUtf8());
        QCOMPARE(ids(plans->value(workID)), order);
        // Compares full stops, so the name and place must come back too, and the stored plan must
        // match the one in memory.
        QCOMPARE(plans->value(workID), store.stops(workID));
        QCOMPARE(plans->value(otherWork), other);
        // Put back into the plan it left: the stored text is the one before.
        if (meanwhile.isEmpty())
            QCOMPARE(settings.value(key).toString(), before.toString());
        // Once back, a second restore finds it there.
        QVERIFY(!store.restore(*removal));
    }

    // --- failed writes ---

    // A change that cannot be written leaves the plan as it was and says so; an
    // unreadable value is set aside only by the write that replaces it.
    void failedWriteChangesNothing()
    {
        // A folder apart from the other tests' files, so that blocking it affects this file only.
        const QString folder = m_dir.filePath(u"blocked"_qs);
        QVERIFY(QDir().mkpath(folder));
        m_file = folder + u"/kelvo.json"_qs;
        const QJsonValue broken = stored(R"({"abc":[]})");
        storeRaw(broken);
        SettingsStore settings(m_file);
        PilgrimageItineraries store(settings);
        QSignalSpy changed(&store, &PilgrimageItineraries::changed);
        QSignalSpy failed(&store, &PilgrimageItineraries::saveFailedChanged);
        {
            BlockedFolder blocked(folder);
            store.add(stop(u"a"_qs), 5);
            QVERIFY(store.saveFailed());
            QVERIFY(store.stops(5).isEmpty());
        }
        QCOMPARE(changed.size(), 0);
        // The settings object must still give the old value after the failed write, and nothing
        // may have been set aside, since the unreadable value has not been replaced.
        QCOMPARE(settings.value(key), broken);
        QCOMPARE(setAside(settings), QList<QJsonValue>{});
        store.dismissSaveFailure();
        QVERIFY(!store.saveFailed());
        // One signal when the failure appeared and one when it was dismissed.
        QCOMPARE(failed.size(), 2);

        store.add(stop(u"a"_qs), 5);
        QCOMPARE(setAside(settings), QList<QJsonValue>{broken});
        QCOMPARE(ids(store.stops(5)), QStringList{u"a"_qs});
        {
            BlockedFolder blocked(folder);
            store.add(stop(u"b"_qs), 5);
            // As b was not added, a is still the last stop and this move has nowhere to go. The
            // addition and the removal are the changes here that need a write.
            store.move(u"a"_qs, 5, Movement::Down);
            store.remove(u"a"_qs, 5);
            QVERIFY(store.saveFailed());
        }
        QCOMPARE(ids(store.stops(5)), QStringList{u"a"_qs});
        // The only change announced so far is the addition of a between the two blocked scopes.
        QCOMPARE(changed.size(), 1);
        // The next change that is written clears the failure.
        store.add(stop(u"b"_qs), 5);
        QVERIFY(!store.saveFailed());
        // Two more signals since the last count: the failure appeared once, although two writes
        // failed in a row, and the successful write cleared it.
        QCOMPARE(failed.size(), 4);
        QCOMPARE(ids(PilgrimageItineraries::decode(settings.value(key).toString().toUtf8())->value(5)),
                 (QStringList{u"a"_qs, u"b"_qs}));
    }

    // A stop that cannot be put back for want of a write: false, the plan as
    // it was; put back once writes work again.
    void restoreThatCannotBeWritten()
    {
        const QString folder = m_dir.filePath(u"blocked-restore"_qs);
        QVERIFY(QDir().mkpath(folder));
        m_file = folder + u"/kelvo.json"_qs;
        SettingsStore settings(m_file);
        PilgrimageItineraries store(settings);
        for (const QString &s : {u"a"_qs, u"b"_qs, u"c"_qs})
            store.add(stop(s), 5);
        // Removed while writing still works, so there is a real removal to put back once the
        // folder is blocked.
        const auto removal = store.remove(u"b"_qs, 5);
        QVERIFY(removal);
        const QJsonValue stored = settings.value(key);
        QSignalSpy changed(&store, &PilgrimageItineraries::changed);
        {
            BlockedFolder blocked(folder);
            QVERIFY(!store.restore(*removal));
            QVERIFY(store.saveFailed());
            // Nor is a removal that is not written a removal.
            QVERIFY(!store.remove(u"c"_qs, 5));
        }
        QCOMPARE(ids(store.stops(5)), (QStringList{u"a"_qs, u"c"_qs}));
        QCOMPARE(settings.value(key), stored);
        QCOMPARE(changed.size(), 0);
        // A failed attempt does not use up the removal. The same value works again and puts b back
        // between a and c.
        QVERIFY(store.restore(*removal));
        QVERIFY(!store.saveFailed());
        QCOMPARE(ids(store.stops(5)), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    }

    // A stop's still stays held in the picture cache exactly while a plan
    // holds the stop; other names hold nothing.
    void stillsHeldWhilePlanned_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("held");
        // The stop ID contains a slash itself, and a slash also separates the work from the stop
        // in the holder's name. The ID must be read as everything after the first slash: "p/1",
        // not "p".
        QTest::newRow("a planned stop") << PlanStills::holder(1424, u"p/1"_qs) << true;
        QTest::newRow("removed again") << PlanStills::holder(1424, u"gone"_qs) << false;
        // The stop ID is planned, but under work 1424. The work and the stop must both match.
        QTest::newRow("another work") << PlanStills::holder(99, u"p/1"_qs) << false;
        QTest::newRow("not a work ID") << u"plan:x/p/1"_qs << false;
        QTest::newRow("no stop") << u"plan:1424"_qs << false;
        QTest::newRow("another kind") << u"trip:1424/p/1"_qs << false;
    }
    void stillsHeldWhilePlanned()
    {
        QFETCH(QString, holder);
        QFETCH(bool, held);
        SettingsStore settings(m_file);
        PilgrimageItineraries store(settings);
        store.add(stop(u"p/1"_qs), 1424);
        store.add(stop(u"gone"_qs), 1424);
        QVERIFY(store.remove(u"gone"_qs, 1424));
        QCOMPARE(PlanStills::held(store, holder), held);
    }
};

// Runs the tests with a core application only, without a GUI. The moc output is included after
// this because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(PilgrimageItinerariesTest)
#include "tst_pilgrimageitineraries.moc"
