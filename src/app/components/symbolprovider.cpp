/*
 * Renders named SVG symbols in one colour, either for an image request whose id may carry the
 * colour, or directly for callers in C++.
 */
#include "components/symbolprovider.h"
#include "platform/resources.h"

#include <QPainter>
#include <QSvgRenderer>

QImage SymbolProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype mark = id.indexOf(u'?');
    const QString name = mark < 0 ? id : id.left(mark);
    // The id "name?red" asks for red; without a colour, or with one that does not parse, the
    // symbol is black.
    const QColor colour(mark < 0 ? QStringLiteral("black") : id.mid(mark + 1));
    const QSize out = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize
                                                                          : QSize(48, 48);
    if (size)
        *size = out;
    return tinted(name, colour.isValid() ? colour : QColor(Qt::black), out);
}

QImage SymbolProvider::tinted(const QString &name, const QColor &colour, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (const auto path = Resources::shared().symbol(name)) {
        QSvgRenderer renderer(*path);
        QPainter painter(&image);
        renderer.render(&painter);
        // Keeps the alpha just rendered and replaces its colours, so soft edges survive the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    return image;
}
