/*
 * Paints a still from nothing but its number: a sky gradient, one hill in the hue opposite the
 * sky's top, and noise over both. jpeg() encodes what image() returns, so both show the same scene
 * for the same n.
 */
#include "stillbodies.h"

#include <QBuffer>
#include <QPainter>

namespace StillBodies {

QImage image(int n)
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor::fromHsv((n * 47) % 360, 80, 240));
    sky.setColorAt(1, QColor::fromHsv((n * 47 + 30) % 360, 150, 110));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((n * 47 + 180) % 360, 120, 80));
    painter.drawEllipse(QPoint(120 + (n * 71) % 400, 360), 300, 140);
    painter.end();
    // Grain, as a drawn and compressed frame has detail: seeded, so the same n
    // gives the same bytes.
    quint32 seed = 2166136261u ^ quint32(n);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top five bits of the seed give 0 to 31, so d runs from -16 to 15. One d for all
            // three channels changes the brightness, and the clamp keeps the sums within a byte.
            const int d = int(seed >> 27) - 16;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                           std::clamp(qBlue(p) + d, 0, 255));
        }
    }
    return image;
}

QByteArray jpeg(int n)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image(n).save(&buffer, "JPEG", 80);
    return bytes;
}

}
