/*
 * Measures, breaks and draws text one glyph at a time, with no shaping or kerning, so a line's
 * width is the sum of its glyphs' advances. Callers break text with lines() and hand each line to
 * draw(), and both use the same cached faces, so what was measured is what gets drawn. draw() also
 * counts which character it drew with which glyph. meant() answers from those counts, so it is of
 * use only after the drawing is done.
 */
#include "export/glyphtext.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>
#include <vector>

namespace {
QFont fontOf(double points, bool bold)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
}

GlyphText::Face &GlyphText::face(double points, bool bold)
{
    // Sizes are told apart to a hundredth of a point: 9.5 bold has the key {950, true}. The
    // reference points into m_faces, and adding another face may move the entries, so hold it only
    // until the next call that could add one.
    const QPair<int, bool> key{int(std::lround(points * 100)), bold};
    auto found = m_faces.find(key);
    if (found == m_faces.end()) {
        Face made;
        made.bold = bold;
        made.font = QRawFont::fromFont(fontOf(points, bold));
        // Points become device pixels here: 12 points at 300 dots per inch are 50 pixels.
        made.font.setPixelSize(points * m_dotsPerInch / 72);
        found = m_faces.insert(key, made);
    }
    return *found;
}

quint32 GlyphText::glyph(Face &face, char32_t c)
{
    // The cache is keyed by the character asked for, not the one drawn, and a character the font
    // lacks is remembered as glyph 0.
    auto found = face.glyphs.constFind(c);
    if (found == face.glyphs.cend()) {
        // The font draws U+00B7 as wide as "・", which shares its glyph: the
        // separator " · " takes the narrow dot, and each its own glyph.
        const char32_t drawn = c == 0x00B7 ? 0xFF65 : c;
        const QList<quint32> glyphs = face.font.glyphIndexesForString(QString::fromUcs4(&drawn, 1));
        found = face.glyphs.insert(c, glyphs.isEmpty() ? 0 : glyphs.first());
    }
    return *found;
}

double GlyphText::advance(Face &face, quint32 glyph)
{
    // Glyph 0 takes no room because draw() skips it; a width here would leave a gap in the measure
    // that is not on the page.
    if (glyph == 0)
        return 0;
    auto found = face.advances.constFind(glyph);
    if (found == face.advances.cend()) {
        const QList<QPointF> advances = face.font.advancesForGlyphIndexes(QList<quint32>{glyph});
        found = face.advances.insert(glyph, advances.isEmpty() ? 0 : advances.first().x());
    }
    return *found;
}

double GlyphText::width(Face &face, QStringView text)
{
    double total = 0;
    for (const char32_t c : text.toUcs4())
        total += advance(face, glyph(face, c));
    return total;
}

QList<QString> GlyphText::lines(const QString &text, double points, bool bold, double width, int maxLines)
{
    Face &face = this->face(points, bold);
    // Holds one entry more than the text, since the end of the text is a position too. An entry
    // says that a line may end just before that position.
    std::vector<bool> breakable(size_t(text.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        breakable[size_t(at)] = true;
    // A surrogate pair is stepped over as one character, so no line ends in the middle of it.
    const auto step = [&](qsizetype at) {
        return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
    };
    QList<QString> lines;
    qsizetype start = 0;
    while (start < text.size() && lines.size() < maxLines) {
        while (start < text.size() && text[start] == u' ')
            ++start;
        // Takes characters until the next would pass `width`, noting the last place to break. With
        // room for five equally wide characters, "abc def" stops before "e", goes back to the
        // break after the space and gives "abc" and "def".
        double used = 0;
        qsizetype at = start, lastBreak = -1;
        while (at < text.size()) {
            const qsizetype next = at + step(at);
            const char32_t c = next - at == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
            const double a = advance(face, glyph(face, c));
            // The first character of a line is taken even when it is wider than `width`; without
            // that the outer loop would never move on.
            if (used + a > width && at > start)
                break;
            used += a;
            at = next;
            if (breakable[size_t(at)])
                lastBreak = at;
        }
        // When the rest fits, the line runs to the end. When no break was passed, as in one very
        // long word, it is cut where the room ran out.
        const qsizetype end = at >= text.size() || lastBreak <= start ? at : lastBreak;
        lines.append(text.mid(start, end - start).trimmed());
        start = end;
    }
    // Spaces alone do not count as text left over, so they bring no ellipsis.
    while (start < text.size() && text[start] == u' ')
        ++start;
    if (start < text.size() && !lines.isEmpty()) {
        // What does not fit ends the last line in an ellipsis.
        QString last = lines.last() + u' ' + text.mid(start);
        // The rest of the text was joined on again, so the line is cut back character by character
        // until it fits with the ellipsis, and may hold more than it did when broken at a word.
        while (!last.isEmpty() && GlyphText::width(face, QString(last + u'…')) > width)
            last.chop(last.size() > 1 && last.back().isLowSurrogate() ? 2 : 1);
        lines.last() = last.trimmed() + u'…';
    }
    return lines;
}

void GlyphText::draw(QPainter &painter, const QString &line, double points, bool bold, QPointF baseline)
{
    Face &face = this->face(points, bold);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // x runs from the start of the line; the baseline point is added when the run is drawn.
    double x = 0;
    for (const char32_t c : line.toUcs4()) {
        const quint32 g = glyph(face, c);
        if (g == 0)
            continue;
        glyphs.append(g);
        positions.append({x, 0});
        // Counted by weight and glyph but not by size, as the same glyph number serves a face at
        // each size.
        ++m_drawn[{face.bold, g}][c];
        x += advance(face, g);
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(face.font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(baseline, run);
}

char16_t GlyphText::meant(char16_t written)
{
    // Adds up both weights, as the caller knows only the character. If the font draws U+2EE9 and 黄
    // with one glyph and only 黄 was drawn, the answer for U+2EE9 is 黄.
    QHash<char32_t, int> counts;
    for (const bool bold : {false, true}) {
        // The glyph the font itself draws for `written`, the one Qt named it by.
        Face &f = face(10, bold);
        const QList<quint32> glyphs = f.font.glyphIndexesForString(QString(QChar(written)));
        // value(0) gives 0 when there is no glyph, and draw() never counts glyph 0, so nothing is
        // found then.
        const auto drawn = m_drawn.constFind({bold, glyphs.value(0)});
        if (drawn != m_drawn.cend())
            for (auto c = drawn->cbegin(); c != drawn->cend(); ++c)
                counts[c.key()] += c.value();
    }
    // On equal counts the lower code point wins, which keeps the result independent of the hash's
    // order.
    char16_t best = written;
    int most = 0;
    for (auto c = counts.cbegin(); c != counts.cend(); ++c)
        // Four hex digits hold a character of the first plane only.
        if (c.key() < 0x10000 && (c.value() > most || (c.value() == most && c.key() < best))) {
            best = char16_t(c.key());
            most = c.value();
        }
    return best;
}

double GlyphText::width(QStringView text, double points, bool bold)
{
    return width(face(points, bold), text);
}

double GlyphText::lineHeight(double points, bool bold)
{
    const Face &f = face(points, bold);
    return f.font.ascent() + f.font.descent() + f.font.leading();
}

double GlyphText::ascent(double points, bool bold)
{
    return face(points, bold).font.ascent();
}
