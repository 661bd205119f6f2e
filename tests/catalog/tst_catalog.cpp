/*
 * Checks that the catalog decoder takes complete data whole and rejects malformed data, and that
 * what a city writes reads back the same. Small JSON objects built by spotJson, cityJson and
 * catalogJson nest into each other, and withValue changes one place in them, so a row of
 * strictDecoding shows the effect of a single change. Local search, the region text and the
 * fallback to an empty catalog are tested on their own values. The last test reads the packaged
 * catalog and checks that its climate and routes refer to cities it holds.
 */
#include "catalog/kelvocatalog.h"
#include "platform/resources.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Has no image and no source, which are optional; tests that need a link add it themselves.
QJsonObject spotJson()
{
    return {{"id", "kinkakuji"}, {"name", "金阁寺"}, {"subtitle", "鹿苑寺"},
            {"description", "镜湖池畔的金色舍利殿。"}, {"lat", 35.0394}, {"lon", 135.7292}};
}

QJsonObject cityJson(const QString &id = u"kyoto"_qs)
{
    return {{"id", id}, {"name", "京都"}, {"native", "京都"}, {"country", "日本"},
            {"countryCode", "JP"}, {"lat", 35.0116}, {"lon", 135.7681},
            {"aliases", QJsonArray{"Kyoto", "きょうと"}}, {"description", "千年古都。"},
            {"spots", QJsonArray{spotJson()}}};
}

QJsonObject catalogJson()
{
    QJsonObject season{{"samples", QJsonArray{QJsonObject{{"low", 1}, {"high", 9}, {"rain", 53}}}},
                       {"source", "日本气象厅"}};
    QJsonObject band{{"clothing", QJsonArray{QJsonObject{{"name", "外套"}, {"description", "保暖。"}}}},
                     {"items", QJsonArray{}}};
    // sourceLabel is written as JSON null here, and decodesWholeCatalog expects it to read as
    // absent.
    QJsonObject route{{"id", "uji-euphonium"}, {"cityId", "kyoto"}, {"area", "宇治"},
                      {"title", "上低音号"}, {"description", "沿宇治川。"}, {"duration", "2 小时"},
                      {"distance", "3 公里"}, {"note", ""}, {"sourceLabel", QJsonValue()},
                      {"stops", QJsonArray{spotJson()}}};
    return {{"cities", QJsonArray{cityJson()}}, {"pilgrimages", QJsonArray{route}},
            {"climate", QJsonObject{{"kyoto", season}}},
            {"packingByBand", QJsonObject{{"mild", band}}}};
}

QByteArray bytes(const QJsonObject &o)
{
    return QJsonDocument(o).toJson();
}

// Sets a value at a path of object keys and array indexes ("cities/0/lat").
QJsonValue withValue(const QJsonValue &node, QStringList path, const QJsonValue &value, bool remove)
{
    // path is a copy, so taking its head leaves the caller's list alone. It must hold at least one
    // part, as takeFirst needs an element.
    const QString head = path.takeFirst();
    if (node.isArray()) {
        QJsonArray a = node.toArray();
        const int i = head.toInt();
        // The index must already exist in the array. At the end of the path an array element is
        // replaced; removal works on object keys.
        a[i] = path.isEmpty() ? value : withValue(a[i], path, value, remove);
        return a;
    }
    QJsonObject o = node.toObject();
    if (path.isEmpty()) {
        if (remove)
            o.remove(head);
        else
            o[head] = value;
    } else {
        // JSON values are copies, so a changed child has to be put back at each level on the way
        // out. For "cities/0/lat" the city is rebuilt first, then the cities array, then the
        // catalog.
        o[head] = withValue(o[head], path, value, remove);
    }
    return o;
}

} // namespace

class CatalogTest : public QObject {
    Q_OBJECT
private slots:
    void decodesWholeCatalog()
    {
        const auto catalog = KelvoCatalog::fromJson(bytes(catalogJson()));
        QVERIFY(catalog);
        QCOMPARE(catalog->cities().size(), 1);
        QCOMPARE(catalog->cities()[0].spots[0].name, u"金阁寺"_qs);
        QVERIFY(!catalog->cities()[0].spots[0].image);
        QVERIFY(!catalog->cities()[0].spots[0].source);
        QVERIFY(!catalog->pilgrimages[0].sourceLabel);
        QCOMPARE(catalog->climate[u"kyoto"_qs].samples[0].rain, 53);
        QCOMPARE(catalog->packingByBand[u"mild"_qs].clothing[0].name, u"外套"_qs);
    }

    // In the rows marked unreadable, one bad value deep inside a city, spot or season costs the
    // whole catalog; no partial result is expected.
    void strictDecoding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("readable");
        // Fills the value column where remove is true: withValue then drops the key and doesn't
        // use the value.
        const QJsonValue none;
        QTest::newRow("missing packingByBand") << u"packingByBand"_qs << none << true << false;
        QTest::newRow("missing city name") << u"cities/0/name"_qs << none << true << false;
        QTest::newRow("null city name") << u"cities/0/name"_qs << QJsonValue(QJsonValue::Null) << false << false;
        QTest::newRow("lat as text") << u"cities/0/lat"_qs << QJsonValue("35.0") << false << false;
        QTest::newRow("alias not text") << u"cities/0/aliases"_qs << QJsonValue(QJsonArray{1}) << false << false;
        QTest::newRow("fractional integer") << u"climate/kyoto/samples/0/low"_qs << QJsonValue(1.5) << false << false;
        // JSON has one number type, so 2.0 counts as the integer 2, while 1.5 in the row above
        // would lose its fraction.
        QTest::newRow("whole real as integer") << u"climate/kyoto/samples/0/low"_qs << QJsonValue(2.0) << false << true;
        QTest::newRow("unparsable url") << u"cities/0/spots/0/source"_qs << QJsonValue("http://a b") << false << false;
        // An empty text isn't the same as no link: it is rejected, while the null in the next row
        // is accepted.
        QTest::newRow("empty url") << u"cities/0/spots/0/source"_qs << QJsonValue("") << false << false;
        QTest::newRow("null optional url") << u"cities/0/spots/0/source"_qs << QJsonValue(QJsonValue::Null) << false << true;
        QTest::newRow("image of wrong type") << u"cities/0/image"_qs << QJsonValue(3) << false << false;
        QTest::newRow("rain absent") << u"climate/kyoto/samples/0/rain"_qs << none << true << true;
        QTest::newRow("unknown key ignored") << u"cities/0/extra"_qs << QJsonValue(true) << false << true;
        QTest::newRow("spot not an object") << u"cities/0/spots/0"_qs << QJsonValue("x") << false << false;
        QTest::newRow("band not an object") << u"packingByBand/mild"_qs << QJsonValue(1) << false << false;
    }
    void strictDecoding()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(bool, remove);
        QFETCH(bool, readable);
        const QJsonValue doc = withValue(catalogJson(), path.split(u'/'), value, remove);
        QCOMPARE(KelvoCatalog::fromJson(bytes(doc.toObject())).has_value(), readable);
    }

    void unreadableBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("{\"cities\": [");
        // Valid JSON, but the top level must be an object.
        QTest::newRow("array") << QByteArray("[]");
        // The length is given because the data starts with a zero byte, where QByteArray would
        // otherwise stop and give an empty array.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    }
    void unreadableBytes()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!KelvoCatalog::fromJson(data));
        QVERIFY(!KelvoCity::fromJson(data));
    }

    // Goes both ways with optional values set and unset. Comparing whole cities covers the fields
    // not named here.
    void roundTrips()
    {
        KelvoCity city = KelvoCity::fromJson(bytes(cityJson())).value();
        city.image = u"kyoto.webp"_qs;
        city.spots[0].source = QUrl(u"https://zh.wikipedia.org/wiki/金閣寺"_qs);
        const QJsonObject written = city.toJson();
        QCOMPARE(KelvoCity::fromJson(bytes(written)), city);
        // An unset optional is left out of the JSON rather than written as null.
        QVERIFY(!written[u"spots"_qs][0].toObject().contains(u"image"_qs));

        const KelvoCity bare = KelvoCity::fromJson(bytes(cityJson())).value();
        QVERIFY(!bare.toJson().contains(u"image"_qs));
        QVERIFY(!bare.spots[0].toJson().contains(u"source"_qs));
        QCOMPARE(KelvoCity::fromJson(bytes(bare.toJson())), bare);
    }

    // A stored destination is written back on every change; its links must read
    // back as the same links, or the destination changes across a restart.
    void storedLinkReadsBackUnchanged_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("readable");
        QTest::newRow("plain") << u"https://en.wikipedia.org/wiki/Kinkaku-ji"_qs << true;
        QTest::newRow("escaped space") << u"https://en.wikipedia.org/wiki/Fushimi%20Inari-taisha"_qs << true;
        QTest::newRow("chinese path") << u"https://zh.wikipedia.org/wiki/金閣寺"_qs << true;
        QTest::newRow("fragment") << u"https://en.wikipedia.org/wiki/X#History"_qs << true;
        QTest::newRow("hash in fragment") << u"https://en.wikipedia.org/wiki/X#a#b"_qs << true;
        QTest::newRow("escaped hash in fragment") << u"https://en.wikipedia.org/wiki/X#a%23b"_qs << true;
        QTest::newRow("empty fragment") << u"https://en.wikipedia.org/wiki/X#"_qs << true;
        QTest::newRow("query and hashes") << u"https://a.example/?q=1#x#?y#"_qs << true;
        // These escapes must survive: decoded, %2F would split the path, %3F would begin a query
        // and %23 a fragment, and the link would lead elsewhere.
        QTest::newRow("escaped delimiters in path") << u"https://a.example/a%2Fb%3Fc%23d"_qs << true;
        QTest::newRow("idn host") << u"https://京都.example/"_qs << true;
        QTest::newRow("bad escape") << u"https://a.example/%zz"_qs << false;
    }
    void storedLinkReadsBackUnchanged()
    {
        QFETCH(QString, link);
        QFETCH(bool, readable);
        QJsonObject spot = spotJson();
        spot[u"source"_qs] = link;
        QJsonObject stored = cityJson();
        stored[u"spots"_qs] = QJsonArray{spot};

        const auto city = KelvoCity::fromJson(bytes(stored));
        QCOMPARE(city.has_value(), readable);
        // An unreadable link makes the whole city unreadable, which ends such a row here.
        if (!city)
            return;
        // The link is compared after one write and the JSON text after a second one, so that
        // repeated saves don't drift.
        const QByteArray written = bytes(city->toJson());
        const auto reread = KelvoCity::fromJson(written);
        QVERIFY(reread);
        QCOMPARE(reread->spots[0].source, city->spots[0].source);
        QCOMPARE(bytes(reread->toJson()), written);
    }

    void equalityTakesEveryField()
    {
        const KelvoCity a = KelvoCity::fromJson(bytes(cityJson())).value();
        KelvoCity b = a;
        // Equal cities must hash alike, as hash containers rely on it. Then a change in
        // description alone, with the same ID, must make them unequal.
        QCOMPARE(qHash(a), qHash(b));
        b.description = u"另一段介绍"_qs;
        QVERIFY(a != b);
    }

    void localCities_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // Results keep the order of the catalog, so rows with several IDs state them in that
        // order.
        const QStringList all{u"kyoto"_qs, u"uji"_qs, u"sydney"_qs};
        QTest::newRow("empty gives all") << QString() << all;
        // Spaces and punctuation count for nothing, so this is the same as an empty query.
        QTest::newRow("punctuation only gives all") << u" ·,! "_qs << all;
        QTest::newRow("by id") << u"sydney"_qs << QStringList{u"sydney"_qs};
        QTest::newRow("by country") << u"日本"_qs << QStringList{u"kyoto"_qs, u"uji"_qs};
        QTest::newRow("by alias") << u"Kyoto"_qs << QStringList{u"kyoto"_qs};
        // 雪梨 is one of Sydney's aliases below, so this match comes through the alias list.
        QTest::newRow("traditional finds simplified") << u"雪梨"_qs << QStringList{u"sydney"_qs};
        // Full-width letters and case are both levelled, and a part of the name is enough.
        QTest::newRow("full width") << u"ＳＹＤ"_qs << QStringList{u"sydney"_qs};
        QTest::newRow("country code not searched") << u"AU"_qs << QStringList{};
        // All three cities carry 港湾 in their description, so searching that field would return
        // them all.
        QTest::newRow("description not searched") << u"港湾"_qs << QStringList{};
    }
    void localCities()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        KelvoCatalog catalog;
        auto city = [](QString id, QString name, QString native, QString country, QString code,
                       QStringList aliases) {
            KelvoCity c;
            c.id = id; c.name = name; c.native = native; c.country = country;
            c.countryCode = code; c.aliases = aliases; c.description = u"港湾城市"_qs;
            return c;
        };
        catalog.setCities({city(u"kyoto"_qs, u"京都"_qs, u"京都"_qs, u"日本"_qs, u"JP"_qs, {u"Kyoto"_qs}),
                          city(u"uji"_qs, u"宇治"_qs, u"宇治"_qs, u"日本"_qs, u"JP"_qs, {}),
                          city(u"sydney"_qs, u"悉尼"_qs, u"Sydney"_qs, u"澳大利亚"_qs, u"AU"_qs, {u"雪梨"_qs})});
        QStringList found;
        for (const KelvoCity &c : catalog.localCities(query))
            found.append(c.id);
        QCOMPARE(found, ids);
    }

    void region_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("native");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("region");
        // A native name equal to the name is left out instead of being shown twice.
        QTest::newRow("same native") << u"京都"_qs << u"京都"_qs << u"日本"_qs << u"日本"_qs;
        QTest::newRow("other native") << u"悉尼"_qs << u"Sydney"_qs << u"澳大利亚"_qs << u"Sydney · 澳大利亚"_qs;
        QTest::newRow("nothing") << u"京都"_qs << u"京都"_qs << QString() << QString();
        // With just one part, no separator is written.
        QTest::newRow("native only") << u"巴黎"_qs << u"Paris"_qs << QString() << u"Paris"_qs;
    }
    void region()
    {
        QFETCH(QString, name);
        QFETCH(QString, native);
        QFETCH(QString, country);
        QFETCH(QString, region);
        KelvoCity c;
        c.name = name; c.native = native; c.country = country;
        QCOMPARE(c.region(), region);
    }

    void loadFallsBackToEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Tells a missing file from an existing one with no bytes; content is empty in both rows.
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("cities");
        QTest::newRow("missing file") << QByteArray() << false << 0;
        QTest::newRow("empty file") << QByteArray() << true << 0;
        QTest::newRow("malformed") << QByteArray("{\"cities\": 3}") << true << 0;
        QTest::newRow("good") << bytes(catalogJson()) << true << 1;
    }
    void loadFallsBackToEmpty()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, write);
        QFETCH(int, cities);
        QTemporaryDir dir;
        if (write) {
            // f closes at the end of this block, which flushes the content before load reads the
            // folder.
            QFile f(dir.filePath(u"catalog.json"_qs));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const KelvoCatalog catalog = KelvoCatalog::load(Resources(dir.path()));
        QCOMPARE(catalog.cities().size(), cities);
        // A failed load must leave nothing half-filled.
        if (cities == 0) {
            QVERIFY(catalog.climate.isEmpty());
            QVERIFY(catalog.packingByBand.isEmpty());
        }
    }

    // A season of six samples keeps six; the missing months aren't padded to twelve.
    void shortSeasonLeavesLaterMonthsEmpty()
    {
        QJsonArray six;
        for (int i = 0; i < 6; ++i)
            six.append(QJsonObject{{"low", i}, {"high", i + 8}});
        const QJsonValue doc = withValue(catalogJson(), {u"climate"_qs, u"kyoto"_qs, u"samples"_qs},
                                         six, false);
        const auto catalog = KelvoCatalog::fromJson(bytes(doc.toObject()));
        QVERIFY(catalog);
        QCOMPARE(catalog->climate[u"kyoto"_qs].samples.size(), 6);
    }

    void packagedCatalogIsReadable()
    {
        const KelvoCatalog catalog = KelvoCatalog::load(Resources(QString::fromUtf8(KELVO_RESOURCES_DIR)));
        QVERIFY(!catalog.cities().isEmpty());
        QCOMPARE(catalog.cities().first().id, u"kyoto"_qs);
        for (const QString &band : {u"cold"_qs, u"mild"_qs, u"warm"_qs, u"tropical"_qs})
            QVERIFY2(catalog.packingByBand.contains(band), qPrintable(band));
        // These three always show packaged climate, so it must cover the year.
        for (const QString &id : {u"kyoto"_qs, u"uji"_qs, u"sydney"_qs})
            QVERIFY2(catalog.climate.value(id).samples.size() == 12, qPrintable(id));
        // Collects the IDs while checking for duplicates; the climate and route checks below need
        // the full set.
        QSet<QString> ids;
        for (const KelvoCity &city : catalog.cities()) {
            QVERIFY2(!ids.contains(city.id), qPrintable(city.id));
            ids.insert(city.id);
        }
        // Climate is keyed by city ID, so each key must name a city, and a year has no room for
        // more than twelve samples.
        for (auto it = catalog.climate.begin(); it != catalog.climate.end(); ++it) {
            QVERIFY2(ids.contains(it.key()), qPrintable(it.key()));
            QVERIFY2(it->samples.size() <= 12, qPrintable(it.key()));
        }
        // Routes are tied to cities by ID alone, so each one must name a city in this catalog.
        for (const KelvoRoute &route : catalog.pilgrimages)
            QVERIFY2(ids.contains(route.cityId), qPrintable(route.id));
    }
};

QTEST_GUILESS_MAIN(CatalogTest)
#include "tst_catalog.moc"
