#pragma once
#include "export/booklet.h"
#include "export/qrcode.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QRectF>

// Drawing on one page of a booklet, measured in millimetres from the page's
// top left; the booklet writer's own.
//
// Text is drawn glyph by glyph as the font's own character map gives them,
// unshaped: Qt's PDF writer names the character of each glyph from that map
// alone, and the glyphs shaping substitutes (the digits of a Latin run in the
// CJK font) would come out of the PDF as no text at all.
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
    // The character drawn most often with the glyph the font draws for
    // `written` (what Qt's PDF writer names it by); `written` when none was.
    char16_t meant(char16_t written);
    // The credit and the page's number at the foot of the page.
    void footer(int page, int pages);
    // The picture as large as fits in `box`, its aspect kept, centred.
    void picture(const QRectF &box, const QImage &image);
    // A grey box with a line saying what is missing.
    void placeholder(const QRectF &box, const QString &text);
    void qrCode(double x, double y, double side, const QrCode &code);
    // The stop's number in a circle of `radius` around (x, y).
    void badge(double x, double y, double radius, int number);
    void overviewMap(const QRectF &box, const BookletMap &map, const PlanDocument &document,
                     const BookletPictures &pictures);

private:
    struct Face {
        bool bold = false;
        QRawFont font;
        QHash<char32_t, quint32> glyphs;
        QHash<quint32, double> advances; // in device pixels
    };
    Face &face(double points, bool bold);
    static quint32 glyph(Face &face, char32_t c);
    double advance(Face &face, quint32 glyph);
    double width(Face &face, QStringView text);
    QList<QString> lines(Face &face, const QString &text, double width, int maxLines);
    void drawLine(Face &face, const QString &line, QPointF baseline);

    QPainter &m_painter;
    QHash<QPair<int, bool>, Face> m_faces; // by size in hundredths of a point, and weight
    // How often each character was drawn with each glyph, by weight and glyph.
    QHash<QPair<bool, quint32>, QHash<char32_t, int>> m_drawn;
    QSizeF m_size;
    double m_scale; // device pixels a millimetre
};

// A name or line as one printed line: white space runs made one space,
// control characters left out.
QString printable(const QString &text);
