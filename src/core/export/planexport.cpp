/*
 * Turns one plan outline into a GPX document for map apps or a few lines of text for a chat. Both
 * walk the stops in plan order and take from the leg estimates only what is there, so a plan with
 * none still lists all its stops. The two share no state, and neither changes the plan.
 */
#include "export/planexport.h"
#include "export/exportxml.h"
#include "text/displaytext.h"

#include <QXmlStreamWriter>

namespace {

using namespace ExportXml;

const QString gpxNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");

// Leaves the element open: a stop puts its name inside first, a track point is closed at once. The
// caller has to write the end element either way.
void writePoint(QXmlStreamWriter &xml, const QString &element, const Geo::Coordinate &at)
{
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("lat"), decimal(at.latitude));
    // GPX longitudes lie in [-180, 180): the antimeridian is written as -180.
    xml.writeAttribute(QStringLiteral("lon"), decimal(at.longitude == 180 ? -180 : at.longitude));
}

} // namespace

namespace PlanExport {

QByteArray gpx(const PlanOutline &plan, const QString &creator)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Comes before the root so that the root carries the declaration; the elements below, written
    // by bare name, then fall under it.
    xml.writeDefaultNamespace(gpxNamespace);
    xml.writeStartElement(gpxNamespace, QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), xmlText(creator));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeTextElement(QStringLiteral("name"), xmlText(plan.title));
    if (plan.workLink.isValid()) {
        xml.writeStartElement(QStringLiteral("link"));
        xml.writeAttribute(QStringLiteral("href"), plan.workLink.toString(QUrl::FullyEncoded));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    const auto writeStops = [&](const QString &element) {
        for (const PilgrimageStop &stop : plan.stops) {
            writePoint(xml, element, {stop.latitude, stop.longitude});
            xml.writeTextElement(QStringLiteral("name"), xmlText(stop.name));
            xml.writeEndElement();
        }
    };
    // GPX 1.1 fixes the order of the root's children: metadata, wpt, rte, trk.
    writeStops(QStringLiteral("wpt"));
    // Waypoints are a set to a map app; a route is what its navigation follows.
    if (plan.stops.size() >= 2) {
        xml.writeStartElement(QStringLiteral("rte"));
        xml.writeTextElement(QStringLiteral("name"), xmlText(plan.title));
        writeStops(QStringLiteral("rtept"));
        xml.writeEndElement();
    }
    // The track is opened by the first leg that has a path, so a plan without paths gets no empty
    // trk. A leg without one is skipped, which leaves a gap between segments.
    bool trackOpen = false;
    for (const auto &estimate : plan.legEstimates) {
        if (!estimate || estimate->path.isEmpty())
            continue;
        if (!trackOpen) {
            xml.writeStartElement(QStringLiteral("trk"));
            xml.writeTextElement(QStringLiteral("name"), xmlText(plan.title));
            trackOpen = true;
        }
        xml.writeStartElement(QStringLiteral("trkseg"));
        for (const Geo::Coordinate &point : estimate->path) {
            writePoint(xml, QStringLiteral("trkpt"), point);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    if (trackOpen)
        xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QString text(const PlanOutline &plan)
{
    // Both values go into one arg call, which fills them in a single pass: a title holding "%2"
    // stays as it is.
    QStringList lines{QStringLiteral("《%1》步行路线 · %2 站").arg(plan.title, QString::number(plan.stops.size()))};
    QList<PilgrimageWalkEstimate> known;
    int missing = 0;
    const QList<PilgrimageLeg> legs = legsOf(plan.stops);
    for (qsizetype i = 0; i < plan.stops.size(); ++i) {
        const PilgrimageStop &stop = plan.stops[i];
        lines.append(QStringLiteral("%1. %2（%3）")
                         .arg(QString::number(i + 1), stop.name,
                              DisplayText::coordinate(stop.latitude, stop.longitude)));
        if (i >= legs.size())
            continue;
        // The estimates may be fewer than the legs; those past the end count as unknown.
        const auto estimate = i < plan.legEstimates.size() ? plan.legEstimates[i] : std::nullopt;
        // Tested before the estimate, so such a leg enters neither the total nor the missing
        // count.
        if (legs[i].samePlace()) {
            lines.append(QStringLiteral("   ↓ 两站坐标相同"));
        } else if (estimate) {
            lines.append(QStringLiteral("   ↓ ") + walkEstimateText(*estimate));
            known.append(*estimate);
        } else {
            ++missing;
        }
    }
    // Of three legs, one at the same place, one estimated and one not, the total covers one and
    // notes 1 missing. Without any estimate there is no total line.
    if (!known.isEmpty()) {
        QString total = walkTotalText(known);
        if (missing > 0)
            total += QStringLiteral("（另有 %1 段暂未取得估算）").arg(missing);
        lines.append(total);
    }
    if (plan.workLink.isValid())
        lines.append(QStringLiteral("Anitabi：") + plan.workLink.toString(QUrl::FullyEncoded));
    return lines.join(u'\n');
}

} // namespace PlanExport
