// Two kelvo processes over one settings file: each window's stores change the
// same documents in turn, and neither loses the other's changes.
#include "packing/packingchecklist.h"
#include "photos/photovisits.h"
#include "plans/pilgrimageitineraries.h"
#include "platform/keyvaluestore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Ticks are written and read back under this one scope; contents() would miss a tick made under
// any other.
const PackingChecklistScope kyotoDecember{u"kyoto"_qs, 12};

// What one window holds: its own settings store and the stores over it.
struct Window {
    // The stores take a reference to settings, so settings has to be constructed before them and
    // destroyed after them. Members follow declaration order, not the order of this list, so
    // settings must stay declared first.
    explicit Window(const QString &file) : settings(file), checklist(settings), plans(settings), visits(settings) {}
    SettingsStore settings;
    PackingChecklistStore checklist;
    PilgrimageItineraries plans;
    PhotoVisits visits;

    // QVERIFY here returns from the helper alone: a failed tick marks the test as failed, but the
    // steps after it still run.
    void tick(const QString &item) { QVERIFY(checklist.setComplete(true, item, PackingChecklistCategory::Items, kyotoDecember)); }
    void untick(const QString &item) { QVERIFY(checklist.setComplete(false, item, PackingChecklistCategory::Items, kyotoDecember)); }
    void add(qint64 work, const QString &id) { plans.add({id, u"地标 "_qs + id, 34.889, 135.807}, work); }
    // All photos share one size and one time, so the path and the landmark point are all that tell
    // two visits apart.
    void visit(const QString &name, const QString &point)
    {
        QVERIFY(visits.store({{u"/photos/"_qs + name, 2048, QDateTime::fromMSecsSinceEpoch(1713594600000, Qt::UTC),
                               LandmarkKey{115908, point}, false}}));
    }

    // Every store's contents as one line, to compare windows.
    QString contents() const
    {
        QStringList parts;
        QStringList ticked;
        // The items are asked for in this fixed order, so the line doesn't depend on which was
        // ticked first. An item missing from this list would never show up, even when ticked.
        for (const QString &item : {u"暖宝宝"_qs, u"发热内衣"_qs, u"折叠伞"_qs})
            if (checklist.isComplete(item, PackingChecklistCategory::Items, kyotoDecember))
                ticked.append(item);
        parts.append(u"ticks: "_qs + ticked.join(u','));
        // Both works are printed even without stops. An empty one gives "115908: " and the
        // separator adds its own space, hence the two spaces before the bar in the expected
        // strings.
        for (qint64 work : {115908, 2463}) {
            QStringList ids;
            // Stops are listed in the order the store gives them, so the rows can check reordering
            // too.
            for (const PilgrimageStop &stop : plans.stops(work))
                ids.append(stop.id);
            parts.append(QString::number(work) + u": "_qs + ids.join(u','));
        }
        QStringList photos;
        // A visit without a landmark still shows, with nothing after the @.
        for (const PhotoVisit &visit : visits.visits())
            photos.append(visit.path.section(u'/', -1) + u'@' + (visit.landmark ? visit.landmark->pointID : QString()));
        parts.append(u"photos: "_qs + photos.join(u','));
        return parts.join(u" | "_qs);
    }
};

using Steps = std::function<void(Window &a, Window &b)>;

} // namespace

class TwoWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the settings files in the shared folder, so that each row and test starts from a
    // file no earlier one has written.
    int m_run = 0;

private slots:
    // Each step is one window's change, made while the other shows what it
    // read before; the file ends with all of them, and both windows show it.
    void interleavedChangesAllKept_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ticks of one checklist") << Steps([](Window &a, Window &b) {
            b.tick(u"暖宝宝"_qs);
            a.tick(u"发热内衣"_qs);
            b.tick(u"折叠伞"_qs);
            // This unticks the item the other window ticked, so window a has to work on b's change
            // and not just add its own.
            a.untick(u"暖宝宝"_qs);
        }) << u"ticks: 发热内衣,折叠伞 | 115908:  | 2463:  | photos: "_qs;
        QTest::newRow("plans of two works") << Steps([](Window &a, Window &b) {
            a.add(115908, u"bridge"_qs);
            b.add(2463, u"school"_qs);
            a.add(115908, u"station"_qs);
            b.add(2463, u"river"_qs);
        }) << u"ticks:  | 115908: bridge,station | 2463: school,river | photos: "_qs;
        QTest::newRow("one work's plan") << Steps([](Window &a, Window &b) {
            a.add(115908, u"bridge"_qs);
            b.add(115908, u"station"_qs);
            a.add(115908, u"shrine"_qs);
            // Window b removes a stop that a added; the check fails if b doesn't find it. What is
            // left is station, shrine, and moving shrine to index 0 gives shrine, station.
            QVERIFY(b.plans.remove(u"bridge"_qs, 115908));
            a.plans.reorder(u"shrine"_qs, 115908, 0);
        }) << u"ticks:  | 115908: shrine,station | 2463:  | photos: "_qs;
        QTest::newRow("one work's plan ordered while the other adds") << Steps([](Window &a, Window &b) {
            a.add(115908, u"bridge"_qs);
            a.add(115908, u"station"_qs);
            b.add(115908, u"shrine"_qs);
            // The order given leaves out shrine, which b added. It must survive, placed after the
            // stops that were named.
            QVERIFY(a.plans.setOrder(115908, {u"station"_qs, u"bridge"_qs}));
        }) << u"ticks:  | 115908: station,bridge,shrine | 2463:  | photos: "_qs;
        QTest::newRow("visits") << Steps([](Window &a, Window &b) {
            a.visit(u"a.jpg"_qs, u"bridge"_qs);
            b.visit(u"b.jpg"_qs, u"station"_qs);
            QVERIFY(a.visits.assign(u"/photos/a.jpg"_qs, LandmarkKey{115908, u"shrine"_qs}));
            QVERIFY(b.visits.remove(u"/photos/b.jpg"_qs));
            b.visit(u"c.jpg"_qs, u"river"_qs);
        }) << u"ticks:  | 115908:  | 2463:  | photos: a.jpg@shrine,c.jpg@river"_qs;
        QTest::newRow("all at once") << Steps([](Window &a, Window &b) {
            a.tick(u"暖宝宝"_qs);
            b.add(2463, u"school"_qs);
            a.visit(u"a.jpg"_qs, u"bridge"_qs);
            b.tick(u"折叠伞"_qs);
            a.add(115908, u"bridge"_qs);
        }) << u"ticks: 暖宝宝,折叠伞 | 115908: bridge | 2463: school | photos: a.jpg@bridge"_qs;
    }
    void interleavedChangesAllKept()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, expected);
        const QString file = m_dir.filePath(u"kelvo-%1.json"_qs.arg(m_run++));
        // Both windows are open before the first step, so neither can pick up the other's changes
        // merely by being opened later.
        Window a(file);
        Window b(file);
        steps(a, b);
        // A third window reads the file afresh, with no retry, so the changes must be on disk by
        // the time the steps return.
        QCOMPARE(Window(file).contents(), expected);
        // Each window reads the other's changes when the file changes.
        QTRY_COMPARE(a.contents(), expected);
        QTRY_COMPARE(b.contents(), expected);
    }

    // The other window's views hear of a change once it is saved, without a
    // change of their own.
    void otherWindowTold()
    {
        const QString file = m_dir.filePath(u"told-%1.json"_qs.arg(m_run++));
        Window a(file);
        Window b(file);
        // The spies listen to b while only a makes changes, so whatever they count came through
        // the file.
        QSignalSpy ticks(&b.checklist, &PackingChecklistStore::changed);
        QSignalSpy plans(&b.plans, &PilgrimageItineraries::changed);
        QSignalSpy visits(&b.visits, &PhotoVisits::changed);
        a.tick(u"暖宝宝"_qs);
        // Waiting for each signal before the next change keeps two changes from being told as one.
        QTRY_COMPARE(ticks.count(), 1);
        a.add(115908, u"bridge"_qs);
        QTRY_COMPARE(plans.count(), 1);
        QCOMPARE(plans.first().first().toLongLong(), 115908);
        a.visit(u"a.jpg"_qs, u"bridge"_qs);
        QTRY_COMPARE(visits.count(), 1);
        // Gives late or repeated signals time to arrive. The counts below then show that storing a
        // visit didn't make the checklist or the plans report a change again.
        QTest::qWait(100);
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(plans.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TwoWindowsTest)
#include "tst_twowindows.moc"
