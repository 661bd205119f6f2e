#pragma once
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

class QPainter;

// Text for a PDF, drawn glyph by glyph as the CJK font's own character map
// gives them, unshaped: Qt's PDF writer names the character of each glyph
// from that map alone, and glyphs shaping substitutes (the digits of a Latin
// run) would come out of the PDF as no text. Keeps which characters it drew
// with which glyph, for the PDF's character maps. Sizes in device pixels.
class GlyphText {
public:
    explicit GlyphText(double dotsPerInch) : m_dotsPerInch(dotsPerInch) {}

    double width(QStringView text, double points, bool bold);
    double lineHeight(double points, bool bold);
    double ascent(double points, bool bold);
    // The text broken where lines may break to fit `width`, at most
    // `maxLines`, the last one ending in "…" when more did not fit.
    QList<QString> lines(const QString &text, double points, bool bold, double width, int maxLines);
    // One line from `baseline`; characters the font lacks are left out.
    void draw(QPainter &painter, const QString &line, double points, bool bold, QPointF baseline);
    // The character drawn most often with the glyph the font draws for
    // `written` (what Qt's PDF writer names it by); `written` when none was.
    char16_t meant(char16_t written);

private:
    struct Face {
        bool bold = false;
        QRawFont font;
        QHash<char32_t, quint32> glyphs;
        QHash<quint32, double> advances;
    };
    Face &face(double points, bool bold);
    static quint32 glyph(Face &face, char32_t c);
    static double advance(Face &face, quint32 glyph);
    static double width(Face &face, QStringView text);

    double m_dotsPerInch;
    QHash<QPair<int, bool>, Face> m_faces; // by size in hundredths of a point, and weight
    // How often each character was drawn with each glyph, by weight and glyph.
    QHash<QPair<bool, quint32>, QHash<char32_t, int>> m_drawn;
};
