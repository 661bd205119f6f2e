#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"
#include "blockedfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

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

class SettingsStoreTest : public QObject {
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
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
