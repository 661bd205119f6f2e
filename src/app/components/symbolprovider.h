#pragma once
#include <QQuickImageProvider>

// Draws the packaged symbol SVGs tinted with one colour:
// "image://symbol/<symbol name>?<colour>", e.g. image://symbol/safari?#a61f38.
class SymbolProvider : public QQuickImageProvider {
public:
    SymbolProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // A symbol filled with `colour` at `size` pixels; transparent for an unknown name.
    static QImage tinted(const QString &name, const QColor &colour, QSize size);
};
