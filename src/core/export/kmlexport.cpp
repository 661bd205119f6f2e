/*
 * Turns a plan into KML, either as plain text whose stills are web links or as a KMZ archive that
 * carries the stills itself. Both ways go through documentKml(), which takes a link for each stop
 * ID and does not care where it leads. For the archive, stillPaths() settles the file names first,
 * so the links in doc.kml and the entries packed by zipped() agree. The output is built whole in
 * memory before the device is touched, and an empty byte array from zipped() means failure.
 */
#include "export/kmlexport.h"
#include "export/exportxml.h"
#include "text/displaytext.h"

#include <QIODevice>
#include <QSet>
#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>

namespace {

using namespace ExportXml;

const QString kmlNamespace = QStringLiteral("http://www.opengis.net/kml/2.2");

// KML writes longitude first.
QString position(const Geo::Coordinate &at)
{
    // decimal() keeps exponents out, so a longitude of 0.00001 is not written as 1e-05.
    return decimal(at.longitude) + u',' + decimal(at.latitude);
}

// The description is HTML inside the XML: the texts escaped for HTML, the
// whole escaped again by the XML writer.
QString description(const PlanDocument &document, const PlanDocumentStop &stop, const QString &still)
{
    // Escaping for HTML comes before xmlText(), and the markup is added around the escaped text,
    // so a "<" in a title shows as a character and not as a tag.
    QStringList parts;
    for (const auto &line : {stop.originalName, stop.sceneLabel})
        if (line)
            parts.append(u"<p>"_qs + xmlText(line->toHtmlEscaped()) + u"</p>"_qs);
    parts.append(u"<p>《"_qs + xmlText(document.title.toHtmlEscaped()) + u"》</p>"_qs);
    if (!still.isEmpty())
        parts.append(u"<img src=\""_qs + still.toHtmlEscaped() + u"\" width=\"320\"/>"_qs);
    return parts.join(QString());
}

QByteArray documentKml(const PlanDocument &document, const QHash<QString, QString> &stills)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Declared before the root element is written, so that kml takes it as its default namespace
    // and needs no prefix.
    xml.writeDefaultNamespace(kmlNamespace);
    xml.writeStartElement(kmlNamespace, u"kml"_qs);
    xml.writeStartElement(u"Document"_qs);
    xml.writeTextElement(u"name"_qs, xmlText(document.title));
    xml.writeStartElement(u"Style"_qs);
    xml.writeAttribute(u"id"_qs, u"walk"_qs);
    xml.writeStartElement(u"LineStyle"_qs);
    xml.writeTextElement(u"color"_qs, u"ff381fa6"_qs); // aabbggrr: the app's accent
    xml.writeTextElement(u"width"_qs, u"4"_qs);
    xml.writeEndElement();
    xml.writeEndElement();
    for (qsizetype i = 0; i < document.stops.size(); ++i) {
        const PlanDocumentStop &stop = document.stops[i];
        xml.writeStartElement(u"Placemark"_qs);
        // The number goes in first and the name last, so a "%1" within a stop's name is not taken
        // for a place to fill. Numbers start at 1.
        xml.writeTextElement(u"name"_qs, xmlText(QStringLiteral("%1. %2").arg(i + 1).arg(DisplayText::oneLine(stop.stop.name))));
        xml.writeTextElement(u"description"_qs, description(document, stop, stills.value(stop.stop.id)));
        xml.writeStartElement(u"Point"_qs);
        xml.writeTextElement(u"coordinates"_qs, position({stop.stop.latitude, stop.stop.longitude}));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // The legs joined into one line, in walking order.
    QStringList walk;
    for (qsizetype i = 0; i + 1 < document.stops.size(); ++i) {
        const QList<Geo::Coordinate> path = document.legPath(i);
        // From the second leg on, the first point is skipped, as a straight leg starts at the stop
        // where the one before ended: A-B and B-C give A B C. The test is made once for each leg,
        // before its points are added.
        for (qsizetype p = walk.isEmpty() ? 0 : 1; p < path.size(); ++p)
            walk.append(position(path[p]));
    }
    // A line needs two positions; a plan of one stop has no legs and gets no route.
    if (walk.size() >= 2) {
        xml.writeStartElement(u"Placemark"_qs);
        xml.writeTextElement(u"name"_qs, u"步行路线"_qs);
        xml.writeTextElement(u"styleUrl"_qs, u"#walk"_qs);
        xml.writeStartElement(u"LineString"_qs);
        xml.writeTextElement(u"tessellate"_qs, u"1"_qs);
        xml.writeTextElement(u"coordinates"_qs, walk.join(u' '));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Gives back one reference to a source; libzip destroys it when the last is gone.
struct ZipSourceFree {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

// The archive made in memory: doc.kml compressed, the JPEGs stored as they are.
QByteArray zipped(const QList<std::pair<QString, QByteArray>> &files)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, ZipSourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        return {};
    // When opening fails the archive has not taken the source over, and `buffer` still frees it.
    zip_t *archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    zip_source_keep(buffer.get()); // the archive's close would free it
    for (const auto &[name, bytes] : files) {
        // The last argument, 0, tells libzip not to free the bytes, which belong to `files`. They
        // are not copied, so `files` must stay unchanged until zip_close().
        zip_source_t *file = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = file ? zip_file_add(archive, name.toUtf8().constData(), file, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive owns a source only once it was added, so after a failure it is freed
            // here. Passing null does nothing.
            zip_source_free(file);
            zip_discard(archive);
            return {};
        }
        // JPEG data is already compressed, and deflating it again would cost time for next to no
        // gain.
        zip_set_file_compression(archive, zip_uint64_t(index), name.endsWith(u".jpg") ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The files' bytes are read here, while `files` still holds them.
    if (zip_close(archive) < 0) {
        // A failed close leaves the archive open, and discarding it frees it without writing.
        zip_discard(archive);
        return {};
    }
    QByteArray out;
    if (zip_source_open(buffer.get()) < 0)
        return {};
    // The size is found by seeking to the end, then reading starts over from the beginning.
    zip_source_seek(buffer.get(), 0, SEEK_END);
    out.resize(qsizetype(zip_source_tell(buffer.get())));
    zip_source_seek(buffer.get(), 0, SEEK_SET);
    const zip_int64_t read = zip_source_read(buffer.get(), out.data(), zip_uint64_t(out.size()));
    zip_source_close(buffer.get());
    // A read that fails or comes up short gives an empty array, never part of an archive.
    return read == out.size() ? out : QByteArray();
}

} // namespace

namespace KmlExport {

QHash<QString, QString> stillPaths(const PlanDocument &document, const QHash<QString, QByteArray> &stills)
{
    QHash<QString, QString> paths;
    QSet<QString> taken;
    // Names are given in the order of the stops, so the same plan and stills get the same paths
    // each time. An ID that comes up twice keeps its first path.
    for (const PlanDocumentStop &stop : document.stops) {
        if (!stills.contains(stop.stop.id) || paths.contains(stop.stop.id))
            continue;
        QString stem;
        // isLetterOrNumber() also accepts letters outside ASCII, hence the limit of 0x80: "巡礼/1"
        // becomes "___1".
        for (const QChar c : stop.stop.id)
            stem += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_' ? c : u'_';
        if (stem.isEmpty())
            stem = u"still"_qs;
        QString name = stem;
        // Different IDs can end in the same stem: "a/b" and "a:b" become "a_b" and "a_b-2".
        for (int n = 2; taken.contains(name); ++n)
            name = stem + u'-' + QString::number(n);
        taken.insert(name);
        paths.insert(stop.stop.id, u"files/"_qs + name + u".jpg"_qs);
    }
    return paths;
}

bool writeKml(const PlanDocument &document, QIODevice *out)
{
    QHash<QString, QString> stills;
    // toEncoded() gives ASCII with percent escapes, so reading it as Latin-1 loses nothing. Stops
    // without a still get no entry and so no picture.
    for (const PlanDocumentStop &stop : document.stops)
        if (stop.still)
            stills.insert(stop.stop.id, QString::fromLatin1(stop.still->toEncoded()));
    const QByteArray bytes = documentKml(document, stills);
    return out->write(bytes) == bytes.size();
}

bool writeKmz(const PlanDocument &document, const QHash<QString, QByteArray> &stills, QIODevice *out)
{
    const QHash<QString, QString> paths = stillPaths(document, stills);
    QList<std::pair<QString, QByteArray>> files{{u"doc.kml"_qs, documentKml(document, paths)}};
    // Stops that share an ID share a path, and the search through `files` packs that picture once.
    for (const PlanDocumentStop &stop : document.stops)
        if (const auto path = paths.constFind(stop.stop.id); path != paths.cend()
            && std::ranges::none_of(files, [&](const auto &file) { return file.first == *path; }))
            files.append({*path, stills.value(stop.stop.id)});
    const QByteArray bytes = zipped(files);
    return !bytes.isEmpty() && out->write(bytes) == bytes.size();
}

}
