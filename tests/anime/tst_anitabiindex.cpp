/*
 * Checks how typed text and links become a work ID, how the index of works is read, and what a
 * directory lists and selects for a given input. The directory tests combine one set of inputs
 * with a small constant index, then compare the listed IDs in order and the selected ID. Since
 * each row builds its own PilgrimageDirectory and the shared index is never changed, rows do not
 * affect each other. One test reads the packaged index instead and checks rules that hold for the
 * whole of it.
 */
#include "anime/anitabiindexentry.h"
#include "anime/anitabiwork.h"
#include "anime/pilgrimagedirectory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

const QList<AnitabiIndexEntry> &fixture()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The rows rely on its overlaps: works 1 and 2 share the city kyoto, and 宇治 is in both
    // the region and the keywords of work 1.
    static const QList<AnitabiIndexEntry> index{
        {1, u"吹响！上低音号"_qs, u"京都府宇治市"_qs, {u"響け！ユーフォニアム"_qs, u"宇治"_qs}, {u"uji"_qs, u"kyoto"_qs}},
        {2, u"轻音少女"_qs, u"京都市"_qs, {u"けいおん!"_qs, u"K-ON"_qs}, {u"kyoto"_qs}},
        {3, u"灌篮高手"_qs, u"神奈川县镰仓市"_qs, {u"SLAM DUNK"_qs}, {u"kamakura"_qs}},
        {4, u"你的名字。"_qs, u"东京都"_qs, {u"君の名は。"_qs}, {u"tokyo"_qs}},
    };
    return index;
}

// An empty list gives an empty string, which is what rows with nothing listed expect.
QString ids(const QList<AnitabiIndexEntry> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << QString::number(e.id);
    return out.join(u' ');
}

// The query stored here is the text the results were found for; the directory compares it with the
// current query before using them.
PilgrimageDirectory::TitleSearch loaded(const QString &query, QList<AnimeSearch::Result> results)
{
    return {PilgrimageDirectory::TitleSearch::Loaded, query, std::move(results)};
}

} // namespace

// Needed for the search column of directory_data, and placed before the class so that it precedes
// that use.
Q_DECLARE_METATYPE(PilgrimageDirectory::TitleSearch)

class AnitabiIndexTest : public QObject {
    Q_OBJECT
private slots:
    void subjectID_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("id");
        using I = std::optional<qint64>;
        QTest::newRow("spaces around") << u"  1424\n"_qs << I(1424);
        // Full-width digits count as ordinary ones.
        QTest::newRow("full width") << u"１４２４"_qs << I(1424);
        QTest::newRow("plus sign") << u"+12"_qs << I(12);
        // IDs start at 1, so zero is refused like a negative number.
        QTest::newRow("zero") << u"0"_qs << I();
        QTest::newRow("negative") << u"-3"_qs << I();
        QTest::newRow("digits and a letter") << u"12a"_qs << I();
        // Twenty nines exceed the signed 64-bit maximum, so there is no ID rather than a wrapped
        // or clipped one.
        QTest::newRow("beyond 64 bits") << u"99999999999999999999"_qs << I();
        QTest::newRow("#1424") << u"#1424"_qs << I(1424);
        QTest::newRow("# 1424") << u"# 1424"_qs << I(1424);
        // The word before the number sign is optional, and neither its case nor the spaces around
        // the sign matter.
        QTest::newRow("Bangumi # 1424") << u"Bangumi # 1424"_qs << I(1424);
        QTest::newRow("BANGUMI#1424") << u"BANGUMI#1424"_qs << I(1424);
        QTest::newRow("full-width #") << u"＃１４２４"_qs << I(1424);
        QTest::newRow("#abc") << u"#abc"_qs << I();
        QTest::newRow("#-5") << u"#-5"_qs << I();
        QTest::newRow("Anitabi map") << u"https://anitabi.cn/map?bangumiId=1424&pid=x"_qs << I(1424);
        QTest::newRow("Anitabi map, no scheme") << u"anitabi.cn/map?bangumiId=1424&pid=x"_qs << I(1424);
        // An address without a scheme, a www host, a slash after map and other capitals in the
        // parameter name are all tolerated together.
        QTest::newRow("Anitabi map, //") << u"//www.anitabi.cn/map/?BangumiID=1424"_qs << I(1424);
        // The path has to match as a whole; beginning with /map is not enough.
        QTest::newRow("Anitabi /maps") << u"https://anitabi.cn/maps?bangumiId=1424"_qs << I();
        QTest::newRow("Anitabi map, no ID") << u"https://anitabi.cn/map?bangumiId=x"_qs << I();
        // Links made by mapURL must be readable again, even with a landmark ID that contains a
        // space.
        QTest::newRow("Anitabi map round trip") << AnitabiWork::mapURL(1424, u"p 1"_qs).toString() << I(1424);
        QTest::newRow("Bangumi, no scheme") << u"bgm.tv/subject/1424"_qs << I(1424);
        QTest::newRow("Bangumi, trailing slash") << u"https://bangumi.tv/subject/1424/"_qs << I(1424);
        QTest::newRow("chii.in with www") << u"http://www.chii.in/subject/1424"_qs << I(1424);
        QTest::newRow("host in capitals") << u"HTTPS://WWW.BGM.TV/subject/1424"_qs << I(1424);
        // Only the subject page itself counts, not pages below it.
        QTest::newRow("characters page") << u"https://bgm.tv/subject/1424/characters"_qs << I();
        QTest::newRow("anime path") << u"https://bgm.tv/anime/1424"_qs << I();
        // The path is case-sensitive, although the host and the map parameter are not.
        QTest::newRow("Subject capitalised") << u"https://bgm.tv/Subject/1424"_qs << I();
        QTest::newRow("unknown host") << u"https://example.com/subject/1424"_qs << I();
        QTest::newRow("ftp") << u"ftp://bgm.tv/subject/1424"_qs << I();
        QTest::newRow("a title") << u"吹响！上低音号"_qs << I();
    }
    void subjectID()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, id);
        QCOMPARE(AnitabiIndexEntry::subjectID(text), id);
    }

    void bangumiURL()
    {
        // The address depends on the ID alone, so the other fields can stay empty.
        const AnitabiIndexEntry e{1424, {}, {}, {}, {}};
        QCOMPARE(e.bangumiURL(QUrl(u"https://bgm.tv"_qs)).toString(), u"https://bgm.tv/subject/1424"_qs);
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("entries"); // -1: unreadable
        QTest::newRow("one entry") << QByteArray(R"([{"id":1,"title":"t","region":"r","keywords":[],"cityIds":["kyoto"]}])") << 1;
        // An unknown key is ignored, but a missing key or a wrong type in one entry makes the
        // whole document unreadable, as the rows below show.
        QTest::newRow("extra key") << QByteArray(R"([{"id":1,"title":"t","region":"r","keywords":[],"cityIds":[],"x":1}])") << 1;
        QTest::newRow("no cityIds") << QByteArray(R"([{"id":1,"title":"t","region":"r","keywords":[]}])") << -1;
        QTest::newRow("id as text") << QByteArray(R"([{"id":"1","title":"t","region":"r","keywords":[],"cityIds":[]}])") << -1;
        QTest::newRow("keyword a number") << QByteArray(R"([{"id":1,"title":"t","region":"r","keywords":[1],"cityIds":[]}])") << -1;
        QTest::newRow("not an array") << QByteArray(R"({"id":1})") << -1;
        QTest::newRow("entry not an object") << QByteArray(R"([1])") << -1;
    }
    void loading()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, entries);
        const auto index = AnitabiIndexEntry::fromJson(document);
        // The cast gives both branches the type int, which QCOMPARE needs to match the column. -1
        // keeps an unreadable document apart from an empty index.
        QCOMPARE(index ? int(index->size()) : -1, entries);
    }

    void packagedIndex()
    {
        // A resource directory without an index gives an empty list instead of a failure.
        QTemporaryDir empty;
        QVERIFY(AnitabiIndexEntry::load(Resources(empty.path())).isEmpty());
        const auto index = AnitabiIndexEntry::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)));
        // A lower bound, not an exact count, lets the packaged index grow without changing the
        // test.
        QVERIFY(index.size() >= 1000);
        QSet<qint64> seen;
        for (const auto &e : index) {
            QVERIFY(e.id > 0);
            // IDs must be unique because works are selected by them.
            QVERIFY(!seen.contains(e.id));
            seen.insert(e.id);
            QVERIFY(!e.title.isEmpty() && !e.region.isEmpty());
        }
    }

    void directory_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<qint64>>("submitted");
        QTest::addColumn<bool>("regionOnly");
        QTest::addColumn<QString>("city");
        QTest::addColumn<PilgrimageDirectory::TitleSearch>("search");
        QTest::addColumn<std::optional<qint64>>("selectedID");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<std::optional<qint64>>("selected");
        using I = std::optional<qint64>;
        using T = PilgrimageDirectory::TitleSearch;
        // Works 3 and 1 are also in the fixture and 9 is not, so merging has to cope with both
        // known and new works.
        const QList<AnimeSearch::Result> remote{{3, u"灌篮高手"_qs, {}}, {9, u"远程作品"_qs, u"Remote"_qs}, {1, u"x"_qs, {}}};
        QTest::newRow("city works, first selected") << u""_qs << I() << true << u"kyoto"_qs << T() << I() << u"1 2"_qs << I(1);
        // Spaces alone count as no query. With regionOnly off the city is ignored and all four
        // works are listed.
        QTest::newRow("all regions") << u"  "_qs << I() << false << u"kyoto"_qs << T() << I() << u"1 2 3 4"_qs << I(1);
        QTest::newRow("city without works") << u""_qs << I() << true << u"nara"_qs << T() << I() << u""_qs << I();
        QTest::newRow("picked work") << u""_qs << I() << true << u"kyoto"_qs << T() << I(2) << u"1 2"_qs << I(2);
        // Work 4 is not among the works of kyoto, so the selection falls back to the first listed
        // one.
        QTest::newRow("picked work not listed") << u""_qs << I() << true << u"kyoto"_qs << T() << I(4) << u"1 2"_qs << I(1);
        // A typed ID lists nothing until that same ID has been submitted; the next row shows that
        // another submitted ID does not help.
        QTest::newRow("ID before submission") << u"1424"_qs << I() << true << u"kyoto"_qs << T() << I() << u""_qs << I();
        QTest::newRow("other ID submitted") << u"1424"_qs << I(7) << true << u"kyoto"_qs << T() << I() << u""_qs << I();
        // 1424 is not in the index, so the directory makes an entry for it.
        QTest::newRow("ID submitted") << u"1424"_qs << I(1424) << true << u"kyoto"_qs << T() << I(1424) << u"1424"_qs << I(1424);
        QTest::newRow("indexed ID submitted") << u"#3"_qs << I(3) << true << u"kyoto"_qs << T() << I(3) << u"3"_qs << I(3);
        QTest::newRow("unresolved link") << u"example.com/subject/1"_qs << I() << true << u"kyoto"_qs << T() << I() << u""_qs << I();
        // A text query searches the whole index, whatever the city: work 1 is found under tokyo.
        // Nothing is selected until the user picks, unlike with an empty query.
        QTest::newRow("region and keyword") << u"宇治"_qs << I() << true << u"tokyo"_qs << T() << I() << u"1"_qs << I();
        // Full-width capitals, small letters and dashes are folded to one form, so this text
        // matches the keyword K-ON.
        QTest::newRow("keyword, width and case") << u"ｋ－ｏｎ"_qs << I() << true << u"tokyo"_qs << T() << I() << u"2"_qs << I();
        QTest::newRow("Traditional title") << u"灌籃"_qs << I() << true << u"kyoto"_qs << T() << I(3) << u"3"_qs << I(3);
        QTest::newRow("city IDs are not searched") << u"kamakura"_qs << I() << true << u"kyoto"_qs << T() << I() << u""_qs << I();
        // The spaces around the query do not stop it from matching the text of the search. Index
        // matches come first, then remote results in their own order: 1, then 3 and 9, with the
        // second 1 left out.
        QTest::newRow("remote results merged") << u" 宇治 "_qs << I() << true << u"kyoto"_qs << loaded(u"宇治"_qs, remote)
                                               << I(9) << u"1 3 9"_qs << I(9);
        // Results found for 宇 are stale once the query is 宇治, so only the index match remains.
        QTest::newRow("results of another text") << u"宇治"_qs << I() << true << u"kyoto"_qs << loaded(u"宇"_qs, remote)
                                                 << I() << u"1"_qs << I();
        QTest::newRow("failed search") << u"宇治"_qs << I() << true << u"kyoto"_qs << T{T::Failed, u"宇治"_qs, {}}
                                       << I() << u"1"_qs << I();
        // Work 4 is listed because its region 东京都 contains 京都.
        QTest::newRow("title in a region") << u"京都"_qs << I() << true << u"tokyo"_qs << T() << I() << u"1 2 4"_qs << I();
        // The query has no searchable characters, so the city's works are listed as if it were
        // empty, but the first one is not selected by default.
        QTest::newRow("no letters or digits") << u"!!!"_qs << I() << true << u"kyoto"_qs << T() << I() << u"1 2"_qs << I();
    }
    void directory()
    {
        QFETCH(QString, query);
        QFETCH(std::optional<qint64>, submitted);
        QFETCH(bool, regionOnly);
        QFETCH(QString, city);
        QFETCH(PilgrimageDirectory::TitleSearch, search);
        QFETCH(std::optional<qint64>, selectedID);
        QFETCH(QString, listed);
        QFETCH(std::optional<qint64>, selected);
        const PilgrimageDirectory d({query, submitted, regionOnly, city, search, selectedID}, fixture());
        QCOMPARE(ids(d.directory()), listed);
        const auto work = d.selectedWork();
        // Reduced to its ID, the selection can be compared with a column that may also be empty.
        QCOMPARE(work ? std::optional<qint64>(work->id) : std::nullopt, selected);
    }

    void standAloneEntries()
    {
        const PilgrimageDirectory byID({u"1424"_qs, 1424, true, u"kyoto"_qs, {}, {}}, fixture());
        // value(0) returns a default entry if the list is empty, so a failure shows up in the
        // comparisons below instead of as an invalid access.
        const AnitabiIndexEntry e = byID.directory().value(0);
        QCOMPARE(e.title, u"作品 #1424"_qs);
        QCOMPARE(e.region, u"按作品编号查询"_qs);
        QVERIFY(e.keywords.isEmpty() && e.cityIds.isEmpty());

        // One result has an original title and the other has none, to cover both ways of filling
        // the region line.
        const QList<AnimeSearch::Result> remote{{9, u"远程作品"_qs, u"Remote"_qs}, {10, u"无原名"_qs, {}}};
        const PilgrimageDirectory byTitle({u"远程"_qs, {}, true, u"kyoto"_qs, loaded(u"远程"_qs, remote), {}}, fixture());
        const auto list = byTitle.directory();
        // Both results stay, although 无原名 does not contain the query: remote matches are not
        // filtered again by the local search.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].region, u"Remote"_qs);
        QCOMPARE(list[1].region, u"Bangumi 作品"_qs);
        QCOMPARE(list[1].title, u"无原名"_qs);
    }

    void classification_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("unresolved");
        QTest::addColumn<QString>("titleKey");
        // The key drops spaces and punctuation and is in lower case, so differently typed forms of
        // a title give the same search.
        QTest::newRow("title") << u" Sound! Euphonium "_qs << false << u"soundeuphonium"_qs;
        // An ID or a link has no title key, so there is no title to search for.
        QTest::newRow("ID") << u"1424"_qs << false << u""_qs;
        QTest::newRow("known link") << u"https://bgm.tv/subject/1424"_qs << false << u""_qs;
        QTest::newRow("unknown link") << u"https://example.com/a"_qs << true << u""_qs;
        // A dot alone does not make a link, otherwise titles like this one could not be searched.
        QTest::newRow("dot without slash") << u"K.ON"_qs << false << u"kon"_qs;
        QTest::newRow("punctuation") << u"?!"_qs << false << u""_qs;
    }
    void classification()
    {
        QFETCH(QString, query);
        QFETCH(bool, unresolved);
        QFETCH(QString, titleKey);
        const PilgrimageDirectory d({query, {}, true, {}, {}, {}}, fixture());
        QCOMPARE(d.isUnresolvedLink(), unresolved);
        QCOMPARE(d.titleKey(), titleKey);
    }
};

// No window or display is needed, so the tests run with a QCoreApplication.
QTEST_GUILESS_MAIN(AnitabiIndexTest)
#include "tst_anitabiindex.moc"
