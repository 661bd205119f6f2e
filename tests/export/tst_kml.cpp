/*
 * Exports the fixture plans as KML and KMZ and compares what two independent readers make of them
 * with the plan itself. A Python script returns the placemarks and lines as JSON, and gpsbabel
 * converts the same map to GPX, which is parsed here. Both results are held against the plan's
 * stops and against a walk joined from its legs. The script runs before gpsbabel in each round,
 * because for the KMZ gpsbabel reads the doc.kml at the path handed to the script. A separate test
 * covers the file names given to stills.
 */
#include "export/kmlexport.h"
#include "planfixtures.h"
#include "readers.h"
#include "stillbodies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// Lets a whole plan travel as a value in the test's data table.
Q_DECLARE_METATYPE(PlanDocument)

using namespace PlanFixtures;

namespace {

// A waypoint as read from gpsbabel's GPX, in degrees.
struct Place {
    QString name;
    double latitude = 0;
    double longitude = 0;
};

// "3. 井用机前步行道": the name a placemark has.
QString placemarkName(const PlanDocument &document, qsizetype index)
{
    // The name is filled in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    return QStringLiteral("%1. %2").arg(index + 1).arg(document.stops[index].stop.name);
}

// The walk the line draws: the legs' paths joined, shared ends once.
QList<Geo::Coordinate> walk(const PlanDocument &document)
{
    // After the first leg, the first point of each path is dropped because it repeats the end of
    // the leg before. Two legs of three points each give 3 + 2 = 5 points. A plan with one stop
    // has no legs and gives an empty list.
    QList<Geo::Coordinate> points;
    for (qsizetype i = 0; i + 1 < document.stops.size(); ++i) {
        const QList<Geo::Coordinate> path = document.legPath(i);
        points.append(points.isEmpty() ? path : path.mid(1));
    }
    return points;
}

// gpsbabel's reading, written out as GPX: the waypoints and the track's points.
std::pair<QList<Place>, int> gpsbabel(const QString &kml, const QString &gpx)
{
    // The arguments name the input format and file, then the output format and file. A failed run
    // is only logged here; the caller's comparisons decide the result.
    const Readers::Run run = Readers::run(u"gpsbabel"_qs, {u"-i"_qs, u"kml"_qs, u"-f"_qs, kml, u"-o"_qs, u"gpx"_qs,
                                                          u"-F"_qs, gpx});
    if (run.exitCode != 0)
        qWarning() << run.err;
    QFile file(gpx);
    QList<Place> places;
    int trackPoints = 0;
    // A count of -1 differs from every count the test expects, including 0 for a plan without a
    // line.
    if (!file.open(QIODevice::ReadOnly))
        return {places, -1};
    QXmlStreamReader xml(&file);
    // readNextStartElement() also stops with false at each closing tag, so the loop goes on until
    // the document ends. That way it reaches waypoints under the root and track points nested
    // deeper, and the check below passes over the closing tags.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"wpt") {
            // The attributes have to be taken now: they belong to the current tag and are gone
            // once the reader moves on to the children.
            Place place{{}, xml.attributes().value(u"lat"_qs).toDouble(), xml.attributes().value(u"lon"_qs).toDouble()};
            // Walks the direct children up to the waypoint's closing tag. Skipping the others
            // whole keeps a name nested inside one of them from being taken for the waypoint's.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"name")
                    place.name = xml.readElementText();
                else
                    xml.skipCurrentElement();
            }
            places.append(place);
        } else if (xml.name() == u"trkpt") {
            ++trackPoints;
        }
    }
    return {places, trackPoints};
}

} // namespace

// The directory is shared by the rows, and each row writes its files under the same names again.
class KmlTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void readersTakeTheMapFiles_data()
    {
        QTest::addColumn<PlanDocument>("document");
        QTest::addColumn<bool>("withStills");
        QTest::newRow("Uji, ten stops") << tenStops() << true;
        QTest::newRow("names with markup, emoji, controls; an ID no file can be named") << oddNames() << true;
        QTest::newRow("one stop, on the antimeridian") << onTheAntimeridian() << true;
        QTest::newRow("sixty stops") << sixtyStops() << true;
        // The same plan as in the first row, but the KMZ gets no stills, so its descriptions must
        // hold no image.
        QTest::newRow("no still fetched") << tenStops() << false;
    }
    // The KML and the KMZ read back by gpsbabel and fastkml: every stop in
    // walking order at its place, the walk as one line; the KMZ's doc.kml
    // first and every still it names inside.
    void readersTakeTheMapFiles()
    {
        QFETCH(PlanDocument, document);
        QFETCH(bool, withStills);
        QHash<QString, QByteArray> stills;
        if (withStills)
            for (qsizetype i = 0; i < document.stops.size(); ++i)
                stills.insert(document.stops[i].stop.id, StillBodies::jpeg(int(i)));
        const QString kml = m_dir.filePath(u"plan.kml"_qs), kmz = m_dir.filePath(u"plan.kmz"_qs);
        // Only the KMZ writer is given the stills. Each QFile closes at the end of its round,
        // before a reader opens the path.
        for (const auto &[file, zipped] : {std::pair{kml, false}, std::pair{kmz, true}}) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(zipped ? KmlExport::writeKmz(document, stills, &out) : KmlExport::writeKml(document, &out));
        }
        const QString inside = m_dir.filePath(u"doc.kml"_qs);
        const QList<Geo::Coordinate> line = walk(document);
        for (const QString &file : {kml, kmz}) {
            // Python is taken from the path the build names if that is executable, otherwise from
            // PATH.
            const Readers::Run read = Readers::run(u"python3"_qs, {QStringLiteral(KELVO_EXPORT_TESTS "/read_kml.py"), file, inside},
                                                   QStringLiteral(KELVO_SYSTEM_PYTHON));
            QVERIFY2(read.exitCode == 0, read.err);
            const QJsonObject parsed = QJsonDocument::fromJson(read.out).object();
            const QJsonArray placemarks = parsed[u"placemarks"].toArray();
            // Comes before the loop so that each index below is valid in both lists.
            QCOMPARE(placemarks.size(), document.stops.size());
            for (qsizetype i = 0; i < document.stops.size(); ++i) {
                const QJsonObject placemark = placemarks[i].toObject();
                QCOMPARE(readable(placemark[u"name"].toString()), readable(placemarkName(document, i)));
                // QCOMPARE on doubles allows a tiny relative difference.
                QCOMPARE(placemark[u"latitude"].toDouble(), document.stops[i].stop.latitude);
                QCOMPARE(placemark[u"longitude"].toDouble(), document.stops[i].stop.longitude);
                // The description is HTML, so a title with markup characters appears there in
                // escaped form.
                QVERIFY(placemark[u"description"].toString().contains(document.title.toHtmlEscaped()));
                if (const auto &scene = document.stops[i].sceneLabel)
                    QVERIFY(placemark[u"description"].toString().contains(*scene));
                // The two files follow different rules: in the KMZ an image depends on the stills
                // passed in, in the plain KML on whether the stop itself has a still, fetched or
                // not.
                const bool still = file == kmz ? withStills : document.stops[i].still.has_value();
                QCOMPARE(placemark[u"description"].toString().contains(u"<img src="_qs), still);
            }
            const QJsonArray lines = parsed[u"lines"].toArray();
            // A line needs two points, so the one-stop plan must have none.
            QCOMPARE(lines.size(), line.size() >= 2 ? 1 : 0);
            if (!lines.isEmpty())
                QCOMPARE(lines[0].toArray().size(), line.size());

            // For the KMZ this reads the doc.kml at the path the script was given, not the
            // archive.
            const auto [waypoints, trackPoints] = gpsbabel(file == kmz ? inside : kml, m_dir.filePath(u"read.gpx"_qs));
            QCOMPARE(waypoints.size(), document.stops.size());
            for (qsizetype i = 0; i < waypoints.size(); ++i) {
                QCOMPARE(readable(waypoints[i].name), readable(placemarkName(document, i)));
                // These numbers have been through a second program and a second text form, so a
                // difference under 1e-8 degrees, about a millimetre on the ground, is let through.
                QVERIFY(std::abs(waypoints[i].latitude - document.stops[i].stop.latitude) < 1e-8);
                QVERIFY(std::abs(waypoints[i].longitude - document.stops[i].stop.longitude) < 1e-8);
            }
            QCOMPARE(trackPoints, line.size() >= 2 ? int(line.size()) : 0);
        }
    }

    // Stills of stops whose IDs clean to the same name each keep a file of their own.
    void stillNamesStayApart()
    {
        // The first three IDs all clean to "a_b". The first in plan order keeps the bare name and
        // the later ones get -2 and -3. The fourth has two characters outside the allowed set, and
        // each becomes an underscore.
        const PlanDocument document = documentOf({{u"a b"_qs, u"一"_qs, 35, 135}, {u"a_b"_qs, u"二"_qs, 35.1, 135},
                                                  {u"a/b"_qs, u"三"_qs, 35.2, 135}, {u"宇治"_qs, u"四"_qs, 35.3, 135}},
                                                 std::nullopt);
        QHash<QString, QByteArray> stills;
        // The bytes are no real picture, since only the paths are compared.
        for (const PlanDocumentStop &stop : document.stops)
            stills.insert(stop.stop.id, "jpeg");
        const QHash<QString, QString> paths = KmlExport::stillPaths(document, stills);
        QCOMPARE(paths.value(u"a b"_qs), u"files/a_b.jpg"_qs);
        QCOMPARE(paths.value(u"a_b"_qs), u"files/a_b-2.jpg"_qs);
        QCOMPARE(paths.value(u"a/b"_qs), u"files/a_b-3.jpg"_qs);
        QCOMPARE(paths.value(u"宇治"_qs), u"files/__.jpg"_qs);
    }
};

QTEST_MAIN(KmlTest)
#include "tst_kml.moc"
