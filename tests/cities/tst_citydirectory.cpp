/*
 * Exercises the city search of CityDirectory over a tab-separated place file, from parsing to
 * ranking, and the isSamePlace and KelvoData code that sets its results against the catalog. Small
 * inline tables pin single rules, while the packaged file serves to compare two ways to the same
 * answer: load against parse, a prebuilt index against one built at load, and the fast search
 * against a plain scan. Places are addressed by their position among the accepted lines, and their
 * ids are the file's numbers behind "geo-", so many tests compare plain lists of ids. Tests that
 * go through load first write the file into a temporary directory and close it.
 */
#include "cities/citydirectory.h"
#include "testcity.h"
#include "cities/sameplace.h"
#include "kelvodata.h"
#include "catalog/kelvocatalog.h"
#include "platform/resources.h"
#include "text/characters.h"
#include "text/directorykey.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// No line end follows the last line, so tables built here also check that an unended last line is
// read.
QByteArray tsv(const QStringList &lines)
{
    return lines.join(u'\n').toUtf8();
}

QStringList ids(const QList<KelvoCity> &cities)
{
    QStringList out;
    for (const KelvoCity &c : cities)
        out.append(c.id);
    return out;
}

// The one name fills both name and native, so comparisons of places by either field see the same
// text.
KelvoCity city(const QString &id, const QString &native, const QString &cc, double lat, double lon)
{
    KelvoCity c = testCity(id, lat, lon, native);
    c.native = native;
    c.countryCode = cc;
    return c;
}

// Parsed on first use and then kept, because two table tests search the packaged file once per
// row. If the file cannot be opened the directory is empty, which the size check in userQueries
// reports.
const CityDirectory &shippedDirectory()
{
    static const CityDirectory directory = [] {
        QFile file(QStringLiteral(KELVO_RESOURCES_DIR "/cities-geonames.tsv"));
        return file.open(QIODevice::ReadOnly) ? CityDirectory::parse(file.readAll()) : CityDirectory();
    }();
    return directory;
}

// Entries in ranking order for the query "oslo": the names decide the rank.
const QStringList rankingLines{
    u"1\tOslofjord Town\tNO\t59.0\t10.0\t"_qs,           // prefix
    u"2\tBig Oslo Harbour\tNO\t59.1\t10.1\t"_qs,         // contains
    u"3\tOslo\tNO\t59.91273\t10.74609\t奥斯陆|奧斯陸"_qs, // exact
    u"4\tNorth Town\tNO\t60.0\t11.0\tOslo-Nord|Oslo"_qs, // exact through its second alternate name
    u"5\tElsewhere\tSE\t58.0\t12.0\tTown|Nothing"_qs,     // no match
};

} // namespace

class CityDirectoryTest : public QObject {
    Q_OBJECT

private slots:
    void malformedLinesAreSkipped()
    {
        // A line needs exactly six fields and two clean numbers. Of these eight lines only 10, 14
        // and 16 qualify; a bad line is dropped alone and does not affect the ones after it.
        const CityDirectory d = CityDirectory::parse(tsv({
            u"10\tAlpha\tAA\t1.5\t2.5\tA1||A2|"_qs,
            u"11\tFive\tBB\t1.0\t2.0"_qs,                 // five fields
            u"12\tLetters\tCC\tnorth\t2.0\t"_qs,          // latitude not a number
            u""_qs,
            u"13\tSeven\tDD\t1.0\t2.0\tx\ty"_qs,          // seven fields
            u"14\tBeta\tEE\t-3\t4.25\t"_qs,               // empty alternate names
            u"15\tGamma\tFF\t1.0\t2.0e\t"_qs,             // longitude with trailing letter
            u"16\tDelta\tGG\t7.0\t8.0\t德尔塔\r"_qs,       // CRLF line end
        }));
        QCOMPARE(d.size(), 3);
        QCOMPARE(d.place(0).id, u"geo-10"_qs);
        QCOMPARE(d.place(0).latitude, 1.5);
        // The place's own name comes first, then the alternates in file order. The empty pieces in
        // "A1||A2|" give no name, and each label carries a lower-case search key.
        const QList<CityDirectory::Name> alpha{{u"Alpha"_qs, u"alpha"_qs}, {u"A1"_qs, u"a1"_qs}, {u"A2"_qs, u"a2"_qs}};
        QCOMPARE(d.names(0), alpha);
        QCOMPARE(d.place(1).id, u"geo-14"_qs);
        QCOMPARE(d.names(1).size(), 1);
        // The carriage return must be stripped from the last field, or it would end up in the
        // label shown to the user.
        QCOMPARE(d.names(2).last().label, u"德尔塔"_qs);
    }

    void garbageGivesNoPlacesAndNoCrash()
    {
        QByteArray bytes;
        // 7919 is odd, so the products modulo 256 run through all byte values, tabs and line feeds
        // included, every 256 steps. The garbage is thus thorough and yet the same on each run.
        for (int i = 0; i < 4096; ++i)
            bytes.append(char((i * 7919) % 256));
        // The leading line feed separates this good line from the garbage. Its alternate names are
        // invalid UTF-8: two bytes that never occur in it and a three-byte sequence cut after two.
        // The place must survive them.
        bytes += "\n1\tOK\tOK\t1\t1\t\xff\xfe|\xe6\x9d\n";
        const CityDirectory d = CityDirectory::parse(bytes);
        QVERIFY(d.size() >= 1);
        QCOMPARE(d.place(d.size() - 1).name, u"OK"_qs);
        QVERIFY(d.matches(u"ok"_qs, {}).size() >= 1);
        QCOMPARE(CityDirectory::parse(QByteArray()).matches(u"oslo"_qs, {}), QList<KelvoCity>());
    }

    // A directory file that is missing, empty or unusable gives a directory in
    // which every search finds nothing.
    void unusableFileGivesAnEmptyDirectory_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 7919) % 256));
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("empty") << true << QByteArray();
        QTest::newRow("garbage") << true << garbage;
        // The first line has a word for its latitude and the second only four fields, so a file
        // with readable text can still yield no place.
        QTest::newRow("only malformed lines") << true << QByteArray("1\tOslo\tNO\tnorth\t10\t\n2\tBergen\tNO\t60\n");
    }
    void unusableFileGivesAnEmptyDirectory()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The missing row skips this block, so load finds no file. In the other rows the end of
        // the block closes the file, which flushes it before load reads it.
        if (present) {
            QFile out(dir.filePath(u"cities-geonames.tsv"_qs));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        const CityDirectory d = CityDirectory::load(Resources(dir.path()));
        QCOMPARE(d.size(), 0);
        // Covers one letter, mixed case, ideographs, a character that takes two UTF-16 units,
        // punctuation alone and a null string, since each may take another way through the search.
        for (const QString &query : {u"o"_qs, u"Oslo"_qs, u"東"_qs, u"东京"_qs, u"\U00020000"_qs, u" ·!"_qs, QString()})
            QCOMPARE(d.matches(query, {}), QList<KelvoCity>());
    }

    // A file loaded from disk is mapped and its places are read back from it
    // when shown; they must be exactly those a parse of the same bytes gives,
    // with every name keyed as DirectoryKey keys it.
    void loadedFileAgreesWithParse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("line feeds") << tsv(rankingLines);
        // Mixes what can upset line and name boundaries: CRLF ends, a final carriage return
        // without a line feed, a trailing bar and a doubled bar.
        QTest::newRow("carriage returns, last line unended")
            << QByteArray("1\tOslo\tNO\t59.9\t10.7\t奥斯陆|\r\n2\tBergen\tNO\t60.4\t5.3\tBjørgvin\r\n"
                          "3\tTromsø\tNO\t69.6\t18.9\t特罗姆瑟||Romsa\r");
        // Lengths of 300 and 200 exceed 127, the largest value that fits in one varint byte, so a
        // length read from its first byte alone would cut these names.
        QTest::newRow("a name longer than one varint byte")
            << ("7\t" + QByteArray(300, 'a') + "\tXX\t1.5\t-2.25\t" + QByteArray(200, 'b') + "|c");
        QFile shipped(QStringLiteral(KELVO_RESOURCES_DIR "/cities-geonames.tsv"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QTest::newRow("packaged") << shipped.readAll();
    }
    void loadedFileAgreesWithParse()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            // The enclosing block closes the file and so flushes it; without that, load could map
            // a file that is still short.
            QFile out(dir.filePath(u"cities-geonames.tsv"_qs));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        const CityDirectory loaded = CityDirectory::load(Resources(dir.path()));
        const CityDirectory parsed = CityDirectory::parse(bytes);
        // Without this check two empty directories would agree and the loop below would test
        // nothing.
        QVERIFY(parsed.size() > 0);
        QCOMPARE(loaded.size(), parsed.size());
        for (qsizetype p = 0; p < parsed.size(); ++p) {
            const CityDirectory::Place a = loaded.place(p);
            const CityDirectory::Place b = parsed.place(p);
            // Comparing tuples uses plain ==, so coordinates must agree exactly, whereas QCOMPARE
            // on two doubles allows a small difference.
            QCOMPARE(std::tie(a.id, a.name, a.countryCode, a.latitude, a.longitude),
                     std::tie(b.id, b.name, b.countryCode, b.latitude, b.longitude));
            const QList<CityDirectory::Name> names = loaded.names(p);
            QCOMPARE(names, parsed.names(p));
            // Keys are also held against DirectoryKey itself, because loaded and parsed could
            // agree on the same wrong key.
            for (const CityDirectory::Name &n : names)
                QCOMPARE(n.searchKey, DirectoryKey::of(n.label));
        }
        for (const QString &query : {u"o"_qs, u"oslo"_qs, u"奥斯陆"_qs, u"romsa"_qs, u"bbb"_qs})
            QCOMPARE(loaded.matches(query, {}), parsed.matches(query, {}));
    }

    // The index packaged beside the file answers as the one built at load; an
    // index that does not fit the file, or is damaged, is built anew instead.
    void packagedIndex_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("indexOf"); // the file the index was made from
        QTest::addColumn<int>("damage");         // a byte changed at this offset, or -1
        // A negative value means the opposite, the number of leading bytes to keep: -64 leaves
        // only the first 64.
        QTest::addColumn<int>("cut");            // bytes cut from the end
        QTest::addColumn<bool>("fits");
        const QByteArray ranking = tsv(rankingLines);
        QFile shipped(QStringLiteral(KELVO_RESOURCES_DIR "/cities-geonames.tsv"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray packaged = shipped.readAll();
        QTest::newRow("its own file") << ranking << ranking << -1 << 0 << true;
        QTest::newRow("the packaged directory") << packaged << packaged << -1 << 0 << true;
        // The index is intact but was made from a file with one more line, so only a check against
        // the file itself can refuse it.
        QTest::newRow("another file") << ranking << ranking + "\n6\tOdda\tNO\t60.1\t6.5\t" << -1 << 0 << false;
        QTest::newRow("wrong magic") << ranking << ranking << 0 << 0 << false;
        QTest::newRow("a count changed") << ranking << ranking << 16 << 0 << false;
        // Offset 71 lies beyond the 64 bytes kept by the "only a header" row, so checking the
        // header alone would not notice this damage.
        QTest::newRow("a term out of order") << ranking << ranking << 71 << 0 << false;
        QTest::newRow("cut short") << ranking << ranking << -1 << 8 << false;
        QTest::newRow("only a header") << ranking << ranking << -1 << -64 << false;
        QTest::newRow("empty") << ranking << QByteArray() << -1 << 0 << false;
    }
    void packagedIndex()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, indexOf);
        QFETCH(int, damage);
        QFETCH(int, cut);
        QFETCH(bool, fits);
        QByteArray index = indexOf.isEmpty() ? QByteArray() : CityDirectory::parse(indexOf).index();
        // XOR with a nonzero value changes the byte whatever it was, for example 0x00 to 0x5A, so
        // a damage row can never leave the index intact by chance.
        if (damage >= 0)
            index[damage] = char(index[damage] ^ 0x5A);
        if (cut > 0)
            index.chop(cut);
        else if (cut < 0)
            index.truncate(-cut);
        // An index that does not fit gives nullopt and not a directory with wrong answers;
        // building a new one is left to load, which is checked further down.
        const std::optional<CityDirectory> withIndex = CityDirectory::withIndex(file, index);
        QCOMPARE(withIndex.has_value(), fits);
        // Read in place at any alignment: a packaged resource lies 4 bytes past an
        // 8-byte boundary.
        QList<CityDirectory> shifted;
        QList<QByteArray> buffers; // what the shifted directories read, kept alive
        for (const int offset : {1, 4}) {
            // Growing the list moves the QByteArray objects but not their heap data, so what the
            // first pass points to stays valid. The reference itself is used only within its own
            // pass.
            QByteArray &buffer = buffers.emplaceBack(16 + index.size(), '\0');
            // The bracket adds 1 to 8 bytes to reach the next 8-byte boundary, and the offset then
            // steps 1 or 4 past it. At most 8 + 4 = 12 bytes are skipped, which the 16 spare bytes
            // cover.
            char *at = buffer.data() + (8 - quintptr(buffer.constData()) % 8) + offset;
            std::memcpy(at, index.constData(), size_t(index.size()));
            // fromRawData makes no copy, so the reader really sees the shifted address; a copy
            // would lie at an alignment of its own.
            const auto read = CityDirectory::withIndex(file, QByteArray::fromRawData(at, index.size()));
            QCOMPARE(read.has_value(), fits);
            if (read)
                shifted.append(*read);
        }

        // Through the packaged files, the answers are the same either way.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The index is written even when it is damaged or empty, so load has to notice that and
        // still answer like a plain parse in every row.
        for (const auto &[name, bytes] : {std::pair(u"cities-geonames.tsv"_qs, file),
                                          std::pair(u"cities-geonames-index.bin"_qs, index)}) {
            QFile out(dir.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        const CityDirectory loaded = CityDirectory::load(Resources(dir.path()));
        const CityDirectory parsed = CityDirectory::parse(file);
        QCOMPARE(loaded.size(), parsed.size());
        for (const QString &query : {u"o"_qs, u"oslo"_qs, u"wn"_qs, u"奥斯陆"_qs, u"東京"_qs, u"paris"_qs, u"斯堡"_qs}) {
            QCOMPARE(loaded.matches(query, {}), parsed.matches(query, {}));
            // Read in place from memory that is not a mapped file, too.
            if (withIndex)
                QCOMPARE(withIndex->matches(query, {}), parsed.matches(query, {}));
            for (const CityDirectory &d : shifted)
                QCOMPARE(d.matches(query, {}), parsed.matches(query, {}));
        }
        // Comparing names for all places of the packaged file would be slow, so every 997th is
        // sampled. For the five-line table this checks only place 0.
        for (qsizetype p = 0; p < parsed.size(); p += 997)
            QCOMPARE(loaded.names(p), parsed.names(p));
    }

    void ranking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // geo-3 and geo-4 are both exact and keep their file order, although geo-4 matches only
        // through its second alternate. The prefix match geo-1 and the contained match geo-2
        // follow, despite standing first in the file.
        QTest::newRow("exact, prefix, contains") << u"oslo"_qs
                                                 << QStringList{u"geo-3"_qs, u"geo-4"_qs, u"geo-1"_qs, u"geo-2"_qs};
        // geo-2 and geo-5 do have an "o" inside a name, but a one-letter query matches only at the
        // start.
        QTest::newRow("one letter: no contains") << u"o"_qs << QStringList{u"geo-1"_qs, u"geo-3"_qs, u"geo-4"_qs};
        QTest::newRow("two letters contain") << u"wn"_qs << QStringList{u"geo-1"_qs, u"geo-4"_qs, u"geo-5"_qs};
        QTest::newRow("Simplified query, both forms listed") << u"奥斯陆"_qs << QStringList{u"geo-3"_qs};
        QTest::newRow("Traditional query") << u"奧斯陸"_qs << QStringList{u"geo-3"_qs};
        // Nothing searchable remains of this query. It must find nothing, because an empty key
        // would be a prefix of every name.
        QTest::newRow("punctuation only") << u" ·!"_qs << QStringList();
        QTest::newRow("no match") << u"bergen"_qs << QStringList();
    }
    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const CityDirectory d = CityDirectory::parse(tsv(rankingLines));
        QCOMPARE(ids(d.matches(query, {})), expected);
    }

    void matchedLabelNamesTheCity()
    {
        const CityDirectory d = CityDirectory::parse(tsv({
            u"1\tTokyo\tJP\t35.6895\t139.69171\t东京|Edo"_qs, // Simplified form only
            u"2\tTokyo Bay Town\tJP\t35.0\t139.0\t東京湾"_qs,  // Traditional form only (prefix)
        }));
        const QList<KelvoCity> traditional = d.matches(u"東京"_qs, {});
        // The query is Traditional while the first line lists only the Simplified form; the match
        // still counts as exact and so precedes the prefix match.
        QCOMPARE(ids(traditional), (QStringList{u"geo-1"_qs, u"geo-2"_qs}));
        // A city is named by the label that matched, spelled as in the file and not as typed,
        // while native keeps the place's own name.
        QCOMPARE(traditional[0].name, u"东京"_qs);
        QCOMPARE(traditional[0].native, u"Tokyo"_qs);
        QCOMPARE(traditional[1].name, u"東京湾"_qs);
        const QList<KelvoCity> latin = d.matches(u"tokyo"_qs, {});
        QCOMPARE(latin[0].name, u"Tokyo"_qs); // the label has no ideographs
        QCOMPARE(latin[0].country, u"日本"_qs);
        QCOMPARE(latin[0].description, u"查看Tokyo附近的公开地点资料。"_qs);
        QVERIFY(latin[0].spots.isEmpty());
        QVERIFY(!latin[0].image);
    }

    void countryNameFallsBackToTheCode()
    {
        // No Chinese country name is known for QQ, so the code itself is shown; FR below does have
        // one.
        CityDirectory::Place place{u"geo-1"_qs, u"Nowhere"_qs, u"QQ"_qs, 1, 2};
        QCOMPARE(place.city(u"Nowhere"_qs).country, u"QQ"_qs);
        place.countryCode = u"FR"_qs;
        QCOMPARE(place.city(u"巴黎"_qs).country, u"法国"_qs);
        QCOMPARE(place.city(u"巴黎"_qs).name, u"巴黎"_qs);
    }

    void limitsOfFifteen_data()
    {
        QTest::addColumn<int>("exactLines");
        QTest::addColumn<int>("prefixLines");
        QTest::addColumn<int>("containsLines");
        QTest::addColumn<QStringList>("expectedKinds");
        // Each expected list has exactly 15 entries, and a lower rank gets only what the higher
        // ones leave: 2 exact leave 13 for prefix and none for contains, 1 + 2 leave 12 for
        // contains.
        QTest::newRow("more than 15 exact") << 18 << 3 << 3 << QStringList(15, u"exact"_qs);
        QTest::newRow("more than 15 prefix") << 2 << 20 << 3
                                             << QStringList(2, u"exact"_qs) + QStringList(13, u"prefix"_qs);
        QTest::newRow("few of each") << 1 << 2 << 20
                                     << QStringList{u"exact"_qs} + QStringList(2, u"prefix"_qs)
                                            + QStringList(12, u"contains"_qs);
    }
    void limitsOfFifteen()
    {
        QFETCH(int, exactLines);
        QFETCH(int, prefixLines);
        QFETCH(int, containsLines);
        QFETCH(QStringList, expectedKinds);
        // Interleaved so that file order, not rank, would decide if ranks were ignored.
        QStringList lines;
        int id = 0;
        // The kind is written as the place's own name, so native reveals the rank of a result, and
        // the match itself must come from the alternate name. C++17 evaluates the chained arg
        // calls from left to right, so the second one sees the raised id and each line gets its
        // own latitude.
        for (int i = 0; i < std::max({exactLines, prefixLines, containsLines}); ++i) {
            if (i < containsLines)
                lines << u"%1\tcontains\tXX\t%2\t0\tOld Lund Town"_qs.arg(++id).arg(id);
            if (i < prefixLines)
                lines << u"%1\tprefix\tXX\t%2\t0\tLunda"_qs.arg(++id).arg(id);
            if (i < exactLines)
                lines << u"%1\texact\tXX\t%2\t0\tLund"_qs.arg(++id).arg(id);
        }
        const QList<KelvoCity> found = CityDirectory::parse(tsv(lines)).matches(u"Lund"_qs, {});
        QStringList kinds;
        int lastId = 0;
        QString lastKind;
        for (const KelvoCity &c : found) {
            const int n = c.id.mid(4).toInt();
            // Ids must rise only within one rank. With 1, 2 and 20 lines the result starts 3, 2,
            // 5, 1, 4, 6: the exact match, the two prefix matches, then the contained ones.
            if (c.native == lastKind)
                QVERIFY2(n > lastId, "file order within a rank");
            kinds << c.native;
            lastId = n;
            lastKind = c.native;
        }
        QCOMPARE(kinds, expectedKinds);
    }

    // 17 equal names less 2 excluded leave exactly 15. If exclusion came after the cut to 15, only
    // geo-3 to geo-15 would remain, 13 places.
    void excludedPlacesTakeNoSlot()
    {
        QStringList lines;
        for (int i = 1; i <= 17; ++i)
            lines << u"%1\tLund\tSE\t%2\t13.0\t"_qs.arg(i).arg(50 + i);
        const CityDirectory d = CityDirectory::parse(tsv(lines));
        // A catalog city right at the first entry, and a search city equal to the second.
        const QList<KelvoCity> excluding{city(u"lund"_qs, u"隆德"_qs, u"SE"_qs, 51.05, 13.0),
                                         city(u"geo-2"_qs, u"Lund"_qs, u"SE"_qs, 0, 0)};
        const QStringList found = ids(d.matches(u"lund"_qs, excluding));
        QCOMPARE(found.size(), 15);
        QCOMPARE(found.first(), u"geo-3"_qs);
        QCOMPARE(found.last(), u"geo-17"_qs);
    }

    void samePlace_data()
    {
        QTest::addColumn<KelvoCity>("candidate");
        QTest::addColumn<KelvoCity>("listed");
        QTest::addColumn<bool>("same");
        const KelvoCity tokyo = city(u"geo-1850147"_qs, u"Tokyo"_qs, u"JP"_qs, 35.6895, 139.69171);
        // An id without "geo-" marks a catalog city, for which wider limits hold: any name in the
        // same country matches at 0.08 degrees but no longer at 0.1. Two searched cities must
        // share name and country, and match at 0.02 but not at 0.04.
        const KelvoCity catalogTokyo = city(u"tokyo"_qs, u"東京"_qs, u"JP"_qs, 35.6895, 139.6917);
        QTest::newRow("equal ids, far apart") << city(u"geo-1850147"_qs, u"X"_qs, u"US"_qs, 0, 0) << tokyo << true;
        QTest::newRow("case differs, 0.02 apart")
            << city(u"geo-9"_qs, u"TOKYO"_qs, u"JP"_qs, 35.7095, 139.69171) << tokyo << true;
        QTest::newRow("Traditional vs Simplified, 0.02 apart")
            << city(u"geo-9"_qs, u"东京"_qs, u"JP"_qs, 35.6895, 139.67171)
            << city(u"geo-8"_qs, u"東京"_qs, u"JP"_qs, 35.6895, 139.69171) << true;
        QTest::newRow("same name 0.04 apart") << city(u"geo-9"_qs, u"Tokyo"_qs, u"JP"_qs, 35.7295, 139.69171)
                                              << tokyo << false;
        QTest::newRow("other name, close") << city(u"geo-9"_qs, u"Shinjuku"_qs, u"JP"_qs, 35.6895, 139.7)
                                           << tokyo << false;
        QTest::newRow("same name, other country") << city(u"geo-9"_qs, u"Tokyo"_qs, u"US"_qs, 35.6895, 139.69171)
                                                  << tokyo << false;
        QTest::newRow("near a catalog city, any name")
            << city(u"geo-9"_qs, u"Shinjuku"_qs, u"JP"_qs, 35.6895, 139.7717) << catalogTokyo << true;
        QTest::newRow("0.1 from a catalog city") << city(u"geo-9"_qs, u"Tokyo"_qs, u"JP"_qs, 35.7895, 139.6917)
                                                 << catalogTokyo << false;
        QTest::newRow("catalog city, other country")
            << city(u"geo-9"_qs, u"Tokyo"_qs, u"KR"_qs, 35.6895, 139.6917) << catalogTokyo << false;
    }
    void samePlace()
    {
        QFETCH(KelvoCity, candidate);
        QFETCH(KelvoCity, listed);
        QFETCH(bool, same);
        // The order of arguments matters to the table: the catalog city is passed as the listed
        // one, never as the candidate.
        QCOMPARE(isSamePlace(candidate, listed), same);
    }

    // The ranking written out as plainly as possible, over the shipped
    // directory: the fast search must list the same places in the same order.
    void searchAgreesWithAPlainScan_data()
    {
        QTest::addColumn<QString>("query");
        for (const QString &q : {u"paris"_qs, u"San"_qs, u"k"_qs, u"ingen"_qs, u"burg"_qs, u"東"_qs,
                                 u"巴黎"_qs, u"圣彼得"_qs, u"斯堡"_qs, u"München"_qs, u"МОСКВА"_qs,
                                 u"new york"_qs, u"qxzvw"_qs, u"ab"_qs, u"서울"_qs})
            QTest::newRow(qPrintable(q)) << q;
    }
    void searchAgreesWithAPlainScan()
    {
        QFETCH(QString, query);
        const CityDirectory &d = shippedDirectory();
        const QStringList forms = DirectoryKey::queryForms(query);
        // One-character queries skip the contains rank. The length is taken from the first form,
        // and a query without forms matches nothing because find then has nothing to loop over.
        const bool contains = !forms.isEmpty() && characterCount(forms.first()) >= 2;
        QList<QStringList> buckets(3);
        // Only a full exact bucket may end the scan early. Full prefix or contains buckets may
        // not, since a later line can still be exact and push their entries out.
        for (qsizetype p = 0; p < d.size() && buckets[0].size() < 15; ++p) {
            const QList<CityDirectory::Name> names = d.names(p);
            // Each test runs over all names and all forms before the next weaker one is tried, so
            // a place takes its best rank: "Oslo-Nord|Oslo" is exact for "oslo", not a prefix
            // match.
            auto find = [&](auto test) {
                for (const auto &n : names)
                    for (const QString &f : forms)
                        if (test(n.searchKey, f))
                            return true;
                return false;
            };
            int rank = find([](const QString &k, const QString &f) { return k == f; }) ? 0
                     : find([](const QString &k, const QString &f) { return k.startsWith(f); }) ? 1
                     : contains && find([](const QString &k, const QString &f) { return k.contains(f); }) ? 2
                     : 3;
            // More than 15 entries in one bucket could never reach the result, so the rest are
            // dropped, and the order within a bucket stays that of the file.
            if (rank < 3 && buckets[rank].size() < 15)
                buckets[rank] << d.place(p).id;
        }
        const QStringList expected = (buckets[0] + buckets[1] + buckets[2]).mid(0, 15);
        QCOMPARE(ids(d.matches(query, {})), expected);
    }

    // What a new user types, against the shipped catalog and directory.
    void userQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("firstListed");    // catalog + directory, as the picker lists them
        QTest::addColumn<QString>("firstDirectory"); // the directory alone
        QTest::addColumn<QString>("directoryName");
        QTest::newRow("东京") << u"东京"_qs << u"tokyo"_qs << u"geo-1850147"_qs << u"东京"_qs;
        // The directory answers a Traditional query with the Simplified label, as that is the name
        // that matched.
        QTest::newRow("東京") << u"東京"_qs << u"tokyo"_qs << u"geo-1850147"_qs << u"东京"_qs;
        QTest::newRow("tokyo") << u"tokyo"_qs << u"tokyo"_qs << u"geo-1850147"_qs << u"Tokyo"_qs;
        QTest::newRow("巴黎") << u"巴黎"_qs << u"paris"_qs << u"geo-2988507"_qs << u"巴黎"_qs;
        // Where both ids are the same, the catalog does not supply the city and the directory's
        // entry itself leads the list.
        QTest::newRow("奥斯陆") << u"奥斯陆"_qs << u"geo-3143244"_qs << u"geo-3143244"_qs << u"奥斯陆"_qs;
        QTest::newRow("Zürich") << u"Zürich"_qs << u"geo-2657896"_qs << u"geo-2657896"_qs << u"Zürich"_qs;
        // Typing without the umlaut still finds the city, and the label shown keeps it.
        QTest::newRow("zurich") << u"zurich"_qs << u"geo-2657896"_qs << u"geo-2657896"_qs << u"Zürich"_qs;
        QTest::newRow("悉尼") << u"悉尼"_qs << u"sydney"_qs << u"geo-2147714"_qs << u"悉尼"_qs;
        // 悉尼 and 雪梨 are two names of one city; the id stays the same and the label follows the one
        // typed.
        QTest::newRow("雪梨") << u"雪梨"_qs << u"sydney"_qs << u"geo-2147714"_qs << u"雪梨"_qs;
    }
    void userQueries()
    {
        QFETCH(QString, query);
        QFETCH(QString, firstListed);
        QFETCH(QString, firstDirectory);
        QFETCH(QString, directoryName);
        const CityDirectory &directory = shippedDirectory();
        QVERIFY(directory.size() > 50000);
        const QList<KelvoCity> alone = directory.matches(query, {});
        QVERIFY(!alone.isEmpty());
        QCOMPARE(alone.first().id, firstDirectory);
        QCOMPARE(alone.first().name, directoryName);

        // Static, so that the rows share one loaded catalog and the pointer handed to KelvoData
        // stays valid.
        static const KelvoCatalog catalog = KelvoCatalog::load(Resources(QStringLiteral(KELVO_RESOURCES_DIR)));
        // Local matches only: the map service is never asked.
        KelvoData data({.catalog = &catalog,
                        .directory = [&directory]() -> const CityDirectory & { return directory; },
                        .mapService = std::make_shared<OverpassMapService>()});
        const QList<KelvoCity> listed = data.localMatches(query);
        QCOMPARE(listed.first().id, firstListed);
        // The directory's copy of a catalog city is not listed again.
        QCOMPARE(ids(listed).count(firstListed), 1);
        // When a catalog city leads, its directory twin must be absent under its own id as well;
        // counting the catalog id alone would not reveal it.
        if (firstListed != firstDirectory)
            QVERIFY(!ids(listed).contains(firstDirectory));
    }
};

QTEST_GUILESS_MAIN(CityDirectoryTest)
#include "tst_citydirectory.moc"
