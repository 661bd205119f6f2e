/*
 * Lays out a plan as a PDF and writes it to a device. write() takes the format's layout, draws the
 * cover and then the stop pages through BookletPage, in millimetres from the paper's corner. The
 * file is built in memory, because its text mapping is repaired before the device gets a byte.
 * map() uses the same layout, so the tiles fetched for its result are the ones write() draws.
 */
#include "export/booklet.h"
#include "catalog/maplinks.h"
#include "export/bookletpage.h"
#include "export/pdftext.h"
#include "text/displaytext.h"

#include <QBuffer>
#include <QLocale>
#include <QPdfWriter>

#include <cmath>

namespace {

// Given both to the PDF writer and to BookletPage, which converts millimetres with it; the two
// must agree or everything is drawn at the wrong scale.
constexpr double dotsPerInch = 300;

// Where the parts of a format's pages go, in millimetres.
struct Layout {
    QSizeF page;
    double margin;
    QRectF map;          // on the cover
    double mapDensity;   // map pixels a millimetre: tiles drawn at about 160 or 120 dpi
    int stopsPerPage;
    double titlePoints;
};

// The map spans the page between the margins: 90 - 2 × 6 = 78 mm on the phone, 210 - 2 × 15 = 180
// mm on A4. A change of margin needs a change of map box too.
Layout layoutOf(Booklet::Format format)
{
    if (format == Booklet::Format::Phone)
        return {{90, 160}, 6, {6, 56, 78, 90}, 6.3, 1, 18};
    return {{210, 297}, 15, {15, 78, 180, 190}, 4.7, 3, 26};
}

QString madeText(QDate made)
{
    return u"制作于 "_qs + made.toString(u"yyyy年M月d日");
}

// Used when there is no image to draw, and tells two cases apart: the plan has a still that did
// not arrive, or it has none at all.
QString stillMissingText(const PlanDocumentStop &stop)
{
    return stop.still ? u"剧照未能载入"_qs : u"Anitabi 没有这一站的剧照"_qs;
}

QByteArray markerLink(const PilgrimageStop &stop)
{
    const auto url = MapLinks::openStreetMapMarker(stop.latitude, stop.longitude);
    return url ? url->toEncoded() : QByteArray();
}

// The lines are stacked by adding the height text() returns to y, while the map stays at its fixed
// place in the layout. The line limits bound how far a long title can push the texts down towards
// it.
void cover(BookletPage &page, const Layout &layout, const PlanDocument &document, const BookletMap &map,
           const BookletPictures &pictures)
{
    using Ink = BookletPage::Ink;
    const bool phone = layout.stopsPerPage == 1;
    const double x = layout.margin, width = layout.page.width() - 2 * layout.margin;
    const double body = phone ? 9.5 : 12;
    double y = phone ? 7 : 18;
    y += page.text(x, y, width, u"巡礼手册"_qs, phone ? 8 : 10, Ink::Accent, true, 1) + 1;
    y += page.text(x, y, width, document.title, layout.titlePoints, Ink::Text, true, 2);
    if (document.originalTitle)
        y += page.text(x, y, width, *document.originalTitle, body, Ink::Secondary, false, 1) + 1;
    y += page.text(x, y, width,
                   DisplayText::joinParts({document.region.value_or(QString()),
                                           QString::number(document.stops.size()) + u" 站"_qs}),
                   body, Ink::Text, false, 1);
    y += page.text(x, y, width, document.walkLine(), body, Ink::Text, false, 2);
    page.text(x, y + 0.5, width, madeText(document.made), phone ? 7.5 : 9, Ink::Secondary, false, 1);
    page.overviewMap(layout.map, map, document, pictures);
}

// A stop's still (or its placeholder), with the user's photo when there is one.
void pictures(BookletPage &page, const QRectF &still, const std::optional<QRectF> &photo,
              const PlanDocumentStop &stop, const BookletPictures &pictures)
{
    const QImage image = pictures.stills.value(stop.stop.id);
    QRectF shown;
    if (image.isNull())
        page.placeholder(still, stillMissingText(stop));
    else
        shown = page.picture(still, image);
    if (photo) {
        // Side by side with the user's photo, each says which it is.
        page.tag(shown, u"剧照"_qs);
        // picture() returns where the image came to lie after fitting, so the tag sits on the
        // image and not on the empty band beside it. Without a still `shown` is empty and tag()
        // draws nothing there.
        page.tag(page.picture(*photo, pictures.photos.value(stop.stop.id)), u"我的照片"_qs);
    }
}

// Coordinates, the walk on and the QR code's caption, from (x, y) within `width`.
double details(BookletPage &page, double x, double y, double width, const PlanDocument &document,
               qsizetype index, double points)
{
    using Ink = BookletPage::Ink;
    const PilgrimageStop &stop = document.stops[index].stop;
    const double start = y;
    y += page.text(x, y, width, DisplayText::coordinate(stop.latitude, stop.longitude), points, Ink::Text, false, 1);
    // A leg belongs to the stop it leaves from, so the last stop has none: of three stops, index 2
    // gets the final-stop line.
    const QString on = index + 1 < document.stops.size() ? u"到下一站："_qs + document.legLine(index) : u"终点站"_qs;
    y += page.text(x, y, width, on, points, Ink::Text, false, 2) + 1;
    y += page.text(x, y, width, u"扫码在 OpenStreetMap 中打开这一站"_qs, points * 0.8, Ink::Secondary, false, 2);
    // The height used, from which phoneStop() works out where the QR code can start.
    return y - start;
}

void heading(BookletPage &page, double x, double y, double width, const PlanDocument &document, qsizetype index,
             double namePoints, double linePoints, int nameLines)
{
    using Ink = BookletPage::Ink;
    const PlanDocumentStop &stop = document.stops[index];
    const double radius = namePoints * 0.26;
    page.badge(x + radius, y + radius + 0.4, radius, int(index + 1));
    // The text starts right of the badge and is narrowed by the same amount, so it still ends at x
    // + width. At 16 points the radius is 4.16 mm and the text starts 10.82 mm in.
    const double textX = x + 2 * radius + 2.5, textWidth = width - 2 * radius - 2.5;
    double at = y + page.text(textX, y, textWidth, stop.stop.name, namePoints, Ink::Text, true, nameLines);
    at += page.text(textX, at, textWidth,
                    DisplayText::joinParts({stop.originalName.value_or(QString()), stop.sceneLabel.value_or(QString())}),
                    linePoints, Ink::Secondary, false, 2);
}

void phoneStop(BookletPage &page, const Layout &layout, const PlanDocument &document, qsizetype index,
               const BookletPictures &shown)
{
    const PlanDocumentStop &stop = document.stops[index];
    const double x = layout.margin, width = layout.page.width() - 2 * layout.margin;
    heading(page, x, 7, width, document, index, 16, 10, 2);
    const QrCode code = QrCode::encode(markerLink(stop.stop));
    // With a photo the page is full: still from 29 to 73 mm, photo from 75 to 119, code from 121
    // to 148, just above the footer's rule at 151. The lines give up 30 mm of width, 27 for the
    // code and 3 for the gap.
    if (shown.photos.contains(stop.stop.id)) {
        // The still above, the photo of the same place below it, the code beside the lines.
        pictures(page, QRectF(x, 29, width, 44), QRectF(x, 75, width, 44), stop, shown);
        page.qrCode(x + width - 27, 121, 27, code);
        details(page, x, 122, width - 30, document, index, 10);
        return;
    }
    pictures(page, QRectF(x, 30, width, 44), std::nullopt, stop, shown);
    const double height = details(page, x, 78, width, document, index, 11);
    page.qrCode(x + (width - 40) / 2, std::max(78 + height + 2, 104.0), 40, code);
}

void printStop(BookletPage &page, const Layout &layout, const PlanDocument &document, qsizetype index, double y,
               const BookletPictures &shown)
{
    const PlanDocumentStop &stop = document.stops[index];
    const double x = layout.margin, width = layout.page.width() - 2 * layout.margin;
    heading(page, x, y, width, document, index, 14, 10, 1);
    const bool photo = shown.photos.contains(stop.stop.id);
    const QRectF still(x, y + 14, 96, 54);
    const double right = x + 101, rightWidth = width - 101;
    pictures(page, still, photo ? std::optional(QRectF(right, y + 14, rightWidth, 44)) : std::nullopt, stop, shown);
    // The right column is 79 mm wide. With a photo, which ends at y + 58, lines and code share the
    // row from y + 60 and the code ends at y + 84. Without one the lines take the whole width from
    // y + 14 and a larger code ends at y + 82. Both stay inside the 89 mm from one block to the
    // next.
    const double top = photo ? y + 60 : y + 14;
    const double side = photo ? 24 : 38;
    page.qrCode(right + rightWidth - side, top + (photo ? 0 : 30), side, QrCode::encode(markerLink(stop.stop)));
    details(page, right, top, photo ? rightWidth - side - 3 : rightWidth, document, index, 10);
}

} // namespace

namespace Booklet {

BookletMap map(const PlanDocument &document, Format format)
{
    const Layout layout = layoutOf(format);
    // Whole pixels, since the map is later painted into an image of this size: 78 × 6.3 = 491.4
    // becomes 491.
    const QSizeF pixels(std::round(layout.map.width() * layout.mapDensity),
                        std::round(layout.map.height() * layout.mapDensity));
    return BookletMap::fit(document.everyPlace(), pixels);
}

bool write(const PlanDocument &document, const BookletPictures &pictures, Format format, QIODevice *out,
           const std::atomic_bool *stop)
{
    const Layout layout = layoutOf(format);
    const BookletMap overview = map(document, format);
    const auto stopped = [stop] { return stop && stop->load(); };
    // Rounds up: 7 stops at three a page give (7 + 2) / 3 = 3 pages. No stops give 0, and the
    // booklet is the cover alone.
    const int stopPages = int((document.stops.size() + layout.stopsPerPage - 1) / layout.stopsPerPage);
    const int pages = 1 + stopPages;

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(int(dotsPerInch));
        // The exact policy keeps 90 × 160 mm from being swapped for a standard size close to it.
        pdf.setPageSize(format == Format::Phone
                            ? QPageSize(layout.page, QPageSize::Millimeter, u"手机阅读"_qs, QPageSize::ExactMatch)
                            : QPageSize(QPageSize::A4));
        // Without margins the painter's origin is the paper's corner, from which the layout is
        // measured.
        pdf.setPageMargins({});
        pdf.setTitle(document.title + u" · 巡礼手册"_qs);
        pdf.setCreator(u"kelvo"_qs);
        // Declared after the writer and so destroyed before it, also on the early return below; a
        // painter must not outlive its device.
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        BookletPage page(painter, layout.page, dotsPerInch);

        cover(page, layout, document, overview, pictures);
        page.footer(1, pages);
        for (int p = 0; p < stopPages; ++p) {
            // Nothing has gone to `out` yet, so stopping here leaves the device untouched.
            if (stopped())
                return false;
            // The cover took the page the writer starts with, so a new one comes before each stop
            // page, not after it.
            pdf.newPage();
            for (int slot = 0; slot < layout.stopsPerPage; ++slot) {
                // Page p = 1, slot 2 on A4 is 1 × 3 + 2 = 5, the sixth stop. The last page may run
                // out of stops before it runs out of slots.
                const qsizetype index = qsizetype(p) * layout.stopsPerPage + slot;
                if (index >= document.stops.size())
                    break;
                if (format == Format::Phone) {
                    phoneStop(page, layout, document, index, pictures);
                } else {
                    // Blocks start at 15, 104 and 193 mm. The lines between them lie 3 mm higher,
                    // at 101 and 190.
                    const double y = 15 + slot * 89;
                    printStop(page, layout, document, index, y, pictures);
                    if (slot > 0) {
                        painter.setPen(QPen(QColor(0xd1, 0xd1, 0xd6), page.px(0.2)));
                        painter.drawLine(QPointF(page.px(layout.margin), page.px(y - 3)),
                                         QPointF(page.px(layout.page.width() - layout.margin), page.px(y - 3)));
                    }
                }
            }
            page.footer(p + 2, pages);
        }
        painter.end(); // the whole file is in `bytes` now
        buffer.close();
        // Done inside this scope because the lookup needs the glyphs of `page`, which know the
        // meaning of each character written.
        PdfText::repairToUnicode(bytes, [&page](char16_t written) { return page.glyphs().meant(written); });
    }
    if (stopped())
        return false;
    return out->write(bytes) == bytes.size();
}

}
