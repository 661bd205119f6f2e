/*
 * Writes the fixture plans out as PDF booklets and hands each file to outside programs, so the
 * checks rest on what a reader gets and not on the bytes. A test row picks the plan, the page
 * format and whether pictures come along. The pictures are gathered first, then the PDF is written
 * to a temporary directory, and then its structure, fonts, page count and text are checked before
 * pages are rendered and scanned for QR codes. The PDFs and the rendered pages share that
 * directory across rows, so names are numbered and scanned pages are removed.
 */
#include "catalog/maplinks.h"
#include "export/booklet.h"
#include "planfixtures.h"
#include "readers.h"
#include "stillbodies.h"
#include "tilebodies.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

// A test's data table holds its values by metatype, which is how PlanDocument and Booklet::Format
// get from addColumn to QFETCH.
Q_DECLARE_METATYPE(PlanDocument)
Q_DECLARE_METATYPE(BookletPictures)
Q_DECLARE_METATYPE(Booklet::Format)

using namespace PlanFixtures;

namespace {

// Every still, and every tile the format's map draws.
BookletPictures everything(const PlanDocument &document, Booklet::Format format)
{
    BookletPictures pictures;
    // Stills are keyed by stop ID and numbered by the stop's place in the plan.
    for (qsizetype i = 0; i < document.stops.size(); ++i)
        pictures.stills.insert(document.stops[i].stop.id, StillBodies::image(int(i)));
    // The tiles come from the booklet's own map layout for this format, so the set fits whatever
    // that layout places.
    for (const PlacedTile &placed : Booklet::map(document, format).tiles)
        pictures.tiles.insert(placed.tile, QImage::fromData(TileBodies::png(placed.tile.z, placed.tile.x, placed.tile.y)));
    return pictures;
}

// The dash sends pdftotext's result to standard output. A failed run gives an empty string, in
// which no title or stop name is found.
QString text(const QString &pdf)
{
    const Readers::Run run = Readers::run(u"pdftotext"_qs, {pdf, u"-"_qs});
    return run.exitCode == 0 ? QString::fromUtf8(run.out) : QString();
}

// Reads the count from pdfinfo's "Pages:" line, which the multiline option lets ^ and $ find in
// the middle of the output. Without such a line the result is -1, which no expected count equals.
int pageCount(const QString &pdf)
{
    const Readers::Run run = Readers::run(u"pdfinfo"_qs, {pdf});
    static const QRegularExpression pages(uR"(^Pages:\s+(\d+)$)"_qs, QRegularExpression::MultilineOption);
    const auto match = pages.match(QString::fromUtf8(run.out));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The encoded form matters because it is compared as a string with what the QR code holds. The
// stop's coordinates must be ones that yield a link, as the result is dereferenced directly.
QString markerLink(const PilgrimageStop &stop)
{
    return QString::fromLatin1(MapLinks::openStreetMapMarker(stop.latitude, stop.longitude)->toEncoded());
}

} // namespace

class BookletTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the path of the new PDF, or an empty string if opening or writing failed. The
    // counter gives each call its own file name, and the QFile closes on return, so readers find
    // all the bytes on disk.
    QString write(const PlanDocument &document, const BookletPictures &pictures, Booklet::Format format)
    {
        const QString file = m_dir.filePath(QString::number(m_written++) + u".pdf"_qs);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || !Booklet::write(document, pictures, format, &out))
            return {};
        return file;
    }
    int m_written = 0;

private slots:
    void readersTakeTheBooklet_data()
    {
        QTest::addColumn<PlanDocument>("document");
        QTest::addColumn<bool>("withPictures");
        QTest::addColumn<Booklet::Format>("format");
        // Each plan runs once per format, with the format's name put into the row's title.
        for (const auto &[format, name] : {std::pair{Booklet::Format::Phone, "phone"}, std::pair{Booklet::Format::A4, "A4"}}) {
            QTest::addRow("%s: Uji, ten stops", name) << tenStops() << true << format;
            QTest::addRow("%s: names with markup, emoji, controls, radicals' look-alikes", name)
                << oddNames() << true << format;
            QTest::addRow("%s: one stop, on the antimeridian", name)
                << onTheAntimeridian() << true << format;
            QTest::addRow("%s: sixty stops", name) << sixtyStops() << true << format;
            QTest::addRow("%s: offline, no still or tile", name) << tenStops() << false << format;
        }
    }
    // qpdf finds the file sound, the CJK font is embedded, the text gives back
    // every stop's name and the credit on every page, and the QR codes read
    // from the rendered pages open their own stops.
    void readersTakeTheBooklet()
    {
        QFETCH(PlanDocument, document);
        QFETCH(bool, withPictures);
        QFETCH(Booklet::Format, format);
        // The offline row passes no pictures, only the text that stands for the missing tiles. The
        // other rows also get a photo for the second stop, a mirrored still unlike the numbered
        // ones; the size check keeps the one-stop plan from being indexed at 1.
        BookletPictures pictures = withPictures ? everything(document, format) : BookletPictures{};
        if (!withPictures)
            pictures.tilesMissing = u"未联网"_qs;
        else if (document.stops.size() > 1)
            pictures.photos.insert(document.stops[1].stop.id, StillBodies::image(99).mirrored(true, false));
        const QString pdf = write(document, pictures, format);
        QVERIFY(!pdf.isEmpty());

        const Readers::Run check = Readers::run(u"qpdf"_qs, {u"--check"_qs, pdf});
        QVERIFY2(check.exitCode == 0, check.out + check.err);

        const Readers::Run fonts = Readers::run(u"pdffonts"_qs, {pdf});
        QVERIFY2(fonts.exitCode == 0, fonts.err);
        // Matches a pdffonts row by name, type and encoding, followed by "yes" in the column for
        // embedding. The name has to start the line, so a subset tag before it would not match.
        static const QRegularExpression embedded(uR"(^NotoSansCJK\S*\s+CID TrueType\s+Identity-H\s+yes\s)"_qs,
                                                 QRegularExpression::MultilineOption);
        QVERIFY2(embedded.match(QString::fromUtf8(fonts.out)).hasMatch(), fonts.out);

        // One page comes before the stops, then one stop a page on the phone or three on A4,
        // rounded up. Ten stops on A4 make 1 + (10 + 2) / 3 = 5 pages, on the phone 11.
        const int perPage = format == Booklet::Format::Phone ? 1 : 3;
        const int pages = 1 + int((document.stops.size() + perPage - 1) / perPage);
        QCOMPARE(pageCount(pdf), pages);
        // Both sides of each comparison go through readable(), since the extracted text has its
        // own line breaks and lacks the emoji.
        const QString all = readable(text(pdf));
        QVERIFY2(all.contains(readable(document.title)), qPrintable(all.left(300)));
        for (const PlanDocumentStop &stop : document.stops)
            QVERIFY2(all.contains(readable(stop.stop.name)), qPrintable(stop.stop.name));
        QCOMPARE(all.count(readable(Booklet::credit.toString())), pages);

        // The first pages of stops, as a phone's camera would see them printed.
        const int last = std::min(pages, 3);
        // Starts at page 2, where the stops begin, and ends at page 3 or at the last page if that
        // comes sooner.
        const Readers::Run render = Readers::run(
            u"pdftoppm"_qs, {u"-r"_qs, u"150"_qs, u"-f"_qs, u"2"_qs, u"-l"_qs, QString::number(last), u"-png"_qs, pdf,
                             m_dir.filePath(u"page"_qs)});
        QVERIFY2(render.exitCode == 0, render.err);
        QSet<QString> decoded;
        for (const QString &png : QDir(m_dir.path()).entryList({u"page-*.png"_qs})) {
            const Readers::Run scan = Readers::run(u"zbarimg"_qs, {u"--quiet"_qs, u"--raw"_qs, m_dir.filePath(png)});
            // zbarimg also exits with an error when it finds no code, so each rendered page needs
            // at least one.
            QVERIFY2(scan.exitCode == 0, scan.err);
            for (const QByteArray &line : scan.out.split('\n'))
                if (!line.isEmpty())
                    decoded.insert(QString::fromUtf8(line));
            // The next row lists the same pattern in the same directory and would otherwise scan
            // these pages again.
            QFile::remove(m_dir.filePath(png));
        }
        // The stops on the rendered pages: with last = 3 that is two pages, so six stops on A4 and
        // two on the phone, capped by the plan's length. Comparing whole sets catches a missing
        // code as well as one that leads elsewhere.
        QSet<QString> expected;
        for (qsizetype i = 0; i < std::min<qsizetype>(document.stops.size(), qsizetype(last - 1) * perPage); ++i)
            expected.insert(markerLink(document.stops[i].stop));
        QCOMPARE(decoded, expected);
    }
};

QTEST_MAIN(BookletTest)
#include "tst_booklet.moc"
