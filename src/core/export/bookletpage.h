#pragma once
#include "export/booklet.h"
#include "export/glyphtext.h"
#include "export/qrcode.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

// Drawing on one page of a booklet, measured in millimetres from the page's
// top left; the booklet writer's own. Text goes through GlyphText.
class BookletPage {
public:
    enum class Ink { Text, Secondary, Accent, OnAccent };

    BookletPage(QPainter &painter, QSizeF pageMillimetres, double dotsPerInch);

    QSizeF size() const { return m_size; }
    double px(double mm) const { return mm * m_scale; }
    QRectF px(const QRectF &mm) const;

    // Lines of `text` from the top left (x, y) within `width`, at most
    // `maxLines` (the last one elided), each aligned left, right or centred:
    // the height they take. Characters the font lacks are left out.
    double text(double x, double y, double width, const QString &text, double points, Ink ink,
                bool bold = false, int maxLines = 3, Qt::Alignment align = Qt::AlignLeft);
    double textWidth(const QString &text, double points, bool bold = false);
    double lineHeight(double points, bool bold = false);
    GlyphText &glyphs() { return m_glyphs; }
    // The credit and the page's number at the foot of the page.
    void footer(int page, int pages);
    // The picture as large as fits in `box`, its aspect kept, centred: where it went.
    QRectF picture(const QRectF &box, const QImage &image);
    // A small label in the top left corner of a picture.
    void tag(const QRectF &picture, const QString &text);
    // A grey box with a line saying what is missing.
    void placeholder(const QRectF &box, const QString &text);
    void qrCode(double x, double y, double side, const QrCode &code);
    // The stop's number in a circle of `radius` around (x, y).
    void badge(double x, double y, double radius, int number);
    void overviewMap(const QRectF &box, const BookletMap &map, const PlanDocument &document,
                     const BookletPictures &pictures);

private:
    QPainter &m_painter;
    GlyphText m_glyphs;
    QSizeF m_size;
    double m_scale; // device pixels a millimetre
};

// A name or line as one printed line: white space runs made one space,
// control characters left out.
QString printable(const QString &text);
