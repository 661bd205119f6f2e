/*
 * Finds the texts a window shows and measures how well each stands out from what is drawn behind
 * it. measureShownTexts collects the items, makes their text transparent, grabs the window once
 * and so gets the bare background. It then works out, pixel by pixel, how the remembered colours
 * would look there. The texts are still transparent when it returns, so anything that needs their
 * colours must come before the call.
 */
#include "contrastwalk.h"

#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

// Turns an sRGB component from 0 to 1 into linear light, as luminance needs: 0.5 becomes about
// 0.214.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The share of a text's pixels whose ratio may fall short of the one reported:
// the antialiased rim of a rounded corner or a border crossing the text's box
// is not what the text stands on.
constexpr double strayShare = 0.03;

bool isText(const QQuickItem *item)
{
    // Matched by class name because these Qt Quick classes are private; inherits() also accepts
    // types derived from them.
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QString shownString(const QQuickItem *item)
{
    // A text input shows displayText, which for a password holds the masking characters.
    const char *property = item->inherits("QQuickTextInput") ? "displayText" : "text";
    return item->property(property).toString().trimmed();
}

// Opacity multiplies down the tree: an item at 0.5 inside a parent at 0.5 is drawn at 0.25.
double opacityOf(const QQuickItem *item)
{
    double opacity = 1;
    for (const QQuickItem *up = item; up; up = up->parentItem())
        opacity *= up->opacity();
    return opacity;
}

// The box of `item`'s text inside its padding (a check box's label is padded
// past its box), in the item.
QRectF textBox(const QQuickItem *item)
{
    // An item without such a property gives an invalid variant, which reads as 0, so its whole box
    // counts.
    const auto padding = [item](const char *side) { return item->property(side).toReal(); };
    const QRectF inside(padding("leftPadding"), padding("topPadding"),
                        item->width() - padding("leftPadding") - padding("rightPadding"),
                        item->height() - padding("topPadding") - padding("bottomPadding"));
    return item->boundingRect() & inside;
}

// The part of `item`'s text that the window and the clipping items around it show.
QRectF shownArea(QQuickWindow *window, QQuickItem *item)
{
    QRectF area = item->mapRectToScene(textBox(item));
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            area &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    return area & QRectF(0, 0, window->width(), window->height());
}

void collect(QQuickWindow *window, QQuickItem *item, QList<QQuickItem *> &found)
{
    // A hidden or fully transparent item hides its children as well, so the whole branch is left
    // out.
    if (!item->isVisible() || opacityOf(item) <= 0)
        return;
    // Disabled text is skipped, as contrast rules exempt inactive controls, but its children are
    // still visited.
    if (isText(item) && item->isEnabled() && !shownString(item).isEmpty()
        && !shownArea(window, item).isEmpty())
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(window, child, found);
}

bool isLarge(const QFont &font)
{
    // pixelSize() is -1 for a font set in points, which are converted at 96 dpi: 18 pt gives 24
    // pixels.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    return pixels >= 24 || (pixels >= 18.66 && font.weight() >= QFont::Bold);
}

QColor over(const QColor &top, double alpha, const QColor &bottom)
{
    return QColor::fromRgbF(float(alpha * top.redF() + (1 - alpha) * bottom.redF()),
                            float(alpha * top.greenF() + (1 - alpha) * bottom.greenF()),
                            float(alpha * top.blueF() + (1 - alpha) * bottom.blueF()));
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Lighter over darker, so the order of the arguments doesn't matter. The ratio runs from 1 for
    // equal colours to 1.05 / 0.05 = 21 for black and white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString ShownText::describe() const
{
    return QStringLiteral("\"%1\" (%2): %3 on %4, %5:1, needs %6:1")
        .arg(text.left(40), item, colour.name(), background.name())
        .arg(ratio, 0, 'f', 2)
        .arg(required, 0, 'f', 1);
}

QList<QQuickItem *> shownTextItems(QQuickWindow *window, QQuickItem *scope)
{
    QList<QQuickItem *> items;
    collect(window, scope, items);
    return items;
}

QList<ShownText> measureShownTexts(QQuickWindow *window, QQuickItem *scope)
{
    const QList<QQuickItem *> items = shownTextItems(window, scope);

    // The colours each text is drawn in: its own, and its links' in styled text.
    QList<QList<QColor>> colours;
    for (QQuickItem *item : items) {
        // Read before it is overwritten below; afterwards the item no longer knows it.
        QList<QColor> drawnIn{item->property("color").value<QColor>()};
        item->setProperty("color", QColor(Qt::transparent));
        if (item->property("text").toString().contains(u"<a "_qs) && item->property("linkColor").isValid()) {
            drawnIn.append(item->property("linkColor").value<QColor>());
            item->setProperty("linkColor", QColor(Qt::transparent));
        }
        colours.append(drawnIn);
    }
    // Grabbed only after the loop has cleared every text, so that no text becomes part of
    // another's background.
    const QImage drawn = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    // The image is in device pixels: a window 800 wide grabbed at 1600 gives 2. The lower bound
    // avoids dividing by zero.
    const double scale = drawn.width() / std::max(1.0, double(window->width()));

    QList<ShownText> shown;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QQuickItem *item = items[i];
        ShownText text;
        text.text = shownString(item);
        text.item = QString::fromLatin1(item->metaObject()->className())
                    + (item->objectName().isEmpty() ? QString() : u' ' + item->objectName());
        text.area = shownArea(window, item);
        text.required = isLarge(item->property("font").value<QFont>()) ? 3.0 : 4.5;
        // Widened to whole pixels, then cut to the image so that pixelColor() is never asked for a
        // point outside it.
        const QRect pixels = QRectF(text.area.topLeft() * scale, text.area.size() * scale)
                                 .toAlignedRect() & drawn.rect();
        struct Sample { double ratio; QColor background; QColor colour; };
        QList<Sample> samples;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QColor background = drawn.pixelColor(x, y);
                // Starts above any possible ratio, so the first colour always replaces it and the
                // least readable one stays.
                Sample worst{1e9, background, background};
                for (const QColor &drawnIn : colours[i]) {
                    const QColor colour = over(drawnIn, drawnIn.alphaF() * opacityOf(item), background);
                    const double ratio = contrastRatio(colour, background);
                    if (ratio < worst.ratio)
                        worst = {ratio, background, colour};
                }
                samples.append(worst);
            }
        }
        // Without this, a text with no pixels in the image would index an empty list below.
        if (samples.isEmpty())
            continue;
        std::sort(samples.begin(), samples.end(), [](const Sample &a, const Sample &b) { return a.ratio < b.ratio; });
        // With 250 samples the index is 7, so the seven lowest are passed over. Under 34 samples
        // it is 0, the lowest itself.
        const Sample &least = samples[qsizetype(strayShare * double(samples.size()))];
        text.ratio = least.ratio;
        text.background = least.background;
        text.colour = least.colour;
        shown.append(text);
    }
    return shown;
}
