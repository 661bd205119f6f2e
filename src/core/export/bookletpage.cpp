/*
 * Draws the parts of a booklet page with a QPainter. Callers give positions in millimetres and
 * type sizes in points; px() converts to device dots, and measured sizes are returned in
 * millimetres so that parts can be stacked. Text is measured, broken and drawn by one glyph
 * object, so the three agree. Pen and brush are shared by all parts: each sets what it needs, and
 * those that fill shapes leave no brush behind.
 */
#include "export/bookletpage.h"
#include "text/displaytext.h"

#include <QPainterPath>

#include <cmath>

namespace {

const QColor textInk(0x1c, 0x1c, 0x1e);
const QColor secondaryInk(0x6b, 0x6b, 0x70);
const QColor accentInk(0xa6, 0x1f, 0x38);
const QColor placeholderFill(0xec, 0xec, 0xef);
const QColor plainMap(0xe9, 0xe6, 0xdf);

QColor colourOf(BookletPage::Ink ink)
{
    switch (ink) {
    case BookletPage::Ink::Text:
        return textInk;
    case BookletPage::Ink::Secondary:
        return secondaryInk;
    case BookletPage::Ink::Accent:
        return accentInk;
    case BookletPage::Ink::OnAccent:
        return Qt::white;
    }
    // Reached only by a value outside the enumerators.
    return textInk;
}


} // namespace

// textWidth() and text() both clean their string with this, so the width measured is that of the
// line drawn.
QString printable(const QString &text)
{
    QString line = DisplayText::oneLine(text);
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return line;
}

// The scale is dots per millimetre: 300 / 25.4 is about 11.8, so 10 mm are 118 dots. The glyphs
// take the resolution itself, as their sizes are in points.
BookletPage::BookletPage(QPainter &painter, QSizeF pageMillimetres, double dotsPerInch)
    : m_painter(painter), m_glyphs(dotsPerInch), m_size(pageMillimetres), m_scale(dotsPerInch / 25.4)
{
}

QRectF BookletPage::px(const QRectF &mm) const
{
    return {px(mm.x()), px(mm.y()), px(mm.width()), px(mm.height())};
}

double BookletPage::textWidth(const QString &text, double points, bool bold)
{
    return m_glyphs.width(printable(text), points, bold) / m_scale;
}

double BookletPage::lineHeight(double points, bool bold)
{
    return m_glyphs.lineHeight(points, bold) / m_scale;
}

double BookletPage::text(double x, double y, double width, const QString &text, double points, Ink ink,
                         bool bold, int maxLines, Qt::Alignment align)
{
    const QString line = printable(text);
    // Nothing is drawn and no height is taken, so an absent text does not move what follows it.
    if (line.isEmpty() || maxLines < 1)
        return 0;
    const QList<QString> shown = m_glyphs.lines(line, points, bold, px(width), maxLines);
    const double height = m_glyphs.lineHeight(points, bold), ascent = m_glyphs.ascent(points, bold);
    m_painter.setPen(colourOf(ink));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        double left = px(x);
        // The spare width goes to the left of the line, whole for right alignment and half for
        // centred: a line of 60 dots in 100 starts 40 or 20 dots in.
        if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double spare = px(width) - m_glyphs.width(shown[i], points, bold);
            left += align & Qt::AlignRight ? spare : spare / 2;
        }
        // y is the top of the first line, while glyphs are placed by their baseline, hence the
        // ascent.
        m_glyphs.draw(m_painter, shown[i], points, bold, QPointF(left, px(y) + i * height + ascent));
    }
    // Counts the lines really shown, not maxLines.
    return shown.size() * height / m_scale;
}

void BookletPage::footer(int page, int pages)
{
    // Tells the formats apart by page width, 90 or 210 mm.
    const bool phone = m_size.width() < 120;
    const double margin = phone ? 5 : 15;
    const double points = phone ? 5.5 : 7;
    const double width = m_size.width() - 2 * margin;
    const double top = m_size.height() - (phone ? 9 : 13);
    m_painter.setPen(QPen(QColor(0xd1, 0xd1, 0xd6), px(0.2)));
    m_painter.drawLine(QPointF(px(margin), px(top)), QPointF(px(margin + width), px(top)));
    // A column kept for the page number, so the credit wraps before reaching it: on the phone the
    // credit gets 90 - 10 - 9 = 71 mm.
    const double numberWidth = phone ? 9 : 14;
    text(margin, top + 1.2, width - numberWidth, Booklet::credit.toString(), points, Ink::Secondary, false, 2);
    text(margin + width - numberWidth, top + 1.2, numberWidth, QStringLiteral("%1 / %2").arg(page).arg(pages), points,
         Ink::Secondary, false, 1, Qt::AlignRight);
}

QRectF BookletPage::picture(const QRectF &box, const QImage &image)
{
    if (image.isNull())
        return {};
    // Fits the whole image without cropping and centres it: a 4:3 image in a box of 96 × 54 mm
    // becomes 72 × 54, with 12 mm free on each side.
    QSizeF shown = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF at(box.x() + (box.width() - shown.width()) / 2, box.y() + (box.height() - shown.height()) / 2,
                    shown.width(), shown.height());
    m_painter.drawImage(px(at), image);
    return at;
}

void BookletPage::tag(const QRectF &picture, const QString &line)
{
    if (picture.isEmpty())
        return;
    const double points = picture.width() < 100 ? 6.5 : 7.5;
    // Padding of 1.2 mm on both sides. The text below may use the right-hand padding too, so a
    // line that measures a hair wider is not cut.
    const QRectF box(picture.x() + 1.5, picture.y() + 1.5, textWidth(line, points) + 2.4, lineHeight(points) + 0.8);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor(0, 0, 0, 150));
    m_painter.drawRoundedRect(px(box), px(0.8), px(0.8));
    m_painter.setBrush(Qt::NoBrush);
    text(box.x() + 1.2, box.y() + 0.4, box.width() - 1.2, line, points, Ink::OnAccent, false, 1);
}

void BookletPage::placeholder(const QRectF &box, const QString &line)
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(placeholderFill);
    m_painter.drawRoundedRect(px(box), px(1.5), px(1.5));
    m_painter.setBrush(Qt::NoBrush);
    const double points = box.width() < 60 ? 8 : 9;
    // Starts a little above the middle, 2.25 mm at 9 points, so that a single line looks centred.
    text(box.x() + 3, box.y() + box.height() / 2 - points * 0.25, box.width() - 6, line, points, Ink::Secondary);
}

void BookletPage::qrCode(double x, double y, double side, const QrCode &code)
{
    if (code.size == 0)
        return;
    // Four modules of quiet zone round the code, on white.
    const double module = side / (code.size + 8);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Qt::white);
    m_painter.drawRect(px(QRectF(x, y, side, side)));
    m_painter.setBrush(Qt::black);
    // Smoothed edges would turn grey between dark and light modules. It is switched on again at
    // the end, because the parts drawn later count on it.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < code.size; ++row) {
        // Each run of dark modules one rectangle: fewer, and no seams between.
        for (int column = 0; column < code.size;) {
            if (!code.dark(column, row)) {
                ++column;
                continue;
            }
            int end = column;
            // Stops at the first light module, so dark columns 3 to 5 give end = 6 and a width of
            // 3.
            while (end < code.size && code.dark(end, row))
                ++end;
            m_painter.drawRect(px(QRectF(x + (column + 4) * module, y + (row + 4) * module,
                                         (end - column) * module, module)));
            column = end;
        }
    }
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setBrush(Qt::NoBrush);
}

void BookletPage::badge(double x, double y, double radius, int number)
{
    m_painter.setPen(QPen(Qt::white, px(radius * 0.18)));
    m_painter.setBrush(accentInk);
    m_painter.drawEllipse(QPointF(px(x), px(y)), px(radius), px(radius));
    m_painter.setBrush(Qt::NoBrush);
    // Smaller from 100 on, so that three digits fit the circle: at radius 3, 6.9 points become
    // 5.4.
    const double points = radius * (number < 100 ? 2.3 : 1.8);
    // (x, y) is the circle's centre but text() wants the top left corner, hence the step back by a
    // radius and half a line.
    text(x - radius, y - lineHeight(points, true) / 2, 2 * radius, QString::number(number), points, Ink::OnAccent,
         true, 1, Qt::AlignHCenter);
}

void BookletPage::overviewMap(const QRectF &box, const BookletMap &map, const PlanDocument &document,
                              const BookletPictures &pictures)
{
    const QRectF area = px(box);
    // Saved because of the clip, which keeps lines and badges inside the box and has to be gone
    // for the rest of the page.
    m_painter.save();
    m_painter.setClipRect(area);
    m_painter.fillRect(area, plainMap);
    int missing = 0;
    if (!map.size.isEmpty()) {
        // The tiles as one picture: one image in the file, no seams between them.
        QImage base(map.size.toSize(), QImage::Format_RGB32);
        base.fill(plainMap);
        QPainter tiles(&base);
        bool any = false;
        for (const PlacedTile &placed : map.tiles) {
            const QImage tile = pictures.tiles.value(placed.tile);
            if (tile.isNull()) {
                ++missing;
                continue;
            }
            tiles.drawImage(placed.rect, tile);
            any = true;
        }
        tiles.end();
        if (any)
            m_painter.drawImage(area, base);
    }
    // Dots per map pixel: the phone's 78 mm are about 921 dots for 491 pixels, a scale of about
    // 1.88. An empty map takes 1 to avoid dividing by zero.
    const double scale = map.size.isEmpty() ? 1 : area.width() / map.size.width();
    const auto onPage = [&](const Geo::Coordinate &at) { return area.topLeft() + map.place(at) * scale; };

    m_painter.setRenderHint(QPainter::Antialiasing, true);
    for (qsizetype i = 0; i + 1 < document.stops.size(); ++i) {
        const QList<Geo::Coordinate> path = document.legPath(i);
        QPainterPath line;
        for (qsizetype p = 0; p < path.size(); ++p)
            p == 0 ? line.moveTo(onPage(path[p])) : line.lineTo(onPage(path[p]));
        // Solid only for a leg whose estimate holds a path of at least two points; others are
        // dashed. The index is checked first because there may be fewer estimates than legs.
        const bool walked = i < document.legEstimates.size() && document.legEstimates[i]
                            && document.legEstimates[i]->path.size() >= 2;
        QPen pen(QColor(accentInk.red(), accentInk.green(), accentInk.blue(), 210), px(0.7), walked ? Qt::SolidLine : Qt::DashLine,
                 Qt::RoundCap, Qt::RoundJoin);
        m_painter.setPen(pen);
        m_painter.drawPath(line);
    }
    const double radius = box.width() < 100 ? 2.4 : 3;
    // Backwards, so that where badges overlap the earlier stop lies on top.
    for (qsizetype i = document.stops.size() - 1; i >= 0; --i) {
        const PilgrimageStop &stop = document.stops[i].stop;
        const QPointF at = onPage({stop.latitude, stop.longitude});
        // onPage() gives dots and badge() takes millimetres.
        badge(at.x() / m_scale, at.y() / m_scale, radius, int(i + 1));
    }

    // What the map shows, and from where.
    const auto label = [&](const QString &line, bool right, bool top) {
        const double points = box.width() < 100 ? 5.5 : 7;
        // As wide as its text, but at most 4 mm less than the box; a longer line is held to one
        // line by text().
        const double width = std::min(textWidth(line, points) + 2, box.width() - 4);
        const double height = lineHeight(points) + 1;
        const double x = right ? box.right() - width - 1 : box.x() + 1;
        const double y = top ? box.y() + 1 : box.bottom() - height - 1;
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(QColor(255, 255, 255, 225));
        m_painter.drawRoundedRect(px(QRectF(x, y, width, height)), px(0.8), px(0.8));
        m_painter.setBrush(Qt::NoBrush);
        text(x + 1, y + 0.5, width - 1.5, line, points, Ink::Text, false, 1);
    };
    label(u"© OpenStreetMap 贡献者"_qs, true, false);
    const QString why = pictures.tilesMissing.isEmpty() ? QString() : u"（"_qs + pictures.tilesMissing + u"）"_qs;
    // Of six tiles, six missing give the first note and two the second. A map without tiles has 0
    // missing of 0, which would count as all missing but for the first test.
    if (!map.tiles.isEmpty() && missing == map.tiles.size())
        label(u"底图未能载入"_qs + why + u"，只画出站点与路线"_qs, false, true);
    else if (missing > 0)
        label(u"部分底图未能载入"_qs + why, false, true);
    m_painter.restore();
}
