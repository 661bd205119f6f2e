#include "tilebodies.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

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

FakeWeb::Handler server(int delayMs)
{
    return [delayMs](const FakeWeb::Request &request) {
        static const QRegularExpression form(uR"(^/tiles/(\d+)/(\d+)/(\d+)\.png$)"_qs);
        const auto match = form.match(request.path);
        if (!match.hasMatch())
            return FakeWeb::Reply::json("{}", 404);
        FakeWeb::Reply reply{200, png(match.captured(1).toInt(), match.captured(2).toInt(),
                                      match.captured(3).toInt()),
                             {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=86400"}}};
        reply.delayMs = delayMs;
        return reply;
    };
}

}
