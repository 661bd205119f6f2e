/*
 * Checks the two exports of a plan, a GPX file and a plain text. The GPX goes through a small
 * reader, which turns the bytes into lists of points, names and top-level elements, and through
 * xmllint with the schema; the test then compares those lists with the plan. Coordinates stay
 * strings until they are checked, so that their spelling counts as well as their value. The text
 * is compared whole with an expected string, once under the default locale and once under a German
 * one.
 */
#include "export/planexport.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Compared with the namespace of each element, so a tag that merely looks right but lies outside
// it is reported.
const QString gpxNamespace = u"http://www.topografix.com/GPX/1/1"_qs;

// Latitude comes before longitude here, as in the coordinate pairs of the paths below.
PilgrimageStop stop(const QString &id, const QString &name, double latitude, double longitude)
{
    return {id, name, latitude, longitude};
}

// A point of the file: its attributes as written, and the name of a waypoint.
struct Point {
    // Kept as text because a number would hide its spelling: "1e-05" converts to the right value
    // but is no decimal the schema accepts.
    QString lat;
    QString lon;
    QString name;
};

// What a GPX reader finds in the bytes.
struct ReadBack {
    // Empty when the bytes were well-formed XML to the end.
    QString error;
    QStringList outsideNamespace; // elements not in the GPX namespace
    QString root;
    QString version;
    QString creator;
    QString title;
    QString link;
    QList<Point> waypoints;
    // Counted and not just noted, so that a second route would show.
    int routes = 0;
    QString routeName;
    QList<Point> routePoints;
    QStringList topLevel; // the children of <gpx> in file order
    int tracks = 0;
    // One list of points for each track segment.
    QList<QList<Point>> segments;
};

// Goes through the file once and keeps the names of the open elements on a stack. The stack tells
// whose name a <name> is, since the metadata, waypoints, the route and its points all have one.
ReadBack readBack(const QByteArray &bytes)
{
    ReadBack file;
    QXmlStreamReader xml(bytes);
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        // Pops the element that closes. The branches below that call readElementText() pop for
        // themselves, because that call runs past the closing tag and this line never sees it.
        if (xml.isEndElement())
            open.removeLast();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        // Taken before the element itself is pushed, otherwise it would be its own parent.
        const QString parent = open.isEmpty() ? QString() : open.last();
        open.append(name);
        if (xml.namespaceUri() != gpxNamespace)
            file.outsideNamespace.append(name);
        const auto attribute = [&](const char *a) {
            return xml.attributes().value(QLatin1StringView(a)).toString();
        };
        // With the element already pushed, a depth of two means a direct child of the root.
        if (open.size() == 2)
            file.topLevel.append(name);
        // The root is recognised by depth and not by name, so a wrong root name ends up in the
        // result and fails the comparison there.
        if (open.size() == 1) {
            file.root = name;
            file.version = attribute("version");
            file.creator = attribute("creator");
        } else if (name == u"wpt") {
            // The point starts without a name; its <name> child comes later and fills in the last
            // point of the list.
            file.waypoints.append({attribute("lat"), attribute("lon"), {}});
        } else if (name == u"name" && parent == u"wpt") {
            file.waypoints.last().name = xml.readElementText();
            // Without this pop "name" would stay on the stack, and the parent of each later
            // element would be wrong.
            open.removeLast();
        } else if (name == u"rte") {
            ++file.routes;
        } else if (name == u"rtept") {
            file.routePoints.append({attribute("lat"), attribute("lon"), {}});
        } else if (name == u"name" && parent == u"rtept") {
            file.routePoints.last().name = xml.readElementText();
            open.removeLast();
        } else if (name == u"name" && parent == u"rte") {
            file.routeName = xml.readElementText();
            open.removeLast();
        } else if (name == u"name" && parent == u"metadata") {
            file.title = xml.readElementText();
            open.removeLast();
        } else if (name == u"link" && parent == u"metadata") {
            file.link = attribute("href");
        } else if (name == u"trk") {
            ++file.tracks;
        } else if (name == u"trkseg") {
            // The enclosing segment opens the list to which its points are then added, so a point
            // always goes to the latest segment.
            file.segments.append(QList<Point>());
        } else if (name == u"trkpt") {
            file.segments.last().append({attribute("lat"), attribute("lon"), {}});
        }
    }
    // atEnd() is also true after a parse error, so the loop ends either way and the error has to
    // be asked for. What was read up to that point stays in the result.
    if (xml.hasError())
        file.error = xml.errorString();
    return file;
}

// lat and lon are xsd:decimal: digits with a point at most, no exponent.
bool isDecimal(const QString &text, double bound, double expected)
{
    static const QRegularExpression decimal(u"^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"_qs);
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The comparison is exact: the text must have enough digits to give back the very same double,
    // not a rounded neighbour.
    return decimal.match(text).hasMatch() && ok && std::abs(value) <= bound && value == expected;
}

// GPX longitudes lie in [-180, 180): the antimeridian reads -180.
bool isLongitude(const QString &text, double expected)
{
    // A stop at 180 is expected as -180, the same meridian. Other longitudes must come back
    // unchanged.
    return isDecimal(text, 180, expected == 180 ? -180 : expected) && text.toDouble() < 180;
}

// What `xmllint --schema` says of the bytes against the GPX 1.1 schema; empty when valid.
QString schemaComplaint(const QByteArray &bytes)
{
    // The directory and the file in it go away when the function returns, after xmllint is done.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"plan.gpx"_qs);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return u"cannot write the file"_qs;
    // Flushes the bytes to disk, as another process is about to read them.
    out.close();
    QProcess xmllint;
    xmllint.start(u"xmllint"_qs, {u"--noout"_qs, u"--schema"_qs, QStringLiteral(KELVO_TEST_DATA "/gpx/gpx.xsd"), file});
    // Also covers a program that could not be started, for which waitForFinished() returns false.
    // The text returned then fails the caller's comparison with an empty string and shows up as
    // the reason.
    if (!xmllint.waitForFinished(30000) || xmllint.exitStatus() != QProcess::NormalExit)
        return u"xmllint did not run (libxml2-utils, scripts/bootstrap)"_qs;
    return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
}

} // namespace

// Needed for the plans to pass through the data tables of both tests.
Q_DECLARE_METATYPE(PlanOutline)

class PlanExportTest : public QObject {
    Q_OBJECT

private slots:
    // --- GPX ---

    // The file as any GPX reader sees it: well-formed, in the GPX namespace,
    // one waypoint per stop in plan order, a route through the stops in that
    // order from two stops on, a track segment per leg whose path
    // is known, names exactly as given but for what XML cannot carry.
    void gpxReadsBack_data()
    {
        QTest::addColumn<PlanOutline>("plan");
        QTest::addColumn<QStringList>("names"); // of the waypoints, as read back
        QTest::addColumn<QString>("title");     // as read back

        // The third path ends away from the fourth stop, so a segment built from the stops instead
        // of the path would be noticed.
        const QList<Geo::Coordinate> first{{34.8894, 135.8077}, {34.8901, 135.8081}, {34.8944, 135.8088}};
        const QList<Geo::Coordinate> third{{34.8981, 135.8157}, {34.899, 135.8161}};
        const QStringList uji{u"宇治桥"_qs, u"京阪宇治站"_qs, u"大吉山展望台"_qs, u"宇治上神社"_qs};
        // Four stops have three legs. With the middle one unknown the track must have two
        // segments, of three and two points, with nothing drawn across the gap.
        PlanOutline four{u"吹响吧！上低音号"_qs,
                         {stop(u"1"_qs, uji[0], 34.8894, 135.8077), stop(u"2"_qs, uji[1], 34.8944, 135.8088),
                          stop(u"3"_qs, uji[2], 34.8981, 135.8157), stop(u"4"_qs, uji[3], 34.8920, 135.8110)},
                         {PilgrimageWalkEstimate{850, 610, first}, std::nullopt,
                          PilgrimageWalkEstimate{400, 300, third}},
                         QUrl(u"https://anitabi.cn/map?bangumiId=115908"_qs)};
        QTest::newRow("four stops, two paths, one leg unknown") << four << uji << four.title;

        PlanOutline noPaths = four;
        // These legs have a distance and a time but an empty path, which is not enough for a
        // track.
        noPaths.legEstimates = {PilgrimageWalkEstimate{850, 610}, std::nullopt, PilgrimageWalkEstimate{400, 300}};
        QTest::newRow("no path known: no track") << noPaths << uji << four.title;

        // Lone halves of a surrogate pair, which no literal can spell.
        QString unpaired = u"xyz\uFFFE"_qs;
        // Inserting at 2 and then at 1 gives x, high half, y, low half, z. The y keeps the halves
        // apart; side by side they would form a valid character. U+FFFE at the end is not allowed
        // in XML either, so only "xyz" is expected back.
        unpaired.insert(2, QChar(0xDC00));
        unpaired.insert(1, QChar(0xD800));
        // The markup characters must survive by being escaped, while the control characters are
        // dropped. The tab is the exception, since XML allows it, so the second name reads back as
        // "abc", a tab and "z". The emoji is a proper surrogate pair and stays.
        PlanOutline marks{u"<&\"'>\u0001 A"_qs,
                          {stop(u"a"_qs, u"<&\"'>"_qs, 35, 139.5),
                           stop(u"b"_qs, u"a\u0001b\u001Fc\tz"_qs, 35.1, 139.6),
                           stop(u"c"_qs, unpaired, 35.2, 139.7),
                           stop(u"d"_qs, u"步行🚶"_qs, 35.3, 139.8)},
                          {std::nullopt, PilgrimageWalkEstimate{100, 60, {{35.1, 139.6}, {35.2, 139.7}}}, std::nullopt},
                          QUrl(u"https://anitabi.cn/map?bangumiId=1&a=<b>"_qs)};
        QTest::newRow("markup, control characters, lone surrogates")
            << marks << QStringList{u"<&\"'>"_qs, u"abc\tz"_qs, u"xyz"_qs, u"步行🚶"_qs} << u"<&\"'> A"_qs;

        // Values this small are where common number formatting switches to an exponent, 0.00001
        // becoming "1e-05". The last point sits on the bounds: latitude -90 is kept and longitude
        // 180 has to read -180.
        PlanOutline nearZero{u"零"_qs,
                             {stop(u"a"_qs, u"A"_qs, 0.00001, -0.00005), stop(u"b"_qs, u"B"_qs, -90, 180)},
                             {PilgrimageWalkEstimate{50, 40, {{0.00001, -0.00005}, {-1e-7, 2.5e-6}, {-90, 180}}}},
                             QUrl()};
        QTest::newRow("near the equator and the prime meridian, the corners")
            << nearZero << QStringList{u"A"_qs, u"B"_qs} << u"零"_qs;

        QTest::newRow("one stop: no route")
            << PlanOutline{u"一"_qs, {stop(u"a"_qs, u"A"_qs, 35, 139.5)}, {}, QUrl()} << QStringList{u"A"_qs}
            << u"一"_qs;
        // Even an empty plan must give a valid file, with the metadata as its only child.
        QTest::newRow("no stops") << PlanOutline{u"空"_qs, {}, {}, QUrl()} << QStringList{} << u"空"_qs;
    }
    void gpxReadsBack()
    {
        QFETCH(PlanOutline, plan);
        QFETCH(QStringList, names);
        QFETCH(QString, title);
        const QByteArray gpx = PlanExport::gpx(plan);
        const ReadBack file = readBack(gpx);
        // Well-formedness and the schema come first, because the lists compared below mean little
        // if the file could not be read to its end.
        QCOMPARE(file.error, QString());
        QCOMPARE(schemaComplaint(gpx), QString());
        QCOMPARE(file.outsideNamespace, QStringList());
        QCOMPARE(file.root, u"gpx"_qs);
        QCOMPARE(file.version, u"1.1"_qs);
        QCOMPARE(file.creator, u"kelvo"_qs);
        QCOMPARE(file.title, title);
        // The attribute holds the encoded address, so the plan's link is encoded the same way. A
        // plan without a link must have no link element or an empty one.
        QCOMPARE(file.link, plan.workLink.isValid() ? plan.workLink.toString(QUrl::FullyEncoded) : QString());

        // The counts must match before the loop uses one index for the waypoints, the stops and
        // the names.
        QCOMPARE(file.waypoints.size(), plan.stops.size());
        for (qsizetype i = 0; i < plan.stops.size(); ++i) {
            const Point &w = file.waypoints[i];
            QVERIFY2(isDecimal(w.lat, 90, plan.stops[i].latitude), qPrintable(w.lat));
            QVERIFY2(isLongitude(w.lon, plan.stops[i].longitude), qPrintable(w.lon));
            QCOMPARE(w.name, names[i]);
        }

        // The route: the stops again, in the order they are walked.
        const bool routed = plan.stops.size() >= 2;
        // A single stop leads nowhere, so the route starts at two. With fewer, the list of route
        // points is empty and the loop below does not run.
        QCOMPARE(file.routes, routed ? 1 : 0);
        QCOMPARE(file.routePoints.size(), routed ? plan.stops.size() : 0);
        for (qsizetype i = 0; i < file.routePoints.size(); ++i) {
            const Point &p = file.routePoints[i];
            QVERIFY2(isDecimal(p.lat, 90, plan.stops[i].latitude), qPrintable(p.lat));
            QVERIFY2(isLongitude(p.lon, plan.stops[i].longitude), qPrintable(p.lon));
            QCOMPARE(p.name, names[i]);
        }
        if (routed)
            QCOMPARE(file.routeName, title);

        // Collects the paths that must appear, in leg order, leaving out both unknown legs and
        // estimates without a path. For the plan with four stops that gives two paths, and so one
        // track with two segments.
        QList<QList<Geo::Coordinate>> paths;
        for (const auto &estimate : plan.legEstimates)
            if (estimate && !estimate->path.isEmpty())
                paths.append(estimate->path);
        QCOMPARE(file.tracks, paths.isEmpty() ? 0 : 1);
        // The schema's order, which readers that do not validate rely on too.
        QStringList order{u"metadata"_qs};
        // Waypoints come one after another directly below the root. Four stops with a known path
        // give metadata, four times wpt, rte, trk.
        for (qsizetype i = 0; i < plan.stops.size(); ++i)
            order.append(u"wpt"_qs);
        if (routed)
            order.append(u"rte"_qs);
        if (!paths.isEmpty())
            order.append(u"trk"_qs);
        QCOMPARE(file.topLevel, order);
        QCOMPARE(file.segments.size(), paths.size());
        for (qsizetype s = 0; s < paths.size(); ++s) {
            // Each segment must repeat its path point for point, with nothing thinned out or
            // added.
            QCOMPARE(file.segments[s].size(), paths[s].size());
            for (qsizetype i = 0; i < paths[s].size(); ++i) {
                const Point &p = file.segments[s][i];
                QVERIFY2(isDecimal(p.lat, 90, paths[s][i].latitude), qPrintable(p.lat));
                QVERIFY2(isLongitude(p.lon, paths[s][i].longitude), qPrintable(p.lon));
            }
        }
    }

    void gpxCreator()
    {
        // Control characters are dropped from the creator just as from names. The other test
        // leaves this argument out and gets plain "kelvo".
        const PlanOutline plan{u"T"_qs, {stop(u"a"_qs, u"A"_qs, 35, 139.5)}, {}, QUrl()};
        QCOMPARE(readBack(PlanExport::gpx(plan, u"kelvo 1.2\u0002"_qs)).creator, u"kelvo 1.2"_qs);
    }

    // --- text ---

    void text_data()
    {
        QTest::addColumn<PlanOutline>("plan");
        QTest::addColumn<QString>("text");
        // Stands before the figures in both the leg lines and the total.
        const QString p = u"OpenStreetMap 步行预估 · "_qs;
        const QUrl link(u"https://anitabi.cn/map?bangumiId=115908"_qs);
        // The third name contains placeholders, which would be replaced if the name went into the
        // text before a later arg(). Its coordinates cover a negative latitude and a value that
        // must print as 0.00001 with five decimals and no exponent.
        const QList<PilgrimageStop> three{stop(u"1"_qs, u"宇治桥"_qs, 34.8894, 135.8077),
                                          stop(u"2"_qs, u"京阪宇治站"_qs, 34.8944, 135.80885),
                                          stop(u"3"_qs, u"第%2话 %1"_qs, -33.25, 0.00001)};
        // Minutes are rounded up: 610 seconds are 10.2 minutes and print as 11. The unknown second
        // leg gets no arrow line but is counted in the brackets after the total.
        QTest::newRow("three stops, one leg known")
            << PlanOutline{u"吹响吧！上低音号"_qs, three, {PilgrimageWalkEstimate{850, 610}, std::nullopt}, link}
            << u"《吹响吧！上低音号》步行路线 · 3 站\n"
               "1. 宇治桥（34.88940, 135.80770）\n"
               "   ↓ "_qs + p + u"850 米 · 约 11 分钟\n"
               "2. 京阪宇治站（34.89440, 135.80885）\n"
               "3. 第%2话 %1（-33.25000, 0.00001）\n"
               "全程 "_qs + p + u"850 米 · 约 11 分钟（另有 1 段暂未取得估算）\n"
               "Anitabi：https://anitabi.cn/map?bangumiId=115908"_qs;
        // From a kilometre up the distance is given in kilometres, so 1500 metres print as 1.5.
        // 1201 seconds are one more than 20 minutes and print as 21. Without a link the text ends
        // after the total, with no line break.
        QTest::newRow("the second leg known")
            << PlanOutline{u"T"_qs, three, {std::nullopt, PilgrimageWalkEstimate{1500, 1201}}, QUrl()}
            << u"《T》步行路线 · 3 站\n"
               "1. 宇治桥（34.88940, 135.80770）\n"
               "2. 京阪宇治站（34.89440, 135.80885）\n"
               "   ↓ "_qs + p + u"1.5 公里 · 约 21 分钟\n"
               "3. 第%2话 %1（-33.25000, 0.00001）\n"
               "全程 "_qs + p + u"1.5 公里 · 约 21 分钟（另有 1 段暂未取得估算）"_qs;
        // The total is rounded once, from the summed seconds: 61 + 61 = 122 seconds make 3
        // minutes, although the legs print 2 each. The metres are summed too, 600 + 500 giving 1.1
        // kilometres, and the note on missing legs is gone.
        QTest::newRow("every leg known: the total alone")
            << PlanOutline{u"T"_qs, three, {PilgrimageWalkEstimate{600, 61}, PilgrimageWalkEstimate{500, 61}}, link}
            << u"《T》步行路线 · 3 站\n"
               "1. 宇治桥（34.88940, 135.80770）\n"
               "   ↓ "_qs + p + u"600 米 · 约 2 分钟\n"
               "2. 京阪宇治站（34.89440, 135.80885）\n"
               "   ↓ "_qs + p + u"500 米 · 约 2 分钟\n"
               "3. 第%2话 %1（-33.25000, 0.00001）\n"
               "全程 "_qs + p + u"1.1 公里 · 约 3 分钟\n"
               "Anitabi：https://anitabi.cn/map?bangumiId=115908"_qs;
        // With no leg known there is nothing to add up, so neither a total nor a count of missing
        // legs is printed.
        QTest::newRow("no estimates: no total")
            << PlanOutline{u"T"_qs, three.mid(0, 2), {std::nullopt}, link}
            << u"《T》步行路线 · 2 站\n"
               "1. 宇治桥（34.88940, 135.80770）\n"
               "2. 京阪宇治站（34.89440, 135.80885）\n"
               "Anitabi：https://anitabi.cn/map?bangumiId=115908"_qs;
        // Two stops at one coordinate: nothing to walk, nothing missing.
        const QList<PilgrimageStop> twice{three[0], stop(u"4"_qs, u"宇治桥北"_qs, 34.8894, 135.8077), three[1]};
        // The first leg has no estimate, yet the equal coordinates explain it. It gets a line of
        // its own, and the total carries no note about a missing leg.
        QTest::newRow("a leg between stops at one coordinate")
            << PlanOutline{u"T"_qs, twice, {std::nullopt, PilgrimageWalkEstimate{600, 61}}, QUrl()}
            << u"《T》步行路线 · 3 站\n"
               "1. 宇治桥（34.88940, 135.80770）\n"
               "   ↓ 两站坐标相同\n"
               "2. 宇治桥北（34.88940, 135.80770）\n"
               "   ↓ "_qs + p + u"600 米 · 约 2 分钟\n"
               "3. 京阪宇治站（34.89440, 135.80885）\n"
               "全程 "_qs + p + u"600 米 · 约 2 分钟"_qs;
        // No legs means no total, and the text ends with the stop's own line.
        QTest::newRow("one stop") << PlanOutline{u"T"_qs, three.mid(0, 1), {}, QUrl()}
                                  << u"《T》步行路线 · 1 站\n1. 宇治桥（34.88940, 135.80770）"_qs;
    }
    void text()
    {
        QFETCH(PlanOutline, plan);
        QFETCH(QString, text);
        QCOMPARE(PlanExport::text(plan), text);
        // A comma-decimal locale changes nothing.
        const QLocale before;
        // German writes a decimal comma, so a number formatted by the default locale would turn
        // 1.5 into 1,5 and change the coordinates as well.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(PlanExport::text(plan), text);
        // The default locale belongs to the whole process, so it is put back for the rows that
        // follow.
        QLocale::setDefault(before);
    }
};

// Both exports give plain strings or bytes, so the tests run without a GUI application or a
// display.
QTEST_GUILESS_MAIN(PlanExportTest)
#include "tst_planexport.moc"
