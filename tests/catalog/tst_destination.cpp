/*
 * Checks which stored JSON values DestinationPreferences turns back into a city, and which URL
 * PhotoSource picks for a picture path. Each row of the two table tests gets its own temporary
 * directory, so settings and picture files never carry over from one row to the next. In the
 * tables an empty expected id stands for "nothing restored" and the word "placeholder" for an
 * empty URL.
 */
#include "catalog/destinationpreferences.h"
#include "testcity.h"
#include "catalog/photosource.h"
#include "platform/keyvaluestore.h"
#include "platform/resources.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The description is fixed to "stored copy" so that a test can tell a city read back from the
// settings from one taken out of the catalog list.
KelvoCity city(const QString &id, const QString &name = u"京都"_qs, double lat = 35.0, double lon = 135.7)
{
    KelvoCity c = testCity(id, lat, lon, name);
    c.native = name;
    c.country = u"日本"_qs;
    c.countryCode = u"JP"_qs;
    c.description = u"stored copy"_qs;
    return c;
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing or invalid file, or one whose root is not an object, gives an empty object, so the
// failure shows up in the caller's comparison.
QJsonObject fileObject(const QString &name)
{
    return QJsonDocument::fromJson(readFile(name)).object();
}

} // namespace

// The stored destination and the packaged pictures a place names.
class DestinationTest : public QObject {
    Q_OBJECT

private slots:
    void restoreDestination_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("restoredId");
        QTest::addColumn<QString>("restoredDescription");
        auto json = [](const KelvoCity &c) { return QJsonValue(c.toJson()); };
        const QString catalogText = u"catalog record"_qs;
        QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Undefined) << QString() << QString();
        QTest::newRow("a text") << QJsonValue(u"{oops"_qs) << QString() << QString();
        // The text holds a complete, valid city, yet it must be refused: the value under the key
        // has to be a JSON object, not a string containing one.
        QTest::newRow("a city as JSON text")
            << QJsonValue(QString::fromUtf8(QJsonDocument(city(u"geo-5"_qs).toJson()).toJson()))
            << QString() << QString();
        QTest::newRow("a number") << QJsonValue(42) << QString() << QString();
        QTest::newRow("a city missing its name")
            << QJsonValue([&] { QJsonObject o = city(u"geo-5"_qs).toJson(); o.remove(u"name"_qs); return o; }())
            << QString() << QString();
        // An id found in the catalog list brings back the catalog's record, so later catalog edits
        // win over the copy saved earlier.
        QTest::newRow("catalog city takes catalog record") << json(city(u"kyoto"_qs)) << u"kyoto"_qs << catalogText;
        QTest::newRow("searched city kept") << json(city(u"geo-1850147"_qs)) << u"geo-1850147"_qs << u"stored copy"_qs;
        // The id comes back exactly as stored, plus sign included; it is not rewritten to geo-12.
        QTest::newRow("plus sign accepted") << json(city(u"geo-+12"_qs)) << u"geo-+12"_qs << u"stored copy"_qs;
        QTest::newRow("geo- and nothing") << json(city(u"geo-"_qs)) << QString() << QString();
        QTest::newRow("geo-0") << json(city(u"geo-0"_qs)) << QString() << QString();
        QTest::newRow("geo-letters") << json(city(u"geo-abc"_qs)) << QString() << QString();
        QTest::newRow("geo- negative") << json(city(u"geo--5"_qs)) << QString() << QString();
        // This number is 2^63, one more than the largest signed 64-bit integer, so it must be
        // refused rather than wrapped to a negative id.
        QTest::newRow("geo- overflow") << json(city(u"geo-9223372036854775808"_qs)) << QString() << QString();
        QTest::newRow("unknown non-geo id") << json(city(u"atlantis"_qs)) << QString() << QString();
        QTest::newRow("blank name") << json(city(u"geo-5"_qs, u"  \n"_qs)) << QString() << QString();
        QTest::newRow("latitude 91") << json(city(u"geo-5"_qs, u"某地"_qs, 91)) << QString() << QString();
        QTest::newRow("longitude -180.5") << json(city(u"geo-5"_qs, u"某地"_qs, 0, -180.5)) << QString() << QString();
        // Both bounds are inclusive: 90 and 180 are accepted here, while 91 and -180.5 are refused
        // above.
        QTest::newRow("latitude exactly 90") << json(city(u"geo-5"_qs, u"某地"_qs, 90, 180)) << u"geo-5"_qs << u"stored copy"_qs;
    }
    void restoreDestination()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, restoredId);
        QFETCH(QString, restoredDescription);
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(u"kelvo.json"_qs));
        // An undefined value means the key is not written at all, which leaves the store as on a
        // first start.
        if (!stored.isUndefined())
            QVERIFY(store.setValue(DestinationPreferences::key, stored));
        KelvoCity kyoto = city(u"kyoto"_qs);
        kyoto.description = u"catalog record"_qs;
        // Kyoto comes second in the list, so a lookup that took the first city instead of
        // comparing ids would fail.
        const auto restored = DestinationPreferences(store).restore({city(u"uji"_qs), kyoto});
        QCOMPARE(restored.has_value(), !restoredId.isEmpty());
        if (restored) {
            QCOMPARE(restored->id, restoredId);
            QCOMPARE(restored->description, restoredDescription);
        }
    }

    void savedDestinationRestoresEqual()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"kelvo.json"_qs);
        SettingsStore store(file);
        KelvoCity oslo = city(u"geo-3143244"_qs, u"奥斯陆"_qs, 59.91273, 10.74609);
        oslo.image = u"https://example.org/oslo.jpg"_qs;
        QVERIFY(DestinationPreferences(store).save(oslo));
        SettingsStore reopened(file);
        // With an empty catalog list the whole city, including its optional image, has to come
        // from the second store.
        QCOMPARE(DestinationPreferences(reopened).restore({}), oslo);
        // Reading the raw file pins the format as well: the city lies under the key as a JSON
        // object.
        QCOMPARE(fileObject(file).value(DestinationPreferences::key), QJsonValue(oslo.toJson()));
    }

    void photoSource_data()
    {
        QTest::addColumn<QVariant>("path");
        QTest::addColumn<QString>("expected"); // "placeholder", "remote" or a file name
        QTest::newRow("absent") << QVariant() << u"placeholder"_qs;
        QTest::newRow("https loads remotely") << QVariant(u"https://upload.wikimedia.org/a/b.jpg"_qs) << u"remote"_qs;
        QTest::newRow("relative path, packaged name") << QVariant(u"images/cities/kyoto.webp"_qs) << u"kyoto.webp"_qs;
        QTest::newRow("bare file name") << QVariant(u"kyoto.webp"_qs) << u"kyoto.webp"_qs;
        QTest::newRow("no extension looked up as is") << QVariant(u"a/b/pagoda"_qs) << u"pagoda"_qs;
        // Only the last path segment counts for an http address, so this one finds the packaged
        // kyoto.webp and y.jpg in the next row finds nothing.
        QTest::newRow("http is never fetched") << QVariant(u"http://example.org/x/kyoto.webp"_qs) << u"kyoto.webp"_qs;
        QTest::newRow("http unknown name") << QVariant(u"http://example.org/x/y.jpg"_qs) << u"placeholder"_qs;
        QTest::newRow("only slashes") << QVariant(u"///"_qs) << u"placeholder"_qs;
        QTest::newRow("unknown resource") << QVariant(u"missing.png"_qs) << u"placeholder"_qs;
        // The last segment is "..", which names a directory and not a picture; the kyoto.webp
        // earlier in the path must not be picked up.
        QTest::newRow("climbing out") << QVariant(u"../kyoto.webp/.."_qs) << u"placeholder"_qs;
    }
    void photoSource()
    {
        QFETCH(QVariant, path);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // Empty files are enough, because the test compares URLs and never decodes a picture.
        for (const QString name : {u"kyoto.webp"_qs, u"pagoda"_qs}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // An invalid QVariant becomes nullopt, which keeps "no path given" apart from an empty
        // path.
        const std::optional<QString> p = path.isValid() ? std::optional(path.toString()) : std::nullopt;
        const QUrl url = PhotoSource::resolve(p, Resources(dir.path()));
        if (expected == u"placeholder")
            QVERIFY2(url.isEmpty(), qPrintable(url.toString()));
        else if (expected == u"remote")
            QCOMPARE(url, QUrl(path.toString()));
        else
            QCOMPARE(url, QUrl::fromLocalFile(dir.filePath(expected)));
    }
};

QTEST_GUILESS_MAIN(DestinationTest)
#include "tst_destination.moc"
