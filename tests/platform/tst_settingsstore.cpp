#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"
#include "platform/clock.h"
#include "blockedfolder.h"

#include <QJsonArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <sys/time.h>
#include <sys/wait.h>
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

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({u"kelvo.json.unreadable-*"_qs}, QDir::Files, QDir::Name);
}

// The ID of a process that has ended.
pid_t deadProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;

    QString newFolder()
    {
        const QString folder = m_dir.filePath(u"folder"_qs + QString::number(m_files++));
        QDir().mkpath(folder);
        return folder;
    }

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
    // other file counts as empty, is copied aside under a name with the time
    // (an empty one has nothing to keep) and replaced by the defaults at once,
    // and the user is told once.
    void fileAsFound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("notice"); // none for a readable file
        const QString damaged = KeyValueStore::damagedFileMessage();
        const auto nested = [](int levels) {
            return "{\"k\": " + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
        };
        const QByteArray good = R"({"k": {"kyoto:4": ["items:折叠伞"]}, "other": 1})";
        QTest::newRow("readable") << good << QString();
        QTest::newRow("nested to the limit") << nested(SettingsFormat::maxDepth - 1) << QString();
        QTest::newRow("brackets inside texts")
            << "{\"k\": \"\\\"" + QByteArray(25'000, '[') + "\"}" << QString();
        QTest::newRow("nested 25,000 levels") << nested(25'000) << damaged;
        QTest::newRow("nested one level too deep") << nested(SettingsFormat::maxDepth) << damaged;
        QTest::newRow("cut short") << good.left(good.size() / 2) << damaged;
        QTest::newRow("not JSON") << QByteArray("[General]\nk=@Variant(\\0\\0\\0\\b)\n") << damaged;
        QTest::newRow("an array") << QByteArray("[1, 2]") << damaged;
        QTest::newRow("binary") << QByteArray("\x00\xff{\"k\": 1}", 11) << damaged;
        QTest::newRow("empty") << QByteArray("") << KeyValueStore::emptyFileMessage();
    }
    void fileAsFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, notice);
        const bool readable = notice.isEmpty();
        const bool copied = notice == KeyValueStore::damagedFileMessage();
        const QString folder = newFolder();
        const QString file = folder + u"/kelvo.json"_qs;
        writeFile(file, bytes);

        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(18, 45)).toUTC());
        SettingsStore store(file, clock);
        const QJsonValue expected =
            readable ? QJsonDocument::fromJson(bytes).object().value(u"k"_qs) : QJsonValue::Undefined;
        QCOMPARE(store.value(u"k"_qs), expected);
        QCOMPARE(store.takeDamageNotice(), notice);
        QCOMPARE(store.takeDamageNotice(), QString());
        const QStringList copies = copiesIn(folder);
        QCOMPARE(copies, copied ? QStringList{u"kelvo.json.unreadable-20261216T184500"_qs} : QStringList());
        if (readable)
            return;
        if (copied)
            QCOMPARE(readFile(folder + u'/' + copies.first()), bytes);
        QVERIFY(SettingsFormat::read(readFile(file)) == QJsonObject());
        QVERIFY(store.setValue(u"new"_qs, 1));
        QCOMPARE(fileObject(file), (QJsonObject{{"new", 1}}));
        // Once: the next start finds a whole file.
        SettingsStore again(file, clock);
        QCOMPARE(again.takeDamageNotice(), QString());
        QCOMPARE(copiesIn(folder), copies);
    }

    // Every damage keeps its own copy, none overwritten; the newest five stay.
    // A damage found at a change (another writer broke the file) is set aside
    // as well, and the change keeps what this store held.
    void everyDamageKeepsItsCopy()
    {
        const QString folder = newFolder();
        const QString file = folder + u"/kelvo.json"_qs;
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(18, 45)).toUTC());
        QList<QByteArray> damages;
        for (int n = 0; n < 7; ++n) {
            damages.append("{\"damage\": " + QByteArray::number(n));
            writeFile(file, damages.last());
            SettingsStore store(file, clock);
            QCOMPARE(store.takeDamageNotice(), KeyValueStore::damagedFileMessage());
            if (n == 0) { // the same second again
                writeFile(file, "[damaged twice in one second]");
                damages.append("[damaged twice in one second]");
                QVERIFY(store.setValue(u"kept"_qs, 1));
                QCOMPARE(fileObject(file), (QJsonObject{{"kept", 1}}));
                QCOMPARE(store.takeDamageNotice(), KeyValueStore::damagedFileMessage());
            }
            clock.advance(60);
        }
        const QStringList copies = copiesIn(folder);
        QCOMPARE(copies.size(), SettingsStore::keptCopies);
        QCOMPARE(copies.first(), u"kelvo.json.unreadable-20261216T184700"_qs);
        QCOMPARE(copies.last(), u"kelvo.json.unreadable-20261216T185100"_qs);
        for (int n = 0; n < copies.size(); ++n)
            QCOMPARE(readFile(folder + u'/' + copies[n]), damages[damages.size() - copies.size() + n]);
    }

    // The user is told at every replacement: of an empty file, and of the same
    // damage again (its newest copy holds it already, as after a kill between
    // the copy and the replacement: no second copy), at start and at a change.
    void everyReplacementIsTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("atStart"); // or found by a change
        QTest::addColumn<QString>("notice");
        const QByteArray damage = R"({"k": [)";
        QTest::newRow("damaged, at start") << damage << true << KeyValueStore::damagedFileMessage();
        QTest::newRow("damaged, at a change") << damage << false << KeyValueStore::damagedFileMessage();
        QTest::newRow("empty, at start") << QByteArray() << true << KeyValueStore::emptyFileMessage();
        QTest::newRow("empty, at a change") << QByteArray() << false << KeyValueStore::emptyFileMessage();
    }
    void everyReplacementIsTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, atStart);
        QFETCH(QString, notice);
        const QString folder = newFolder();
        const QString file = folder + u"/kelvo.json"_qs;
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(18, 45)).toUTC());
        SettingsStore store(file, clock);
        QVERIFY(store.setValue(u"kept"_qs, 1));
        for (int round = 0; round < 2; ++round) {
            writeFile(file, bytes);
            clock.advance(60);
            if (atStart) {
                SettingsStore reopened(file, clock);
                QCOMPARE(reopened.takeDamageNotice(), notice);
                QCOMPARE(reopened.keys(), QStringList());
            } else {
                QVERIFY(store.setValue(u"round"_qs, round));
                QCOMPARE(store.takeDamageNotice(), notice);
                // What this store held stays.
                QCOMPARE(fileObject(file), (QJsonObject{{"kept", 1}, {"round", round}}));
            }
            QVERIFY(SettingsFormat::read(readFile(file)).has_value());
            QCOMPARE(copiesIn(folder).size(), bytes.isEmpty() ? 0 : 1);
        }
    }

    void setAsideNames_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("surplus"); // with the new name, beyond the newest five
        const QString t = u"k.unreadable-20261216T184500"_qs;
        QTest::newRow("first") << QStringList{u"k"_qs} << t << QStringList{};
        QTest::newRow("second in one second") << QStringList{t} << t + u"-2"_qs << QStringList{};
        QTest::newRow("tenth after the ninth")
            << QStringList{t, t + u"-2"_qs, t + u"-3"_qs, t + u"-4"_qs, t + u"-5"_qs, t + u"-6"_qs,
                           t + u"-7"_qs, t + u"-8"_qs, t + u"-9"_qs}
            << t + u"-10"_qs
            << QStringList{t, t + u"-2"_qs, t + u"-3"_qs, t + u"-4"_qs, t + u"-5"_qs};
        QTest::newRow("after the last of the second, the first gone")
            << QStringList{t + u"-3"_qs, t + u"-4"_qs} << t + u"-5"_qs << QStringList{};
        QTest::newRow("older first, other names left alone")
            << QStringList{u"k.unreadable-20261216T184459"_qs, u"k.unreadable-20261101T000000"_qs,
                           u"k.unreadable-20270101T000000"_qs, u"k.unreadable-20261216T000000"_qs,
                           u"k.unreadable-20261201T000000"_qs, u"k.unreadable"_qs, u"k.unreadable-x"_qs,
                           u"kk.unreadable-20200101T000000"_qs}
            << t << QStringList{u"k.unreadable-20261101T000000"_qs};
    }
    void setAsideNames()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QFETCH(QStringList, surplus);
        const QDateTime time(QDate(2026, 12, 16), QTime(18, 45));
        QCOMPARE(SettingsStore::setAsideName(u"k"_qs, time, taken), name);
        QCOMPARE(SettingsStore::surplusCopies(u"k"_qs, taken + QStringList{name}), surplus);
    }

    // A value under a key that could not be read goes aside the same way, in the file.
    void valuesSetAside()
    {
        const QString file = newFolder() + u"/kelvo.json"_qs;
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(18, 45)).toUTC());
        SettingsStore store(file, clock);
        for (int n = 0; n < 7; ++n)
            QVERIFY(store.setAside(u"plans"_qs, n));
        QStringList keys = store.keys();
        QCOMPARE(keys.size(), SettingsStore::keptCopies);
        QCOMPARE(SettingsStore(file).value(u"plans.unreadable-20261216T184500-7"_qs), QJsonValue(6));
        QCOMPARE(store.value(u"plans.unreadable-20261216T184500-3"_qs), QJsonValue(2));
        QCOMPARE(store.takeDamageNotice(), QString());
    }

    // Changes of two stores over one file (two windows' processes): each reads
    // what the other wrote, and neither loses the other's keys.
    void twoWritersKeepEachOthersChanges()
    {
        const QString file = newFolder() + u"/kelvo.json"_qs;
        SettingsStore first(file);
        SettingsStore second(file);
        QVERIFY(first.setValue(u"a"_qs, 1));
        QCOMPARE(second.value(u"a"_qs), QJsonValue(1));
        QVERIFY(second.setValue(u"b"_qs, 2));
        QVERIFY(first.setValue(u"c"_qs, 3));
        QCOMPARE(fileObject(file), (QJsonObject{{"a", 1}, {"b", 2}, {"c", 3}}));
        QCOMPARE(second.value(u"c"_qs), QJsonValue(3));
    }

    // A lock that no live writer holds is stale at once, whatever it says: the
    // change is written within a frame's wait, where Qt's own wait is 30 s.
    void staleLocks_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("empty, from a writer killed as it began") << u"empty"_qs;
        QTest::newRow("of a writer that is gone") << u"dead"_qs;
        QTest::newRow("naming a live process of this name") << u"live"_qs;
    }
    void staleLocks()
    {
        QFETCH(QString, lock);
        const QString file = newFolder() + u"/kelvo.json"_qs;
        SettingsStore store(file);
        QVERIFY(store.setValue(u"k"_qs, 1));
        const QString lockName = file + u".lock"_qs;
        QByteArray written;
        {
            QLockFile writer(lockName);
            QVERIFY(writer.tryLock(0));
            written = readFile(lockName);
        }
        if (lock == u"empty")
            written.clear();
        else if (lock == u"dead")
            written = QByteArray::number(deadProcess()) + written.mid(written.indexOf('\n'));
        writeFile(lockName, written);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(store.setValue(u"k"_qs, 2));
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(fileObject(file), (QJsonObject{{"k", 2}}));
    }

    // While another kelvo holds the lock, a change takes effect at once without
    // waiting on the GUI thread, and is written once the lock is free, beside
    // what the other writer saved meanwhile; changes refused for their own
    // reason are still refused.
    void heldLockKeepsTheChangeWaiting()
    {
        const QString file = newFolder() + u"/kelvo.json"_qs;
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(18, 45)).toUTC());
        SettingsStore store(file, clock);
        QVERIFY(store.setValue(u"k"_qs, 1));
        QVERIFY(store.setValue(u"gone"_qs, 1));
        QLockFile other(file + u".lock"_qs);
        QVERIFY(other.tryLock(0));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(store.setValue(u"k"_qs, 2));
        QVERIFY(store.remove(u"gone"_qs));
        QVERIFY(store.setAside(u"plans"_qs, u"damaged"_qs));
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
        QJsonValue tooDeep = QJsonArray{};
        for (int level = 1; level < SettingsFormat::maxDepth; ++level)
            tooDeep = QJsonArray{tooDeep};
        QVERIFY(!store.setValue(u"refused"_qs, tooDeep));
        QCOMPARE(store.value(u"k"_qs), QJsonValue(2));
        QVERIFY(store.value(u"gone"_qs).isUndefined());
        QCOMPARE(fileObject(file), (QJsonObject{{"k", 1}, {"gone", 1}}));
        // The other writer saves its own change under its lock.
        QJsonObject theirs = fileObject(file);
        theirs.insert(u"theirs"_qs, 3);
        writeFile(file, QJsonDocument(theirs).toJson());
        QTest::qWait(100);
        QCOMPARE(fileObject(file), theirs);
        other.unlock();
        QTRY_VERIFY_WITH_TIMEOUT(fileObject(file).contains(u"k"_qs) && fileObject(file)[u"k"_qs] == 2, 2000);
        const QJsonObject saved = fileObject(file);
        QCOMPARE(saved.keys(), (QStringList{u"k"_qs, u"plans.unreadable-20261216T184500"_qs, u"theirs"_qs}));
        QCOMPARE(store.value(u"theirs"_qs), QJsonValue(3));
        QVERIFY(!store.saveOverdue());
    }

    // At quit the user decides about changes still waiting: they are told
    // waiting while the lock is held, and either written once it is free or
    // dropped.
    void waitingChangesWrittenOrDropped_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("written") << false;
        QTest::newRow("dropped") << true;
    }
    void waitingChangesWrittenOrDropped()
    {
        QFETCH(bool, drop);
        const QString file = newFolder() + u"/kelvo.json"_qs;
        SettingsStore store(file);
        QVERIFY(store.setValue(u"k"_qs, 1));
        QSignalSpy pending(&store, &KeyValueStore::pendingChanged);
        QLockFile other(file + u".lock"_qs);
        QVERIFY(other.tryLock(0));
        QVERIFY(store.setValue(u"k"_qs, 2));
        QVERIFY(store.setValue(u"j"_qs, 3));
        QVERIFY(store.hasPending());
        QCOMPARE(pending.count(), 1);
        if (drop) {
            store.discardPending();
            QCOMPARE(store.value(u"k"_qs), QJsonValue(1));
        }
        QCOMPARE(store.hasPending(), !drop);
        QCOMPARE(pending.count(), drop ? 2 : 1);
        other.unlock();
        if (!drop)
            QTRY_VERIFY(!store.hasPending());
        QTest::qWait(300);
        QCOMPARE(pending.count(), 2);
        const QJsonObject expected = drop ? QJsonObject{{"k", 1}} : QJsonObject{{"k", 2}, {"j", 3}};
        QCOMPARE(fileObject(file), expected);
    }

    // A lock no writer holds that cannot be removed (here a folder in its
    // place) is no writer at work: a change is refused at once instead of
    // waiting for ever.
    void stuckLockRefusesTheChange()
    {
        const QString file = newFolder() + u"/kelvo.json"_qs;
        SettingsStore store(file);
        QVERIFY(store.setValue(u"k"_qs, 1));
        const QString lock = file + u".lock"_qs;
        QVERIFY(QDir().mkpath(lock + u"/inside"_qs));
        const timeval tenSecondsAgo{::time(nullptr) - 10, 0};
        const timeval times[2]{tenSecondsAgo, tenSecondsAgo};
        QCOMPARE(::utimes(QFile::encodeName(lock).constData(), times), 0);
        QVERIFY(!store.setValue(u"k"_qs, 2));
        QVERIFY(!store.hasPending());
        QCOMPARE(store.value(u"k"_qs), QJsonValue(1));
    }

    // A change that still cannot be written after a few seconds shows as not
    // saved, and the store keeps trying; the last chance is before the app quits.
    void overdueChangeShownAndWrittenLater()
    {
        const QString file = newFolder() + u"/kelvo.json"_qs;
        QLockFile other(file + u".lock"_qs);
        QVERIFY(other.tryLock(0));
        {
            SettingsStore store(file);
            QSignalSpy overdue(&store, &KeyValueStore::saveOverdueChanged);
            QVERIFY(store.setValue(u"k"_qs, 1));
            QTest::qWait(1000);
            QVERIFY(!store.saveOverdue());
            QTRY_VERIFY_WITH_TIMEOUT(store.saveOverdue(), 5000);
            QCOMPARE(overdue.count(), 1);
            QVERIFY(!store.writePending(std::chrono::milliseconds(30)));
            other.unlock();
            QTRY_VERIFY(!store.saveOverdue());
            QCOMPARE(fileObject(file), (QJsonObject{{"k", 1}}));
            QVERIFY(other.tryLock(0));
            QVERIFY(store.setValue(u"k"_qs, 2));
            other.unlock();
        }
        // Written as the store went, before its timer came.
        QCOMPARE(fileObject(file), (QJsonObject{{"k", 2}}));
    }

    // Temporary files of saves cut off by a kill go at the next start: a dot
    // and six letters after the name, small or capital (one in 64 of Qt's are
    // all small); other files stay.
    void leftoversRemovedAtStart()
    {
        const QString folder = newFolder();
        const QString file = folder + u"/kelvo.json"_qs;
        writeFile(file, R"({"k": 1})");
        const QStringList leftovers{u"kelvo.json.AbcdEz"_qs, u"kelvo.json.qowzxt"_qs, u"kelvo.json.QWERTY"_qs,
                                    u"kelvo.json.unreadable-20261216T184500.xkYzQa"_qs,
                                    u"kelvo.json.unreadable-20261216T184500-2.abcdef"_qs};
        const QStringList kept{u"kelvo.json"_qs, u"kelvo.json.bak"_qs, u"kelvo.json.backup1"_qs,
                               u"kelvo.json.Ab3dE9"_qs, u"kelvo.json.abcdef.json"_qs, u"kelvo.json.unreadable"_qs,
                               u"kelvo.json.unreadable-20261216T184500"_qs, u"other.json.Abcdef"_qs};
        for (const QString &name : leftovers + kept)
            if (name != u"kelvo.json")
                writeFile(folder + u'/' + name, "{\"par");
        // And names as Qt draws them for the save.
        for (int n = 0; n < 64; ++n) {
            QTemporaryFile drawn(file + u".XXXXXX"_qs);
            drawn.setAutoRemove(false);
            QVERIFY(drawn.open());
        }
        SettingsStore store(file);
        QCOMPARE(store.value(u"k"_qs), QJsonValue(1));
        QStringList found = QDir(folder).entryList(QDir::Files);
        QStringList expected = kept;
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
    }

    // A write fails where the folder cannot take the temporary file, and for a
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
        }
        QCOMPARE(store.value(u"kept"_qs), QJsonValue(1));
        QVERIFY(store.setValue(u"later"_qs, 4));
        QCOMPARE(fileObject(file), (QJsonObject{{"kept", 1}, {"later", 4}}));
    }

    // The atomic save: the file is replaced by a new one, never rewritten in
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
