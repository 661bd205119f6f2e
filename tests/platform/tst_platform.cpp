#include "catalog/destinationpreferences.h"
#include "platform/canceltoken.h"
#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"
#include "catalog/photosource.h"
#include "platform/resources.h"
#include "platform/urlopener.h"
#include "blockedfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {

KelvoCity city(const QString &id, const QString &name = u"京都"_qs, double lat = 35.0, double lon = 135.7)
{
    KelvoCity c;
    c.id = id;
    c.name = name;
    c.native = name;
    c.country = u"日本"_qs;
    c.countryCode = u"JP"_qs;
    c.lat = lat;
    c.lon = lon;
    c.description = u"stored copy"_qs;
    return c;
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

QJsonObject fileObject(const QString &name)
{
    return QJsonDocument::fromJson(readFile(name)).object();
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;

private slots:
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("object") << QJsonValue(QJsonObject{{"kyoto:4", QJsonArray{"clothing:长裤"}}});
        QTest::newRow("text with quotes, brackets and escapes")
            << QJsonValue(u"京都 \"[{\\n}]\" \u0001"_qs);
        QTest::newRow("integer") << QJsonValue(42);
        QTest::newRow("real") << QJsonValue(35.0116);
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("empty array") << QJsonValue(QJsonArray{});
    }
    void valuesRoundTrip()
    {
        QFETCH(QJsonValue, value);
        const QString file = m_dir.filePath(QString::number(m_files++) + u".json"_qs);
        SettingsStore store(file);
        QVERIFY(store.setValue(u"a.v1"_qs, value));
        QVERIFY(store.setValue(u"b.v1"_qs, u"other"_qs));
        QCOMPARE(store.value(u"a.v1"_qs), value);
        QCOMPARE(SettingsStore(file).value(u"a.v1"_qs), value);
        // On disk: one JSON object of key and value.
        QCOMPARE(fileObject(file), (QJsonObject{{"a.v1", value}, {"b.v1", "other"}}));

        QVERIFY(store.remove(u"a.v1"_qs));
        QVERIFY(store.value(u"a.v1"_qs).isUndefined());
        QCOMPARE(fileObject(file), (QJsonObject{{"b.v1", "other"}}));
    }

    // What a file holds when first read: readable files give their values; any
    // other file counts as empty and is copied aside once before it is replaced.
    void fileAsFound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        const auto nested = [](int levels) {
            return "{\"k\": " + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
        };
        const QByteArray good = R"({"k": {"kyoto:4": ["items:折叠伞"]}, "other": 1})";
        QTest::newRow("readable") << good << true;
        QTest::newRow("nested to the limit") << nested(SettingsFormat::maxDepth - 1) << true;
        QTest::newRow("brackets inside texts")
            << "{\"k\": \"\\\"" + QByteArray(25'000, '[') + "\"}" << true;
        QTest::newRow("nested 25,000 levels") << nested(25'000) << false;
        QTest::newRow("nested one level too deep") << nested(SettingsFormat::maxDepth) << false;
        QTest::newRow("cut short") << good.left(good.size() / 2) << false;
        QTest::newRow("not JSON") << QByteArray("[General]\nk=@Variant(\\0\\0\\0\\b)\n") << false;
        QTest::newRow("an array") << QByteArray("[1, 2]") << false;
        QTest::newRow("binary") << QByteArray("\x00\xff{\"k\": 1}", 11) << false;
    }
    void fileAsFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        const QString file = m_dir.filePath(QString::number(m_files++) + u".json"_qs);
        writeFile(file, bytes);
        const QString copy = file + u".unreadable"_qs;

        SettingsStore store(file);
        const QJsonValue expected =
            readable ? QJsonDocument::fromJson(bytes).object().value(u"k"_qs) : QJsonValue::Undefined;
        QCOMPARE(store.value(u"k"_qs), expected);
        QVERIFY(store.setValue(u"new"_qs, 1));
        QCOMPARE(QFile::exists(copy), !readable);
        if (readable)
            return;
        QCOMPARE(readFile(copy), bytes);
        QCOMPARE(fileObject(file), (QJsonObject{{"new", 1}}));
        // Made once: the next write keeps the copy of the file as it was found.
        QVERIFY(store.setValue(u"new"_qs, 2));
        QCOMPARE(readFile(copy), bytes);
    }

    // A write fails where the folder cannot take Qt's temporary file, and for a
    // value the next start could not read. A failed change never reaches the
    // file, not even with a later change; later changes report their own outcome.
    void failedWriteChangesNothing_data()
    {
        QTest::addColumn<bool>("blockFolder");
        QTest::newRow("folder cannot take files") << true;
        QTest::newRow("value nested too deep") << false;
    }
    void failedWriteChangesNothing()
    {
        QFETCH(bool, blockFolder);
        const QString folder = m_dir.filePath(QString::number(m_files++));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + u"/kelvo.json"_qs;
        SettingsStore store(file);
        QVERIFY(store.setValue(u"kept"_qs, 1));
        {
            std::optional<BlockedFolder> blocked;
            QJsonValue refused = QJsonArray{};
            if (blockFolder)
                blocked.emplace(folder);
            else
                for (int level = 1; level < SettingsFormat::maxDepth; ++level)
                    refused = QJsonArray{refused};
            QVERIFY(!store.setValue(u"kept"_qs, refused));
            QVERIFY(!store.setValue(u"refused"_qs, refused));
            if (blockFolder) {
                QSettings direct(file, SettingsFormat::format());
                direct.setValue(u"k"_qs, QJsonValue(1));
                direct.sync();
                QCOMPARE(direct.status(), QSettings::AccessError);
            }
        }
        QCOMPARE(store.value(u"kept"_qs), QJsonValue(1));
        QVERIFY(store.setValue(u"later"_qs, 4));
        QCOMPARE(fileObject(file), (QJsonObject{{"kept", 1}, {"later", 4}}));
    }

    // Qt's atomic save: the file is replaced by a new one, never rewritten in
    // place, so a write cut off half way leaves the old file whole.
    void writeReplacesTheFile()
    {
        const QString file = m_dir.filePath(u"atomic.json"_qs);
        SettingsStore store(file);
        QVERIFY(store.setValue(u"k"_qs, 1));
        const QString link = m_dir.filePath(u"atomic-old.json"_qs);
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()) == 0);
        QVERIFY(store.setValue(u"k"_qs, 2));
        QCOMPARE(fileObject(link), (QJsonObject{{"k", 1}}));
        QCOMPARE(fileObject(file), (QJsonObject{{"k", 2}}));
        QVERIFY(!QDir(m_dir.path()).entryList({u"atomic.json?*"_qs}, QDir::Files).count());
    }

    void userSettingsLiveInTheConfigFolder()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(u"config"_qs).toUtf8());
        QVERIFY(SettingsStore().setValue(u"k"_qs, u"v"_qs));
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(fileObject(m_dir.filePath(u"config/kelvo/kelvo.json"_qs)), (QJsonObject{{"k", "v"}}));
    }

    void restoreDestination_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("restoredId");
        QTest::addColumn<QString>("restoredDescription");
        auto json = [](const KelvoCity &c) { return QJsonValue(c.toJson()); };
        const QString catalogText = u"catalog record"_qs;
        QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Undefined) << QString() << QString();
        QTest::newRow("a text") << QJsonValue(u"{oops"_qs) << QString() << QString();
        QTest::newRow("a city as JSON text")
            << QJsonValue(QString::fromUtf8(QJsonDocument(city(u"geo-5"_qs).toJson()).toJson()))
            << QString() << QString();
        QTest::newRow("a number") << QJsonValue(42) << QString() << QString();
        QTest::newRow("a city missing its name")
            << QJsonValue([&] { QJsonObject o = city(u"geo-5"_qs).toJson(); o.remove(u"name"_qs); return o; }())
            << QString() << QString();
        QTest::newRow("catalog city takes catalog record") << json(city(u"kyoto"_qs)) << u"kyoto"_qs << catalogText;
        QTest::newRow("searched city kept") << json(city(u"geo-1850147"_qs)) << u"geo-1850147"_qs << u"stored copy"_qs;
        QTest::newRow("plus sign accepted") << json(city(u"geo-+12"_qs)) << u"geo-+12"_qs << u"stored copy"_qs;
        QTest::newRow("geo- and nothing") << json(city(u"geo-"_qs)) << QString() << QString();
        QTest::newRow("geo-0") << json(city(u"geo-0"_qs)) << QString() << QString();
        QTest::newRow("geo-letters") << json(city(u"geo-abc"_qs)) << QString() << QString();
        QTest::newRow("geo- negative") << json(city(u"geo--5"_qs)) << QString() << QString();
        QTest::newRow("geo- overflow") << json(city(u"geo-9223372036854775808"_qs)) << QString() << QString();
        QTest::newRow("unknown non-geo id") << json(city(u"atlantis"_qs)) << QString() << QString();
        QTest::newRow("blank name") << json(city(u"geo-5"_qs, u"  \n"_qs)) << QString() << QString();
        QTest::newRow("latitude 91") << json(city(u"geo-5"_qs, u"某地"_qs, 91)) << QString() << QString();
        QTest::newRow("longitude -180.5") << json(city(u"geo-5"_qs, u"某地"_qs, 0, -180.5)) << QString() << QString();
        QTest::newRow("latitude exactly 90") << json(city(u"geo-5"_qs, u"某地"_qs, 90, 180)) << u"geo-5"_qs << u"stored copy"_qs;
    }
    void restoreDestination()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, restoredId);
        QFETCH(QString, restoredDescription);
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(u"kelvo.json"_qs));
        if (!stored.isUndefined())
            QVERIFY(store.setValue(DestinationPreferences::key, stored));
        KelvoCity kyoto = city(u"kyoto"_qs);
        kyoto.description = u"catalog record"_qs;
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
        QCOMPARE(DestinationPreferences(reopened).restore({}), oslo);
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
        QTest::newRow("http is never fetched") << QVariant(u"http://example.org/x/kyoto.webp"_qs) << u"kyoto.webp"_qs;
        QTest::newRow("http unknown name") << QVariant(u"http://example.org/x/y.jpg"_qs) << u"placeholder"_qs;
        QTest::newRow("only slashes") << QVariant(u"///"_qs) << u"placeholder"_qs;
        QTest::newRow("unknown resource") << QVariant(u"missing.png"_qs) << u"placeholder"_qs;
        QTest::newRow("climbing out") << QVariant(u"../kyoto.webp/.."_qs) << u"placeholder"_qs;
    }
    void photoSource()
    {
        QFETCH(QVariant, path);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString name : {u"kyoto.webp"_qs, u"pagoda"_qs}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const std::optional<QString> p = path.isValid() ? std::optional(path.toString()) : std::nullopt;
        const QUrl url = PhotoSource::resolve(p, Resources(dir.path()));
        if (expected == u"placeholder")
            QVERIFY2(url.isEmpty(), qPrintable(url.toString()));
        else if (expected == u"remote")
            QCOMPARE(url, QUrl(path.toString()));
        else
            QCOMPARE(url, QUrl::fromLocalFile(dir.filePath(expected)));
    }

    void urlOpenerAcceptsOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << u"https://anitabi.cn/map?bangumiId=115908"_qs << true;
        QTest::newRow("http") << u"http://example.org/"_qs << true;
        QTest::newRow("file") << u"file:///etc/passwd"_qs << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_qs << false;
        QTest::newRow("no host") << u"https:///path"_qs << false;
    }
    void urlOpenerAcceptsOnlyWebLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(UrlOpener::isOpenable(QUrl(url)), openable);
    }

    void sleepEndsEarlyOnCancel()
    {
        CancelToken token;
        bool finished = false;
        bool completed = true;
        auto task = [&]() -> QCoro::Task<> {
            completed = co_await sleepFor(std::chrono::seconds(30), token);
            finished = true;
        };
        task();
        QTimer::singleShot(10, [&] { token.cancel(); });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
        QVERIFY(!completed);
    }

    void viewTaskRestartsOnlyOnNewIdentity()
    {
        QList<CancelToken> started;
        {
            ViewTask task;
            auto start = [&](CancelToken t) { started.append(t); };
            QVERIFY(task.restart(u"kyoto-0"_qs, start));
            QVERIFY(!task.restart(u"kyoto-0"_qs, start));
            QVERIFY(task.restart(u"uji-0"_qs, start));
            QCOMPARE(started.size(), 2);
            QVERIFY(started[0].isCancelled());
            QVERIFY(!started[1].isCancelled());
        }
        QVERIFY(started[1].isCancelled()); // destroyed with its view
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
