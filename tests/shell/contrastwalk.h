#pragma once
// How well the texts a window shows stand out from what lies behind them, as
// WCAG 2 measures it. The background of a text is taken from the window as
// drawn with every text made transparent, so pictures, gradients and
// translucent layers count as a person sees them.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QQuickItem;
class QQuickWindow;

// WCAG 2 relative luminance of an opaque sRGB colour, and the contrast ratio of two.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);

struct ShownText {
    QString text;
    QString item;        // class and object name, for the message
    QColor colour;       // as drawn: the text's colour and opacity over the background
    QColor background;   // under the text, where it stands out least (see measure())
    double ratio = 0;
    double required = 0; // 4.5, or 3 for large text (24 px, or 18.67 px bold)
    QRectF area;         // in the window

    bool passes() const { return ratio >= required; }
    QString describe() const;
};

// Every text item at or below `scope` that a person sees: visible, not fully
// transparent, enabled (WCAG leaves out inactive controls), with a non-blank
// text, and inside the window and every clipping item around it.
QList<QQuickItem *> shownTextItems(QQuickWindow *window, QQuickItem *scope);

// Measures each shown text against the window drawn without texts; leaves
// every text transparent.
QList<ShownText> measureShownTexts(QQuickWindow *window, QQuickItem *scope);
