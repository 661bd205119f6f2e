#include "tilebodies.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>

namespace TileBodies {

QColor colour(int z, int x, int y)
{
    return QColor::fromRgb((z * 40) % 256, (x * 7) % 256, (y * 11) % 256);
}

namespace {
QByteArray tile(int z, int x, int y, const char *format)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour(z, x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}

QByteArray png(int z, int x, int y)
{
    return tile(z, x, y, "PNG");
}

QByteArray jpeg(int z, int x, int y)
{
    return tile(z, x, y, "JPEG");
}

namespace {
FakeWeb::Handler serving(std::function<QByteArray(int, int, int)> body, int delayMs)
{
    return [body, delayMs](const FakeWeb::Request &request) {
        static const QRegularExpression form(uR"(^/tiles/(\d+)/(\d+)/(\d+)\.png$)"_qs);
        const auto match = form.match(request.path);
        if (!match.hasMatch())
            return FakeWeb::Reply::json("{}", 404);
        FakeWeb::Reply reply{200, body(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
                             {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=86400"}}};
        reply.delayMs = delayMs;
        return reply;
    };
}
}

FakeWeb::Handler server(int delayMs)
{
    return serving(&png, delayMs);
}

QByteArray town(int z, int x, int y)
{
    // Drawn in the world's pixels at this zoom, so that neighbours meet.
    const double left = x * 256.0, top = y * 256.0;
    const double block = 90 * std::exp2(std::clamp(z - 15, -3, 3));
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xef, 0xe9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-left, -top);
    const QRectF shown(left, top, 256, 256);
    // Every fifth block a park.
    for (double bx = std::floor(left / block) * block; bx < left + 256; bx += block)
        for (double by = std::floor(top / block) * block; by < top + 256; by += block)
            if (int(std::llround(bx / block) * 7 + std::llround(by / block) * 3) % 5 == 0)
                painter.fillRect(QRectF(bx, by, block, block), QColor(0xcd, 0xeb, 0xb0));
    QPainterPath river;
    for (double px = left - 20; px <= left + 276; px += 4) {
        const double py = std::fmod(2000 + px * 0.35, 1400) + 200 * std::sin(px / 300);
        px == left - 20 ? river.moveTo(px, py) : river.lineTo(px, py);
    }
    painter.setPen(QPen(QColor(0xaa, 0xd3, 0xdf), 22, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(river);
    for (const auto &[width, colour] : {std::pair{9.0, QColor(0xd6, 0xd2, 0xc9)}, std::pair{6.0, QColor(Qt::white)}}) {
        painter.setPen(QPen(colour, width));
        for (double sx = std::floor(left / block) * block; sx < left + 256 + block; sx += block)
            painter.drawLine(QPointF(sx, shown.top()), QPointF(sx, shown.bottom()));
        for (double sy = std::floor(top / block) * block; sy < top + 256 + block; sy += block)
            painter.drawLine(QPointF(shown.left(), sy), QPointF(shown.right(), sy));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeWeb::Handler townServer()
{
    return serving(&town, 0);
}

}
