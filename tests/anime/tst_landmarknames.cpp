/*
 * Searches the landmark names of a small pack written and read back in memory. The names are built
 * once, on first use, and shared by the tests, which only read them. Each hit is turned into
 * "work/point" text, so a row states both which landmarks match and their order: the given first
 * work, then the others by ID.
 */
#include "anime/anitabilandmarkpack.h"
#include "anime/landmarknames.h"
#include "anitabidatagenerator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace AnitabiDataGenerator;

namespace {

PackedWork work(qint64 id, const QString &title, const char *landmarks)
{
    // The title goes in under "cn" and comes back as the work title that search results carry.
    return {id, QJsonObject{{u"cn"_qs, title}}, QJsonDocument::fromJson(landmarks).array()};
}

// Three works sharing a name ("宇治桥"), one landmark with only an original name
// matching, one without a coordinate.
const LandmarkNames &names()
{
    static const LandmarkNames made = [] {
        const QByteArray bytes = writePack(
            {work(10, u"京吹"_qs, R"([{"id":"a","name":"宇治桥","geo":[34.89,135.80]},
                                      {"id":"b","name":"Daikichiyama","cn":"大吉山展望台","geo":[34.89,135.81]},
                                      {"id":"c","name":"宇治桥 北侧"}])"),
             work(20, u"吹响吧！上低音号"_qs, R"([{"id":"d","name":"京阪宇治站","geo":[34.89,135.80]},
                                                 {"id":"e","name":"宇治桥","geo":[34.89,135.80]}])"),
             work(30, u"境界的彼方"_qs, R"([{"id":"f","name":"ＵＪＩ Bridge","geo":[34.89,135.80]}])")},
            QDate(2026, 6, 22));
        const auto pack = AnitabiLandmarkPack::fromBytes(bytes);
        if (!pack)
            qFatal("fixture pack does not read");
        // The pack ends with this lambda while the names live on, so they must not refer to it.
        return LandmarkNames(*pack);
    }();
    return made;
}

QStringList keys(const QList<LandmarkNames::Found> &found)
{
    QStringList out;
    for (const LandmarkNames::Found &f : found)
        out.append(QString::number(f.workId) + u'/' + f.pointId);
    return out;
}

} // namespace

class LandmarkNamesTest : public QObject {
    Q_OBJECT

private slots:
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("firstWork");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QStringList>("found");
        // Work 20 comes first although its ID is higher. Landmark c has no coordinate and is found
        // all the same.
        QTest::newRow("the page's work first") << u"宇治"_qs << qint64(20) << qsizetype(10)
                                               << QStringList{u"20/d"_qs, u"20/e"_qs, u"10/a"_qs, u"10/c"_qs};
        QTest::newRow("other works by ID") << u"宇治桥"_qs << qint64(30) << qsizetype(10)
                                           << QStringList{u"10/a"_qs, u"10/c"_qs, u"20/e"_qs};
        // The limit counts the first work's hits too: two from work 20 leave room for one more.
        QTest::newRow("limit cuts the others") << u"宇治"_qs << qint64(20) << qsizetype(3)
                                               << QStringList{u"20/d"_qs, u"20/e"_qs, u"10/a"_qs};
        QTest::newRow("original name") << u"daikichi"_qs << qint64(20) << qsizetype(10) << QStringList{u"10/b"_qs};
        // The first work has no hit here, and full-width ＵＪＩ must match plain lower-case letters.
        QTest::newRow("full width and case") << u"uji bridge"_qs << qint64(10) << qsizetype(10) << QStringList{u"30/f"_qs};
        QTest::newRow("unknown first work") << u"站"_qs << qint64(99) << qsizetype(10) << QStringList{u"20/d"_qs};
        // Spaces alone leave nothing to search for, which gives no hits rather than every
        // landmark.
        QTest::newRow("no key") << u"  "_qs << qint64(10) << qsizetype(10) << QStringList{};
        QTest::newRow("nothing") << u"金阁寺"_qs << qint64(10) << qsizetype(10) << QStringList{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(qint64, firstWork);
        QFETCH(qsizetype, limit);
        QFETCH(QStringList, found);
        QCOMPARE(keys(names().search(query, firstWork, limit)), found);
    }

    void resultsCarryNameAndWorkTitle()
    {
        const auto found = names().search(u"京阪"_qs, 10, 5);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0], (LandmarkNames::Found{20, u"d"_qs, u"京阪宇治站"_qs, u"吹响吧！上低音号"_qs}));
        // Six landmarks in all: c counts without a coordinate, and b counts once though it has two
        // names.
        QCOMPARE(names().size(), 6);
    }
};

QTEST_GUILESS_MAIN(LandmarkNamesTest)
#include "tst_landmarknames.moc"
