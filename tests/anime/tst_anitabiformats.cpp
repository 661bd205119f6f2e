/*
 * Checks, without a network, the steps that turn the service's JSON into the work the user sees:
 * parse() makes a value of the bytes, readPoint(), readLite() and readPointList() pick out fields
 * that may be absent, assemble() joins summary and list into a work, and withPackaged() fills a
 * live work from a packaged one. Labels, links and search are tested on the finished types.
 * Helpers print optional fields as text, with "<absent>" for none, so that table rows can state
 * values and absence alike.
 */
#include "anime/anitabidata.h"
#include "anime/anitabidocuments.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include "text/searchtext.h"

// Lets QTest::addColumn and QFETCH carry optionals, as timecode_data() does. The macro specializes
// a Qt template, so it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace AnitabiDocuments;

namespace {

const QString imageHost = u"image.anitabi.cn"_qs;

// For well-formed text only, as the result is dereferenced unchecked; documentShapes() gives
// malformed text to parse() itself.
QJsonValue json(const QByteArray &text)
{
    return *parse(text);
}

RawPoint point(const QByteArray &object)
{
    return readPoint(json(object).toObject(), imageHost);
}

// The branches are chosen at compile time because each compiles for its own type alone:
// QString::number takes no QUrl. URLs are printed fully encoded, so escapes are compared too.
// Coordinates print with six significant digits, QString::number's default: 135.7664 would read
// 135.766, so rows should use shorter numbers.
template<typename T>
QString shown(const std::optional<T> &value)
{
    if (!value)
        return u"<absent>"_qs;
    if constexpr (std::is_same_v<T, QUrl>)
        return value->toString(QUrl::FullyEncoded);
    else if constexpr (std::is_same_v<T, Coordinate>)
        return QString::number(value->latitude) + u',' + QString::number(value->longitude);
    else if constexpr (std::is_same_v<T, QDateTime>)
        return value->toString(Qt::ISODate);
    else if constexpr (std::is_same_v<T, QString>)
        return *value;
    else
        return QString::number(*value);
}

// Row names to fields. An unknown name gives "?", which no row expects, so a misspelt one fails
// instead of passing as absent.
QString field(const RawPoint &p, const QString &name)
{
    if (name == u"id") return shown(p.id);
    if (name == u"name") return shown(p.name);
    if (name == u"geo") return shown(p.coordinate);
    if (name == u"ep") return shown(p.episode);
    if (name == u"s") return shown(p.seconds);
    if (name == u"image") return shown(p.image);
    if (name == u"link") return shown(p.originURL);
    return u"?"_qs;
}

// Empty text stands for a summary that was not received, which assemble() takes as nullopt. Text
// of the wrong shape also ends as nullopt, but through readLite().
std::optional<Lite> lite(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return readLite(json(text), imageHost);
}

std::optional<PointList> list(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return readPointList(json(text), imageHost);
}

// In the work's own order, which the tests compare as well.
QStringList ids(const AnitabiWork &work)
{
    QStringList out;
    for (const AnitabiPoint &p : work.points)
        out << p.id;
    return out;
}

// n landmarks with IDs a1..an, each named and placed.
QByteArray points(int n)
{
    QByteArrayList items;
    for (int i = 1; i <= n; ++i)
        items << R"({"id":"a)" + QByteArray::number(i) + R"(","name":"n","geo":[35,135]})";
    return '[' + items.join(',') + ']';
}

} // namespace

class AnitabiFormatsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row holds just the members it is about, since readPoint() reads every field on its own
    // and leaves the missing ones absent.
    void landmarkFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("geo numbers") << QByteArray(R"({"geo":[35.6,139.7]})") << u"geo"_qs << u"35.6,139.7"_qs;
        QTest::newRow("geo strings") << QByteArray(R"({"geo":["35.6","139.7"]})") << u"geo"_qs << u"35.6,139.7"_qs;
        // Both limits are inclusive: latitude to 90 either way, longitude to 180.
        QTest::newRow("geo at the limits") << QByteArray(R"({"geo":[-90,180]})") << u"geo"_qs << u"-90,180"_qs;
        // 139.7 is no latitude, so the pair is refused; it is not swapped on a guess.
        QTest::newRow("geo reversed") << QByteArray(R"({"geo":[139.7,35.6]})") << u"geo"_qs << u"<absent>"_qs;
        QTest::newRow("geo one number") << QByteArray(R"({"geo":[35.6]})") << u"geo"_qs << u"<absent>"_qs;
        QTest::newRow("geo three numbers") << QByteArray(R"({"geo":[35.6,139.7,1]})") << u"geo"_qs << u"<absent>"_qs;
        // Two numbers or two texts are accepted, one of each is not.
        QTest::newRow("geo mixed") << QByteArray(R"({"geo":[35.6,"139.7"]})") << u"geo"_qs << u"<absent>"_qs;
        QTest::newRow("geo text not a number") << QByteArray(R"({"geo":["35.6","east"]})") << u"geo"_qs << u"<absent>"_qs;
        QTest::newRow("geo an object") << QByteArray(R"({"geo":{"lat":35}})") << u"geo"_qs << u"<absent>"_qs;
        // Fractions of a second are cut off, not rounded: 75.9 gives 75.
        QTest::newRow("s 75.9") << QByteArray(R"({"s":75.9})") << u"s"_qs << u"75"_qs;
        QTest::newRow("s text 75") << QByteArray(R"({"s":"75"})") << u"s"_qs << u"75"_qs;
        QTest::newRow("s -3") << QByteArray(R"({"s":-3})") << u"s"_qs << u"<absent>"_qs;
        QTest::newRow("s abc") << QByteArray(R"({"s":"abc"})") << u"s"_qs << u"<absent>"_qs;
        // A double this large has no 64-bit integer value, and converting it would be undefined
        // behaviour in C++, so the range must be checked before the conversion.
        QTest::newRow("s beyond 64 bits") << QByteArray(R"({"s":1e30})") << u"s"_qs << u"<absent>"_qs;
        // A whole number becomes its decimal text, sign included. A fraction or a boolean, below,
        // is no ID.
        QTest::newRow("id integer") << QByteArray(R"({"id":12345})") << u"id"_qs << u"12345"_qs;
        QTest::newRow("id negative integer") << QByteArray(R"({"id":-7})") << u"id"_qs << u"-7"_qs;
        // In the raw string \n is left for the JSON parser, so the ID really ends in a line break,
        // which is trimmed with the spaces.
        QTest::newRow("id trimmed") << QByteArray(R"({"id":"  qys7fu\n"})") << u"id"_qs << u"qys7fu"_qs;
        QTest::newRow("id fraction") << QByteArray(R"({"id":1.5})") << u"id"_qs << u"<absent>"_qs;
        QTest::newRow("id boolean") << QByteArray(R"({"id":true})") << u"id"_qs << u"<absent>"_qs;
        QTest::newRow("name of spaces") << QByteArray(R"({"name":"   "})") << u"name"_qs << u"<absent>"_qs;
        QTest::newRow("name as one line")
            << QByteArray("{\"name\":\"\u4eac\u90fd\u200b\u30b3\u30f3\u30b5\u30fc\u30c8\\n \\t\u30db\u30fc\u30eb\"}")
            << u"name"_qs << u"京都コンサート ホール"_qs;
        QTest::newRow("name of zero-width spaces") << QByteArray("{\"name\":\"\u200b\u200b\"}") << u"name"_qs
                                                   << u"<absent>"_qs;
        // Unlike a name, an ID is trimmed at its ends alone; a changed inside would make it
        // another ID.
        QTest::newRow("id keeps its inner spaces") << QByteArray(R"({"id":"a  b"})") << u"id"_qs << u"a  b"_qs;
        QTest::newRow("ep integer") << QByteArray(R"({"ep":3})") << u"ep"_qs << u"3"_qs;
        QTest::newRow("ep null") << QByteArray(R"({"ep":null})") << u"ep"_qs << u"<absent>"_qs;
        // An image address without a plan gets plan=h160, after "?" here and after "&" in the next
        // row, where a query exists. A plan already there is kept, as h320 shows.
        QTest::newRow("image gains plan")
            << QByteArray(R"({"image":"https:\/\/image.anitabi.cn/points/1/a.jpg"})") << u"image"_qs
            << u"https://image.anitabi.cn/points/1/a.jpg?plan=h160"_qs;
        QTest::newRow("image plan after query")
            << QByteArray(R"({"image":"https:\/\/image.anitabi.cn/a.jpg?x=1"})") << u"image"_qs
            << u"https://image.anitabi.cn/a.jpg?x=1&plan=h160"_qs;
        QTest::newRow("image keeps its plan")
            << QByteArray(R"({"image":"https:\/\/image.anitabi.cn/a.jpg?plan=h320"})") << u"image"_qs
            << u"https://image.anitabi.cn/a.jpg?plan=h320"_qs;
        // Scheme and host are compared without regard to case and come out in small letters; a
        // path keeps its case.
        QTest::newRow("image host in capitals")
            << QByteArray(R"({"image":"HTTPS:\/\/IMAGE.ANITABI.CN/a.jpg"})") << u"image"_qs
            << u"https://image.anitabi.cn/a.jpg?plan=h160"_qs;
        // Images must come over https and from imageHost. Links, further down, may use http and
        // any host.
        QTest::newRow("image over http")
            << QByteArray(R"({"image":"http:\/\/image.anitabi.cn/a.jpg"})") << u"image"_qs << u"<absent>"_qs;
        QTest::newRow("image elsewhere")
            << QByteArray(R"({"image":"https:\/\/example.org/a.jpg"})") << u"image"_qs << u"<absent>"_qs;
        QTest::newRow("link over https")
            << QByteArray(R"({"originURL":"https:\/\/twitter.com/x/status/1"})") << u"link"_qs
            << u"https://twitter.com/x/status/1"_qs;
        // An address with another scheme counts as none, so the second member gets its turn.
        QTest::newRow("ftp link falls back to originLink")
            << QByteArray(R"({"originURL":"ftp:\/\/a.org/x","originLink":"http:\/\/b.org/y"})") << u"link"_qs
            << u"http://b.org/y"_qs;
        QTest::newRow("link without host")
            << QByteArray(R"({"originURL":"https:\/\/"})") << u"link"_qs << u"<absent>"_qs;
        QTest::newRow("link is not text")
            << QByteArray(R"({"originURL":["https:\/\/a.org"]})") << u"link"_qs << u"<absent>"_qs;
    }
    void landmarkFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The fetched variable `field` hides the helper of that name; the leading :: reaches the
        // function.
        QCOMPARE(::field(point(object), field), expected);
    }

    // Each row sets one member and expects the other two absent, so a value read into the wrong
    // field would show.
    void summaryFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("modified");
        QTest::addColumn<QString>("id");
        QTest::newRow("count -1") << QByteArray(R"({"pointsLength":-1})") << u"<absent>"_qs << u"<absent>"_qs << u"<absent>"_qs;
        // A count is not cut to a whole number as seconds are: half a landmark means that the
        // value is wrong.
        QTest::newRow("count 12.5") << QByteArray(R"({"pointsLength":12.5})") << u"<absent>"_qs << u"<absent>"_qs << u"<absent>"_qs;
        QTest::newRow("count text 12") << QByteArray(R"({"pointsLength":"12"})") << u"12"_qs << u"<absent>"_qs << u"<absent>"_qs;
        // Zero stands for no date, not for the start of 1970.
        QTest::newRow("modified 0") << QByteArray(R"({"modified":0})") << u"<absent>"_qs << u"<absent>"_qs << u"<absent>"_qs;
        // Milliseconds since 1970: 1,700,000,000 seconds give this time. The final Z tells that
        // the date is in UTC.
        QTest::newRow("modified ms") << QByteArray(R"({"modified":1700000000000})") << u"<absent>"_qs
                                     << u"2023-11-14T22:13:20Z"_qs << u"<absent>"_qs;
        QTest::newRow("modified huge") << QByteArray(R"({"modified":1e300})") << u"<absent>"_qs << u"<absent>"_qs << u"<absent>"_qs;
        QTest::newRow("id text") << QByteArray(R"({"id":"115908"})") << u"<absent>"_qs << u"<absent>"_qs << u"115908"_qs;
        // The largest 64-bit integer is about 9.22e18, so 1e19 has to be refused.
        QTest::newRow("id beyond 64 bits") << QByteArray(R"({"id":1e19})") << u"<absent>"_qs << u"<absent>"_qs << u"<absent>"_qs;
    }
    void summaryFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, count);
        QFETCH(QString, modified);
        QFETCH(QString, id);
        const auto l = lite(object);
        // A bad member costs only itself; the summary is still read.
        QVERIFY(l);
        QCOMPARE(shown(l->pointCount), count);
        QCOMPARE(shown(l->modified), modified);
        QCOMPARE(shown(l->id), id);
    }

    void documentShapes()
    {
        QVERIFY(!lite(R"([1,2])"));
        // Landmarks of the wrong shape leave the summary usable with none, whereas a summary that
        // is no object, above, or a list that is no array, below, is refused whole.
        QVERIFY(lite(R"({"litePoints":{"id":"x"}})")->points.isEmpty());
        QVERIFY(!list(R"({"values":[]})"));
        // Entries that are not objects are skipped without failing the list: two of the five
        // remain, in order.
        const auto l = list(R"([1,{"id":"a"},"x",null,{"id":"b"}])");
        QCOMPARE(l->values.size(), 2);
        QCOMPARE(*l->values[1].id, u"b"_qs);
        QVERIFY(!parse("not json"));
        // null is a valid document and differs from text that cannot be parsed.
        QVERIFY(parse("null")->isNull());
        // Put between brackets this reads [1],[2]: a parser that wraps bare values in an array to
        // read them must still refuse it.
        QVERIFY(!parse("1],[2"));
    }

    // Live and packaged works joined by landmark ID, field by field.
    void joinedWithPackaged_data()
    {
        QTest::addColumn<QString>("live");     // IDs; a capital letter: a live name; "-geo", "-still",
                                               // "-ep", "-s", "-name": the live landmark lacks it
        QTest::addColumn<QString>("packaged");
        QTest::addColumn<int>("reported");     // the live summary's count, 0: none, -1: no summary
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("fields");   // per landmark: coordinate, still, episode, time
        QTest::addColumn<QString>("title");    // title | original title | city
        QTest::addColumn<bool>("partial");
        // The pack has an original title, but the dash shows that it is not lent to a live work
        // with a title of its own.
        const QString live = u"Live | - | Uji"_qs;
        // Live landmarks come first and in live order, then those that only the pack has, in its
        // order: "b a" and "a b c d" give "b a c d". Four landmarks for a count of four are
        // complete.
        QTest::newRow("live shorter") << u"b a"_qs << u"a b c d"_qs << 4 << u"b a c d"_qs
                                      << u"LLLL LLLL PPPP PPPP"_qs << live << false;
        QTest::newRow("live longer") << u"a b c d"_qs << u"a b"_qs << 4 << u"a b c d"_qs
                                     << u"LLLL LLLL LLLL LLLL"_qs << live << false;
        // Two and two make four of five reported, so the joined work stays partial.
        QTest::newRow("disjoint") << u"a b"_qs << u"c d"_qs << 5 << u"a b c d"_qs << u"LLLL LLLL PPPP PPPP"_qs
                                  << live << true;
        QTest::newRow("equal") << u"a b"_qs << u"a b"_qs << 2 << u"a b"_qs << u"LLLL LLLL"_qs << live << false;
        QTest::newRow("live fields win") << u"A"_qs << u"a b"_qs << 2 << u"A b"_qs << u"LLLL PPPP"_qs << live << false;
        // Without a live count the joined work is still complete here: it has two landmarks, as
        // many as the pack reports.
        QTest::newRow("no count from the service") << u"a"_qs << u"a b"_qs << 0 << u"a b"_qs << u"LLLL PPPP"_qs
                                                   << live << false;
        // The letters stand for coordinate, still, episode and time. Here the packaged coordinate
        // fills the gap and the other three stay live.
        QTest::newRow("live landmark without coordinate") << u"A-geo b"_qs << u"a b"_qs << 2 << u"A b"_qs
                                                          << u"PLLL LLLL"_qs << live << false;
        QTest::newRow("live landmark without still") << u"A-still"_qs << u"a"_qs << 1 << u"A"_qs << u"LPLL"_qs
                                                     << live << false;
        QTest::newRow("live landmark without episode and time") << u"A-ep-s"_qs << u"a"_qs << 1 << u"A"_qs
                                                                << u"LLPP"_qs << live << false;
        // The placeholder name gives way to the packaged "a", although the landmark's other fields
        // are live.
        QTest::newRow("live landmark without name") << u"A-name"_qs << u"a"_qs << 1 << u"a"_qs << u"LLLL"_qs
                                                    << live << false;
        // Without a summary the live title is a mere placeholder, so title, original title and
        // city all come from the pack.
        QTest::newRow("live list without summary") << u"a b"_qs << u"a b c"_qs << -1 << u"a b c"_qs
                                                   << u"LLLL LLLL PPPP"_qs
                                                   << u"吹响吧！上低音号 | 響け！ユーフォニアム | 宇治市"_qs << false;
    }
    void joinedWithPackaged()
    {
        QFETCH(QString, live);
        QFETCH(QString, packaged);
        QFETCH(int, reported);
        QFETCH(QString, expected);
        QFETCH(QString, fields);
        QFETCH(QString, title);
        QFETCH(bool, partial);
        // Live fields hold 1, packaged ones 2, so each joined field tells where it came from.
        const auto work = [](const QString &tokens, int side) {
            AnitabiWork w;
            w.id = 7;
            for (const QString &token : tokens.split(u' ')) {
                // "A-ep-s" gives ID "a" and name "A", with coordinate and still but no episode or
                // time.
                const QStringList parts = token.split(u'-');
                AnitabiPoint p;
                // Small letters make live "A" and packaged "a" the same landmark, while the case
                // kept in the name tells which side it came from.
                p.id = parts[0].toLower();
                p.name = parts.contains(u"name") ? AnitabiPoint::unnamed.toString() : parts[0];
                if (!parts.contains(u"geo")) {
                    p.latitude = side;
                    p.longitude = side;
                }
                if (!parts.contains(u"still")) {
                    p.imageURL = QUrl(u"https://image.anitabi.cn/%1.jpg"_qs.arg(side));
                    p.origin = QString::number(side);
                    p.originURL = QUrl(u"https://example.org/%1"_qs.arg(side));
                }
                if (!parts.contains(u"ep"))
                    p.episode = QString::number(side);
                if (!parts.contains(u"s"))
                    p.seconds = side;
                w.points.append(p);
            }
            return w;
        };
        AnitabiWork liveWork = work(live, 1);
        liveWork.source = AnitabiWork::Source::Live;
        if (reported >= 0) {
            liveWork.title = u"Live"_qs;
            liveWork.city = u"Uji"_qs;
        } else {
            // The title assemble() gives to a work it has no name for, as in assembly_data(); the
            // two texts must stay alike for this case to be a real one.
            liveWork.title = u"Bangumi #7"_qs;
        }
        // Zero leaves the count unset, which is not the same as a reported count of zero.
        if (reported > 0)
            liveWork.reportedPointCount = reported;
        AnitabiWork packagedWork = work(packaged, 2);
        packagedWork.source = AnitabiWork::Source::Bundled;
        packagedWork.title = u"吹响吧！上低音号"_qs;
        packagedWork.originalTitle = u"響け！ユーフォニアム"_qs;
        packagedWork.city = u"宇治市"_qs;
        // The packaged summary counts as much as the snapshot had.
        packagedWork.reportedPointCount = packaged.split(u' ').size();

        const AnitabiWork joined = withPackaged(liveWork, packagedWork);
        // "-" for a missing field, "L" for a live one and "P" for a packaged one.
        const auto from = [](bool present, bool isLive) { return QChar(!present ? u'-' : isLive ? u'L' : u'P'); };
        QStringList names, sources;
        for (const AnitabiPoint &p : joined.points) {
            names << p.name;
            // An absent still compares unequal, so the checks below then also demand that no live
            // credit is left behind.
            const bool liveStill = p.imageURL == QUrl(u"https://image.anitabi.cn/1.jpg"_qs);
            // A still comes with its credit.
            QCOMPARE(p.origin == u"1"_qs, liveStill);
            QCOMPARE(p.originURL == QUrl(u"https://example.org/1"_qs), liveStill);
            QString source;
            source += from(p.latitude.has_value(), p.latitude == 1.0);
            source += from(p.imageURL.has_value(), liveStill);
            source += from(p.episode.has_value(), p.episode == u"1"_qs);
            source += from(p.seconds.has_value(), p.seconds == 1);
            sources << source;
        }
        QCOMPARE(names.join(u' '), expected);
        QCOMPARE(sources.join(u' '), fields);
        QCOMPARE(QStringList({joined.title, joined.originalTitle.value_or(u"-"_qs), joined.city.value_or(u"-"_qs)})
                     .join(u" | "_qs), title);
        QCOMPARE(joined.isPartial, partial);
        // The work stays live even where the pack gave some of its landmarks or its title.
        QCOMPARE(joined.source, AnitabiWork::Source::Live);
    }

    void assembly_data()
    {
        QTest::addColumn<QByteArray>("summary"); // empty: none
        QTest::addColumn<QByteArray>("detail");  // empty: none
        QTest::addColumn<QString>("ids");        // "-": no work
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("partial");
        const QByteArray named = R"({"id":7,"cn":"中文名","title":"原題","pointsLength":2,"litePoints":[{"id":"b","name":"B","geo":[1,2]},{"id":"c","name":"C"}]})";
        // The list's a and b come first, then c, which only the summary has. Three landmarks
        // against a reported two are complete: more than the count does no harm.
        QTest::newRow("detail order, then summary only")
            << named << QByteArray(R"([{"id":"a","name":"A"},{"id":"b","name":"B2"}])") << u"a b c"_qs << u"中文名"_qs << false;
        // Partial although the summary holds both of its two reported landmarks: a summary alone
        // does not count as the full list. An empty list, in the next row, changes nothing.
        QTest::newRow("no detail is partial") << named << QByteArray() << u"b c"_qs << u"中文名"_qs << true;
        QTest::newRow("empty detail is partial") << named << QByteArray("[]") << u"b c"_qs << u"中文名"_qs << true;
        // The summary is for work 8 while 7 is assembled, so its name, count and landmarks are all
        // left out. The title falls back to the ID, and without a count the work is partial.
        QTest::newRow("foreign summary ignored")
            << QByteArray(R"({"id":8,"cn":"别的","pointsLength":1,"litePoints":[{"id":"z","name":"Z"}]})")
            << QByteArray(R"([{"id":"a","name":"A"}])") << u"a"_qs << u"Bangumi #7"_qs << true;
        QTest::newRow("foreign summary without detail")
            << QByteArray(R"({"id":8,"litePoints":[{"id":"z","name":"Z"}]})") << QByteArray() << u"-"_qs << u""_qs << true;
        // A missing ID is no contradiction, so this summary counts: one landmark of one is
        // complete. Without "cn" the "title" member names the work.
        QTest::newRow("summary without id is used")
            << QByteArray(R"({"title":"原題","pointsLength":1})") << QByteArray(R"([{"id":"a","name":"A"}])")
            << u"a"_qs << u"原題"_qs << false;
        QTest::newRow("duplicate IDs: first wins")
            << QByteArray() << QByteArray(R"([{"id":"a","name":"A"},{"id":"a","name":"A2"},{"id":"b","cn":"B"}])")
            << u"a b"_qs << u"Bangumi #7"_qs << true;
        // The first entry has neither name nor place and is dropped. Its ID must not be marked as
        // seen before that, or the good second entry would be lost as a duplicate.
        QTest::newRow("a dropped duplicate leaves its ID free")
            << QByteArray() << QByteArray(R"([{"id":"a"},{"id":"a","name":"A"}])") << u"a"_qs << u"Bangumi #7"_qs << true;
        QTest::newRow("no ID, no landmark")
            << QByteArray() << QByteArray(R"([{"name":"A","geo":[1,2]}])") << u"-"_qs << u""_qs << true;
        // A name alone makes no work: without landmarks there is nothing to return.
        QTest::newRow("nothing usable") << QByteArray(R"({"id":7,"cn":"中文名"})") << QByteArray("[]") << u"-"_qs << u""_qs << true;
        // Complete means that a count was reported and reached: 40 of 40 is, 40 of 41 is not, and
        // neither is 40 with no count to hold it against.
        QTest::newRow("40 of 40") << QByteArray(R"({"id":7,"pointsLength":40})") << points(40) << u"40"_qs << u"Bangumi #7"_qs << false;
        QTest::newRow("40 of 41") << QByteArray(R"({"id":7,"pointsLength":41})") << points(40) << u"40"_qs << u"Bangumi #7"_qs << true;
        QTest::newRow("40, no count") << QByteArray(R"({"id":7})") << points(40) << u"40"_qs << u"Bangumi #7"_qs << true;
    }
    void assembly()
    {
        QFETCH(QByteArray, summary);
        QFETCH(QByteArray, detail);
        QFETCH(QString, ids);
        QFETCH(QString, title);
        QFETCH(bool, partial);
        const auto work = assemble(7, lite(summary), list(detail), AnitabiWork::Source::Live, std::nullopt);
        if (ids == u"-") {
            QVERIFY(!work);
            return;
        }
        QVERIFY(work);
        // toInt() gives 0 for text such as "a b c", so only a plain number like "40" is taken as a
        // count of landmarks; other rows list their IDs.
        if (ids.toInt() > 0)
            QCOMPARE(work->points.size(), ids.toInt());
        else
            QCOMPARE(::ids(*work).join(u' '), ids);
        QCOMPARE(work->title, title);
        QCOMPARE(work->isPartial, partial);
        QCOMPARE(work->id, 7);
    }

    void assemblyMergesFields()
    {
        // Landmark a is in both documents, with different fields. The list adds u with a place
        // only, v with neither name nor place, and w with a name only, so v alone is dropped.
        const auto summary = lite(R"({"id":7,"cn":"中文名","title":"原題","city":"宇治市","pointsLength":388,"modified":1674702846652,
            "litePoints":[{"id":"a","name":"京都コンサートホール","cn":"京都音乐厅","ep":1,"s":1,"geo":[35.0503,135.7664],
                           "image":"https:\/\/image.anitabi.cn/points/7/a.jpg?plan=h160","origin":"Google Maps"}]})");
        const auto detail = list(R"([{"id":"a","name":"京都コンサートホール","ep":"2","origin":"X","originURL":"https:\/\/x.org/1"},
                                     {"id":"u","geo":[35,135]},{"id":"v"},{"id":"w","name":"Only name"}])");
        const auto work = assemble(7, summary, detail, AnitabiWork::Source::Live, std::nullopt);
        QVERIFY(work);
        QCOMPARE(ids(*work), (QStringList{u"a"_qs, u"u"_qs, u"w"_qs}));
        const AnitabiPoint &a = work->points[0];
        QCOMPARE(a.name, u"京都音乐厅"_qs);                 // Chinese name from the summary
        QCOMPARE(*a.originalName, u"京都コンサートホール"_qs);
        QCOMPARE(*a.episode, u"2"_qs);                     // the detail's own value wins
        QCOMPARE(*a.seconds, 1);                           // missing in detail: from the summary
        QCOMPARE(*a.latitude, 35.0503);
        QCOMPARE(a.imageURL->toString(), u"https://image.anitabi.cn/points/7/a.jpg?plan=h160"_qs);
        // The list's credit replaces the summary's "Google Maps", while the image, which the list
        // lacks, is the summary's.
        QCOMPARE(*a.origin, u"X"_qs);
        QCOMPARE(a.originURL->toString(), u"https://x.org/1"_qs);
        // The placeholder for a landmark with a place but no name; it must not appear as an
        // original name too.
        QCOMPARE(work->points[1].name, u"未命名地标"_qs);
        QVERIFY(!work->points[1].originalName);
        QVERIFY(!work->points[2].latitude && !work->points[2].longitude);
        QCOMPARE(*work->originalTitle, u"原題"_qs);
        QCOMPARE(*work->city, u"宇治市"_qs);
        QCOMPARE(*work->reportedPointCount, 388);
        QCOMPARE(work->updatedAt->toMSecsSinceEpoch(), 1674702846652);
    }

    void originalTitleOnlyWhenDifferent()
    {
        // With no "cn", the title itself serves as the display name, and repeating it as the
        // original title would tell nothing new.
        const auto work = assemble(7, lite(R"({"title":"Same","litePoints":[{"id":"a","name":"A"}]})"), std::nullopt,
                                   AnitabiWork::Source::Bundled, std::nullopt);
        QCOMPARE(work->title, u"Same"_qs);
        QVERIFY(!work->originalTitle);
    }

    void timecode_data()
    {
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::addColumn<std::optional<QString>>("episode");
        QTest::addColumn<QString>("timecode");
        QTest::addColumn<QString>("label");
        using S = std::optional<qint64>;
        using E = std::optional<QString>;
        QTest::newRow("nothing") << S() << E() << u"<absent>"_qs << u"<absent>"_qs;
        // Zero is a real time, the opening frame, and must not be taken for a missing one.
        QTest::newRow("0") << S(0) << E() << u"00:00"_qs << u"00:00"_qs;
        QTest::newRow("75") << S(75) << E() << u"01:15"_qs << u"01:15"_qs;
        // The last second without an hour; one more adds the hour, which is not padded, while
        // minutes and seconds keep two digits: 3725 is 3600 + 2 * 60 + 5.
        QTest::newRow("3599") << S(3599) << E() << u"59:59"_qs << u"59:59"_qs;
        QTest::newRow("3600") << S(3600) << E() << u"1:00:00"_qs << u"1:00:00"_qs;
        QTest::newRow("3725") << S(3725) << E() << u"1:02:05"_qs << u"1:02:05"_qs;
        QTest::newRow("36000") << S(36000) << E() << u"10:00:00"_qs << u"10:00:00"_qs;
        // 754 seconds are 12 minutes and 34 seconds. A numeric episode is set into the Chinese
        // phrase for "episode 3", while a name such as SP stands as it is.
        QTest::newRow("episode and time") << S(754) << E(u"3"_qs) << u"12:34"_qs << u"第 3 集 · 12:34"_qs;
        QTest::newRow("episode only") << S() << E(u"3"_qs) << u"<absent>"_qs << u"第 3 集"_qs;
        QTest::newRow("named episode and time") << S(754) << E(u"SP"_qs) << u"12:34"_qs << u"SP · 12:34"_qs;
    }
    void timecode()
    {
        QFETCH(std::optional<qint64>, seconds);
        QFETCH(std::optional<QString>, episode);
        QFETCH(QString, timecode);
        QFETCH(QString, label);
        AnitabiPoint p;
        p.seconds = seconds;
        p.episode = episode;
        QCOMPARE(shown(p.timecode()), timecode);
        QCOMPARE(shown(p.sceneLabel()), label);
    }

    // An episode from the landmark list to the scene label.
    void episodes_data()
    {
        QTest::addColumn<QByteArray>("ep");
        QTest::addColumn<QString>("label");
        QTest::newRow("integer") << QByteArray("3") << u"第 3 集"_qs;
        // JSON does not tell 3.0 from 3, so no ".0" may show up in the label.
        QTest::newRow("integral number") << QByteArray("3.0") << u"第 3 集"_qs;
        // As text the number is trimmed but keeps its leading zero.
        QTest::newRow("text of digits") << QByteArray(R"(" 01 ")") << u"第 01 集"_qs;
        QTest::newRow("fraction") << QByteArray("12.5") << u"第 12.5 集"_qs;
        QTest::newRow("fraction as text") << QByteArray(R"("5.1")") << u"第 5.1 集"_qs;
        QTest::newRow("name") << QByteArray(R"("エガクミライ")") << u"エガクミライ"_qs;
        QTest::newRow("name with a number") << QByteArray(R"("第4季第13集")") << u"第4季第13集"_qs;
        // Only digits, with at most one dot between them, count as a number. "5-1" here and "12."
        // in the next row do not, and are shown as names.
        QTest::newRow("numbers joined") << QByteArray(R"("5-1")") << u"5-1"_qs;
        QTest::newRow("a dot alone") << QByteArray(R"("12.")") << u"12."_qs;
        QTest::newRow("not a number or text") << QByteArray("[12]") << u"<absent>"_qs;
    }
    void episodes()
    {
        QFETCH(QByteArray, ep);
        QFETCH(QString, label);
        // `ep` is put into the JSON as it stands, so a row for text carries its own quotation
        // marks. The name keeps the landmark from being dropped when the episode is absent.
        const auto work = assemble(7, std::nullopt, list(R"([{"id":"a","name":"A","ep":)" + ep + "}]"),
                                   AnitabiWork::Source::Live, std::nullopt);
        QVERIFY(work);
        QCOMPARE(shown(work->points[0].sceneLabel()), label);
    }

    void links()
    {
        const QUrl web(u"https://anitabi.cn"_qs);
        QCOMPARE(AnitabiWork::mapURL(1424, std::nullopt, web).toString(QUrl::FullyEncoded),
                 u"https://anitabi.cn/map?bangumiId=1424"_qs);
        // An unescaped "&" would end the landmark's ID early and begin another parameter, hence
        // %26.
        QCOMPARE(AnitabiWork::mapURL(1424, u"a&b c"_qs, web).toString(QUrl::FullyEncoded),
                 u"https://anitabi.cn/map?bangumiId=1424&pid=a%26b%20c"_qs);
        QCOMPARE(AnitabiWork::licenseURL(QUrl(u"https://creativecommons.org"_qs)).toString(),
                 u"https://creativecommons.org/licenses/by-nc-sa/4.0/deed.zh-hans"_qs);
    }

    void landmarkSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Chinese name") << u"音乐厅"_qs << true;
        // A query in Traditional characters must find a name written in Simplified ones.
        QTest::newRow("Traditional query") << u"音樂廳"_qs << true;
        QTest::newRow("original name") << u"コンサート"_qs << true;
        QTest::newRow("neither") << u"宇治"_qs << false;
    }
    void landmarkSearch()
    {
        QFETCH(QString, query);
        QFETCH(bool, matches);
        AnitabiPoint p;
        p.name = u"京都音乐厅"_qs;
        p.originalName = u"京都コンサートホール"_qs;
        // matchesSearch() takes a key, not the typed text, so the query goes through
        // SearchText::key first.
        QCOMPARE(p.matchesSearch(SearchText::key(query)), matches);
    }
};

QTEST_GUILESS_MAIN(AnitabiFormatsTest)
#include "tst_anitabiformats.moc"
