#include "export/planexport.h"
#include "text/displaytext.h"

#include <QXmlStreamWriter>

#include <charconv>

namespace {

const QString gpxNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");

// XML 1.0 has no place for most control characters nor for lone surrogates.
QString xmlText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800)
                             || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            kept += c;
    }
    return kept;
}

// GPX coordinates are xsd:decimal, which has no exponent: the shortest digits
// that read back exactly, written out ("0.00001" where DisplayText says "1e-05").
QString decimal(double value)
{
    const QString text = DisplayText::real(value);
    if (!text.contains(u'e'))
        return text;
    char buffer[400]; // room for the longest such form of a value up to 180
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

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
    for (const PilgrimageStop &stop : plan.stops) {
        writePoint(xml, QStringLiteral("wpt"), {stop.latitude, stop.longitude});
        xml.writeTextElement(QStringLiteral("name"), xmlText(stop.name));
        xml.writeEndElement();
    }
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
        const auto estimate = i < plan.legEstimates.size() ? plan.legEstimates[i] : std::nullopt;
        if (legs[i].samePlace()) {
            lines.append(QStringLiteral("   ↓ 两站坐标相同"));
        } else if (estimate) {
            lines.append(QStringLiteral("   ↓ ") + walkEstimateText(*estimate));
            known.append(*estimate);
        } else {
            ++missing;
        }
    }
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
