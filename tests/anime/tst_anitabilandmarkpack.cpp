/*
 * Exercises a binary pack of landmarks end to end: JSON works are written to bytes, the bytes are
 * opened as a pack, and places are then looked up through a grid and a city's list of works. Some
 * tests run the generator on a small fixture folder, others build packs in memory so that single
 * bytes can be altered, and the last kind reads the packaged resources. Opening a pack checks its
 * header and tables, while a work's body is decoded when that work is asked for, so the tests
 * treat damage in the two places differently. QCOMPARE and QVERIFY leave the test function on
 * failure, which is why sizes are compared before elements are indexed.
 */
#include "anime/anitabilandmarkpack.h"
#include "anime/landmarkgrid.h"
#include "anime/pilgrimagedirectory.h"
#include "anime/pilgrimageregion.h"
#include "anitabidatagenerator.h"
#include "platform/resources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtEndian>

using namespace AnitabiDataGenerator;

namespace {

// Handed to work(), which puts it in front of the picture paths; titles, names and landmarks are
// read without it.
const QString imageHost = u"image.anitabi.cn"_qs;

// Runs the generator on the fixture folder and returns pack, index and counts together. If
// hand.tsv can't be opened, generation still goes on with no hand entries, and the loss shows up
// later as a wrong region in generatorWritesTheIndex.
Output generated()
{
    QFile tsv(QStringLiteral(KELVO_TEST_DATA "/anitabi-geo/hand.tsv"));
    const auto hand = tsv.open(QIODevice::ReadOnly) ? readHandEntries(tsv.readAll()) : QHash<qint64, HandEntry>();
    auto out = generate(QStringLiteral(KELVO_TEST_DATA "/anitabi-geo"), Resources(QStringLiteral(KELVO_RESOURCES_DIR)),
                        hand);
    // The QtTest macros return without a value, so they can't be used in a function that returns
    // Output; qFatal ends the run with the generator's message instead.
    if (!out)
        qFatal("%s", qPrintable(out.error()));
    return *out;
}

// A landmark `km` kilometres north of the centre (34.0, 135.0).
QJsonObject north(const QString &id, double km)
{
    // One degree of latitude is about 111.195 km, and the longitude stays that of the centre, so
    // the distance is purely along the meridian: km = 55.5975 gives latitude 34.5.
    return {{u"id"_qs, id}, {u"name"_qs, id}, {u"geo"_qs, QJsonArray{34.0 + km / 111.195, 135.0}}};
}

// One landmark per distance, in the given order, with IDs made of work and position: work 2 with
// {9.9, 30, 30} gets "2-0", "2-1" and "2-2". The empty object leaves the work without a title.
PackedWork workOf(qint64 id, const QList<double> &kms)
{
    QJsonArray list;
    for (qsizetype i = 0; i < kms.size(); ++i)
        list.append(north(QString::number(id) + u'-' + QString::number(i), kms[i]));
    return {id, {}, list};
}

// The pack whose bytes the damage tests alter. Their offsets count on its shape: two works in
// ascending ID order, three landmarks of which two have a place ("b" has none), and "a" as the
// first landmark row.
QByteArray smallPack()
{
    const PackedWork one{1, {}, QJsonDocument::fromJson(R"([{"id":"a","name":"A","geo":[35,135]},{"id":"b","name":"B"}])").array()};
    const PackedWork two{2, {}, QJsonDocument::fromJson(R"([{"id":"c","name":"C","geo":[-33.5,151.25]}])").array()};
    return writePack({one, two}, QDate(2026, 6, 22));
}

} // namespace

class AnitabiLandmarkPackTest : public QObject {
    Q_OBJECT

private slots:
    void generatorKeepsWhatTheAppShows()
    {
        const Output out = generated();
        QCOMPARE(out.works, 2); // the work without a valid coordinate is left out
        QCOMPARE(out.landmarks, 6);
        const auto pack = AnitabiLandmarkPack::fromBytes(out.pack);
        QVERIFY(pack);
        // The pack orders works by ID, whereas the index orders them by number of landmarks, so
        // 115908 is last here and first in generatorWritesTheIndex.
        QCOMPARE(pack->workIds(), (QList<qint64>{7, 115908}));
        QCOMPARE(pack->snapshotDate(), QDate(2026, 6, 22));
        QCOMPARE(pack->pointCount(), 6);
        // One less than the points: "noplace" in work 115908 is kept without a coordinate. Of the
        // five places, three belong to that work and two to work 7.
        QCOMPARE(pack->coordinateCount(), 5);

        const auto work = pack->work(115908, imageHost);
        QVERIFY(work);
        QCOMPARE(work->source, AnitabiWork::Source::Bundled);
        // A bundled work has no download time of its own; it carries the snapshot date at midnight
        // UTC.
        QCOMPARE(work->fetchedAt, QDateTime(QDate(2026, 6, 22), QTime(0, 0), Qt::UTC));
        QCOMPARE(work->title, u"吹响吧！上低音号"_qs);
        QCOMPARE(work->reportedPointCount, 4);
        QStringList ids;
        for (const AnitabiPoint &p : work->points)
            ids << p.id;
        // The folder point and its children stay; no ID, or a repeated one, goes.
        QCOMPARE(ids, (QStringList{u"qys7fu"_qs, u"k6mc12gji"_qs, u"7erg5944"_qs, u"noplace"_qs}));
        const AnitabiPoint &folder = work->points[0];
        QCOMPARE(folder.imageURL, QUrl(u"https://image.anitabi.cn/points/115908/qys7fu.jpg?plan=h160"_qs));
        QCOMPARE(folder.originURL, QUrl(u"https://www.google.com/maps/d/viewer?mid=13mg"_qs));
        const AnitabiPoint &child = work->points[1];
        QCOMPARE(child.imageURL, QUrl(u"https://image.anitabi.cn/user/1078/bangumi/115908/points/k6mc.jpg?plan=h160"_qs));
        QCOMPARE(child.originURL, std::nullopt);
        QCOMPARE(work->points[2].name, u"宇治橋 西詰"_qs);
        QCOMPARE(work->points[2].seconds, 7);
        // Episodes as the map writes them: a name, a fraction.
        QCOMPARE(work->points[2].sceneLabel(), u"OP · 00:07"_qs);
        QCOMPARE(work->points[3].sceneLabel(), u"第 12.5 集"_qs);

        // The table names every landmark as the work shows it, without decoding it.
        QCOMPARE(pack->title(115908), work->title);
        // Work 9 isn't in the pack: title() answers with an empty string, work() further down with
        // no value.
        QCOMPARE(pack->title(9), QString());
        const auto names = pack->names(115908);
        QCOMPARE(names.size(), work->points.size());
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(names[i], (AnitabiLandmarkPack::Names{work->points[i].id, work->points[i].name,
                                                           work->points[i].originalName}));
        const auto landmarks = pack->landmarks(115908);
        // Landmarks without a place are skipped, so this list can be shorter than names(). Index 2
        // means the same landmark in both here because "noplace" comes last.
        QCOMPARE(landmarks.size(), 3);
        QCOMPARE(landmarks[2], (AnitabiLandmarkPack::Landmark{115908, u"7erg5944"_qs, u"宇治橋 西詰"_qs,
                                                              {*work->points[2].latitude, *work->points[2].longitude}}));
        QCOMPARE(LandmarkGrid(*pack).size(), 5);
        QVERIFY(!pack->work(9, imageHost));
    }

    void generatorWritesTheIndex()
    {
        const Output out = generated();
        const auto index = AnitabiIndexEntry::fromJson(out.index);
        QVERIFY(index);
        QCOMPARE(index->size(), 2);
        // More landmarks first.
        const AnitabiIndexEntry &uji = index->at(0);
        // Four landmarks put this work ahead of the other one, which has two.
        QCOMPARE(uji.id, 115908);
        QCOMPARE(uji.title, u"吹响吧！上低音号"_qs);
        QCOMPARE(uji.region, u"京都府宇治市"_qs); // hand-written
        QVERIFY(uji.keywords.contains(u"響け！ユーフォニアム"_qs));
        QVERIFY(uji.keywords.contains(u"Sound! Euphonium"_qs));
        QVERIFY(uji.keywords.contains(u"大吉山"_qs));
        QVERIFY(uji.cityIds.contains(u"uji"_qs));
        QVERIFY(uji.cityIds.contains(u"kyoto"_qs));
        QVERIFY(!uji.cityIds.contains(u"tokyo"_qs));
        const AnitabiIndexEntry &paris = index->at(1);
        QCOMPARE(paris.title, u"Far Away"_qs); // no Chinese title
        QCOMPARE(paris.region, u"巴黎"_qs);   // from the city directory
        QCOMPARE(paris.cityIds, QStringList{u"paris"_qs});
    }

    void sameInputSameBytes()
    {
        // Two separate runs over the same files. Comparing whole byte arrays also catches a
        // changed order of works, keywords or strings, which the field checks above could miss.
        const Output a = generated(), b = generated();
        QCOMPARE(a.pack, b.pack);
        QCOMPARE(a.index, b.index);
    }

    void damagedPacks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Stays intact: each row below takes a copy, and data() detaches that copy before the
        // write. Apart from the truncated ones, a row alters a single field, so its rejection can
        // be traced to that field.
        const QByteArray good = smallPack();
        QTest::newRow("empty") << QByteArray();
        // The header still announces two works, but no table follows it.
        QTest::newRow("header only") << good.left(AnitabiLandmarkPack::headerSize);
        QTest::newRow("cut in the bodies") << good.chopped(3);
        QByteArray magic = good;
        magic[0] = 'X';
        QTest::newRow("another magic") << magic;
        QByteArray many = good;
        // Header fields used here, as little-endian 32-bit values: works at 8, landmarks at 12,
        // landmarks with a place at 16, date at 20, size of the strings at 24.
        qToLittleEndian<quint32>(0x7fffffff, many.data() + 8);
        QTest::newRow("more works than bytes") << many;
        QByteArray date = good;
        // The date is stored as the digits of year, month and day, so this reads as month 13, day
        // 40 of 2026.
        qToLittleEndian<quint32>(20261340, date.data() + 20);
        QTest::newRow("no such day") << date;
        QByteArray order = good;
        // The first record's ID becomes 5 while the second stays 2, which breaks the ascending
        // order of the work table.
        qToLittleEndian<qint64>(5, order.data() + AnitabiLandmarkPack::headerSize);
        QTest::newRow("works out of order") << order;
        using Pack = AnitabiLandmarkPack;
        // The landmark rows start right after the two work records. A row begins with latitude at
        // 0 and longitude at 8, both doubles, then the offset of its texts at 16.
        const qsizetype rows = Pack::headerSize + 2 * Pack::workRecordSize;
        QByteArray place = good;
        qToLittleEndian<double>(91.0, place.data() + rows);
        QTest::newRow("latitude out of range") << place;
        QByteArray half = good;
        // The latitude remains 35. A row must have both coordinates or neither.
        qToLittleEndian<double>(qQNaN(), half.data() + rows + 8);
        QTest::newRow("half a place") << half;
        QByteArray placed = good;
        // Two of the three rows have a place, so a count of 1 contradicts the table.
        qToLittleEndian<quint32>(1, placed.data() + 16);
        QTest::newRow("places miscounted") << placed;
        QByteArray beyond = good;
        // Offsets into the strings start at 0, so an offset equal to their size is the first one
        // past the end.
        qToLittleEndian<quint32>(qFromLittleEndian<quint32>(good.constData() + 24), beyond.data() + rows + 16);
        QTest::newRow("names beyond the strings") << beyond;
        // Landmark "a" named "A": its ID, name and empty original name lie one after the other.
        QByteArray noId = good;
        const quint32 names = qFromLittleEndian<quint32>(good.constData() + rows + 16);
        // Each short text is one length byte followed by its bytes: 1 'a', 1 'A', 0. Four bytes on
        // lies the zero length of the original name, which is then read as an ID of no characters.
        qToLittleEndian<quint32>(names + 4, noId.data() + rows + 16);
        QTest::newRow("an empty ID") << noId;
        QByteArray rowsOver = good;
        qToLittleEndian<quint32>(0x7fffffff, rowsOver.data() + 12);
        QTest::newRow("more landmarks than bytes") << rowsOver;
        QByteArray body = good;
        // Offset 20 of a work record holds where its body starts, counted from the start of the
        // pack. The pack's size is the first position outside it.
        qToLittleEndian<quint32>(quint32(good.size()), body.data() + Pack::headerSize + 20);
        QTest::newRow("body beyond the end") << body;
    }
    void damagedPacks()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!AnitabiLandmarkPack::fromBytes(bytes));
    }

    // A damaged body costs only that work.
    void damagedBody()
    {
        QByteArray bytes = smallPack();
        // The second record's body offset, so the damage falls on work 2. Change this if smallPack
        // gets more works or another order.
        const qsizetype lastBody = qFromLittleEndian<quint32>(bytes.constData() + AnitabiLandmarkPack::headerSize
                                                              + AnitabiLandmarkPack::workRecordSize + 20);
        // Inverting all bits guarantees that the byte differs from what was there, whatever the
        // body contains.
        bytes[lastBody + 6] = char(~bytes[lastBody + 6]);
        bytes[lastBody + 7] = char(~bytes[lastBody + 7]);
        const auto pack = AnitabiLandmarkPack::fromBytes(bytes);
        // The tables are intact, so the pack still opens; the damage shows when work 2 is decoded.
        // Work 1 is unaffected, and work 3 was not in the pack to begin with.
        QVERIFY(pack);
        QVERIFY(pack->work(1, imageHost));
        QVERIFY(!pack->work(2, imageHost));
        QVERIFY(!pack->work(3, imageHost));
    }

    // Which works a destination lists, and in which order.
    void worksNearACity()
    {
        const auto pack = AnitabiLandmarkPack::fromBytes(writePack(
            {workOf(1, {54.9, 54.9, 54.9, 54.9}), workOf(2, {9.9, 30, 30}), workOf(3, {3, 3, 40}),
             workOf(4, {56}), workOf(5, {2, 56})},
            QDate(2026, 6, 22)));
        QVERIFY(pack);
        const auto nearby = std::make_shared<const PilgrimageRegion::NearbyWorks>(
            PilgrimageRegion::worksNear(*pack, {34.0, 135.0}));
        // The pair counts landmarks within 10 km and within 55 km, the second including the first.
        // Work 1 has four at 54.9 km, giving {0, 4}; work 5 has one at 2 km and one at 56 km,
        // giving {1, 1}.
        QCOMPARE(nearby->value(1), (PilgrimageRegion::Nearby{0, 4}));
        QCOMPARE(nearby->value(5), (PilgrimageRegion::Nearby{1, 1}));
        QVERIFY(!nearby->contains(4)); // 56 km away

        const auto entry = [](qint64 id, QStringList cityIds = {}) {
            return AnitabiIndexEntry{id, QString::number(id), {}, {}, cityIds};
        };
        // Index order, as the pack's generator would write it; work 6 has no
        // landmark near but names the catalog city.
        const QList<AnitabiIndexEntry> index{entry(1), entry(4), entry(6, {u"kyoto"_qs}), entry(2), entry(5), entry(3)};
        // Lists the directory for a city with the same nearby works each time, so differences
        // between two calls come from the city ID alone.
        const auto listed = [&](const QString &cityId) {
            PilgrimageDirectory::State state;
            state.cityId = cityId;
            state.nearbyWorks = nearby;
            const PilgrimageDirectory directory(state, index);
            QList<qint64> ids;
            for (const AnitabiIndexEntry &e : directory.directory())
                ids << e.id;
            return ids;
        };
        // Most landmarks within 10 km first, then within 55 km; equals in index order.
        QCOMPARE(listed(u"geo-123"_qs), (QList<qint64>{3, 2, 5, 1}));
        // Work 6 joins through its city ID and, with no landmark near, goes to the end.
        QCOMPARE(listed(u"kyoto"_qs), (QList<qint64>{3, 2, 5, 1, 6}));
    }

    // The towns of well-known works list them first.
    void visitorsWorksFirst_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // The casts in the rows are needed: QtTest requires the type of each value to match its
        // column, and a plain literal would be an int.
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        // 我们仍未知道那天所看见的花的名字。 in 秩父市, above the Tokyo area's large works
        QTest::newRow("Chichibu") << 35.99028 << 139.07639 << qint64(10440) << qint64(10440) << qint64(431767);
        // LoveLive! Sunshine!! above 摇曳露营△ in Numazu
        QTest::newRow("Numazu") << 35.1 << 138.86667 << qint64(0) << qint64(165553) << qint64(405785);
        // 少女与战车 in 大洗町
        QTest::newRow("Oarai") << 36.31409 << 140.58389 << qint64(40310) << qint64(40310) << qint64(165553);
    }
    void visitorsWorksFirst()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(qint64, first);
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        const Resources resources(QStringLiteral(KELVO_RESOURCES_DIR));
        const AnitabiLandmarkPack pack = AnitabiLandmarkPack::load(resources);
        const QList<AnitabiIndexEntry> index = AnitabiIndexEntry::load(resources);
        PilgrimageDirectory::State state;
        state.cityId = u"geo-1"_qs;
        state.nearbyWorks = std::make_shared<const PilgrimageRegion::NearbyWorks>(
            PilgrimageRegion::worksNear(pack, {latitude, longitude}));
        const PilgrimageDirectory directory(state, index);
        QList<qint64> ids;
        for (const AnitabiIndexEntry &e : directory.directory())
            ids << e.id;
        QVERIFY(!ids.isEmpty());
        // Zero means that the row demands no particular leader and checks just the relative order.
        if (first)
            QCOMPARE(ids.first(), first);
        QVERIFY(ids.contains(before));
        // The second work may be absent from the list; if it is present, it must come later.
        QVERIFY(!ids.contains(after) || ids.indexOf(before) < ids.indexOf(after));
    }

    // Landmarks by place: the edge of the circle, several works, the antimeridian.
    void gridQueries_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("meters");
        QTest::addColumn<QString>("found"); // work:landmark, nearest first
        QTest::newRow("inside the edge") << 35.0 << 135.0 << 300.0 << u"1:a 2:a"_qs;
        QTest::newRow("the edge cut") << 35.0 << 135.0 << 250.0 << u"1:a"_qs;
        QTest::newRow("nothing near") << 0.0 << 0.0 << 300.0 << u""_qs;
        // From 179.9995 the landmark "e" is 0.0004 degrees away and "w" 0.0006 across the line,
        // about 44 m and 66 m at latitude 10. Without wrapping the longitude, "w" would seem
        // almost 360 degrees away.
        QTest::newRow("across the antimeridian") << 10.0 << 179.9995 << 300.0 << u"3:e 3:w"_qs;
        QTest::newRow("a wide circle") << 35.0 << 135.0 << 2000.0 << u"1:a 2:a 1:b"_qs;
    }
    void gridQueries()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, meters);
        QFETCH(QString, found);
        // Metres in one degree of latitude, taken from the grid's own earth radius so that 299 m
        // here is 299 m to the grid as well.
        const double degree = Geo::earthRadiusMeters * M_PI / 180;
        // The name is the ID in upper case, so a result that mixes one landmark's ID with
        // another's name is noticed. IDs repeat between works, hence the work number in the
        // expected text.
        const auto at = [](qint64 work, const QString &id, Geo::Coordinate c) {
            return LandmarkGrid::Landmark{work, id, id.toUpper(), c};
        };
        const LandmarkGrid grid({at(1, u"a"_qs, {35.0 + 100 / degree, 135.0}),
                                 at(2, u"a"_qs, {35.0 - 299 / degree, 135.0}),
                                 at(1, u"b"_qs, {35.0 + 1500 / degree, 135.0}),
                                 at(3, u"w"_qs, {10.0, -179.9999}),
                                 at(3, u"e"_qs, {10.0, 179.9999}),
                                 at(4, u"a"_qs, {91.0, 0.0})}); // not a place: left out
        QCOMPARE(grid.size(), 5);
        QStringList got;
        for (const LandmarkGrid::Found &f : grid.within({latitude, longitude}, meters))
            got << QString::number(f.landmark.workId) + u':' + f.landmark.id;
        QCOMPARE(got.join(u' '), found);
        const auto nearest = grid.nearest({latitude, longitude}, meters);
        // nearest() must find something exactly when within() does for the same circle.
        QCOMPARE(nearest.has_value(), !found.isEmpty());
        if (nearest)
            QCOMPARE(nearest->landmark.name, nearest->landmark.id.toUpper());
    }

    // Texts past 127 bytes take a longer length: names and IDs come back whole,
    // from the table and from a grid built on it.
    void longTextsReadBack()
    {
        // 130 bytes, just past the one-byte length. The original name takes 204 bytes and the
        // title 300, so all four texts use the longer form.
        const QString id = QString(130, u'x');
        const QString name = QString(300, u'桥'); // 900 bytes
        const QString original = u"Uji "_qs + QString(200, u'b');
        // "cn" becomes the name shown and "name" the original one. In smallPack, without "cn",
        // "name" is shown and the original stays empty.
        const QJsonObject point{{u"id"_qs, id}, {u"name"_qs, original}, {u"cn"_qs, name},
                                {u"geo"_qs, QJsonArray{34.9, 135.8}}};
        const auto pack = AnitabiLandmarkPack::fromBytes(
            writePack({{1, QJsonObject{{u"cn"_qs, QString(100, u'作')}}, QJsonArray{point}}}, QDate(2026, 6, 22)));
        QVERIFY(pack);
        QCOMPARE(pack->title(1), QString(100, u'作'));
        QCOMPARE(pack->names(1), (QList<AnitabiLandmarkPack::Names>{{id, name, original}}));
        // A radius of one metre suffices because coordinates are stored as doubles and the query
        // repeats the landmark's own.
        const auto found = LandmarkGrid(*pack).nearest({34.9, 135.8}, 1);
        QVERIFY(found);
        QCOMPARE(found->landmark, (AnitabiLandmarkPack::Landmark{1, id, name, {34.9, 135.8}}));
    }

    void packagedPackReads()
    {
        const AnitabiLandmarkPack pack = AnitabiLandmarkPack::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)));
        QVERIFY(pack.workCount() > 1000);
        // Pack and index are separate resources, so this notices when one was regenerated without
        // the other.
        QCOMPARE(pack.workCount(), AnitabiIndexEntry::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR))).size());
        const auto work = pack.work(115908, imageHost);
        QVERIFY(work);
        QVERIFY(work->points.size() > 300);
        // Landmarks come from the table and points from the decoded body; both must agree on how
        // many have a place. The cast gives QCOMPARE two operands of one type.
        QCOMPARE(pack.landmarks(115908).size(), qsizetype(std::count_if(work->points.begin(), work->points.end(),
                                                                       [](const AnitabiPoint &p) { return p.latitude.has_value(); })));
    }
};

// Starts a QCoreApplication, so the tests run without a display. The class is declared in a source
// file, which is why moc's output is included below it.
QTEST_GUILESS_MAIN(AnitabiLandmarkPackTest)
#include "tst_anitabilandmarkpack.moc"
