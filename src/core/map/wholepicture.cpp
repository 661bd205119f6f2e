#include "map/wholepicture.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>

namespace {

// The category Qt's JPEG decoder writes the decoder's warnings under.
constexpr char jpegCategory[] = "qt.gui.imageio.jpeg";

// Warnings of the JPEG decoder, counted for the decode watching on this thread;
// every other message goes on to the handler installed before.
thread_local int *jpegWarnings = nullptr;
QtMessageHandler earlierHandler = nullptr;

void countJpegWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (jpegWarnings && context.category && qstrcmp(context.category, jpegCategory) == 0) {
        ++*jpegWarnings;
        return;
    }
    if (earlierHandler)
        earlierHandler(type, context, text);
}

// Counts the JPEG decoder's warnings on this thread while it lives.
class JpegWarnings {
public:
    JpegWarnings()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { earlierHandler = qInstallMessageHandler(countJpegWarnings); });
        jpegWarnings = &m_count;
    }
    ~JpegWarnings() { jpegWarnings = nullptr; }
    Q_DISABLE_COPY_MOVE(JpegWarnings)
    int count() const { return m_count; }

private:
    int m_count = 0;
};

bool endsWhole(const QByteArray &format, const QByteArray &body)
{
    if (format == "png")
        return body.endsWith(QByteArrayView("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    if (format == "jpeg")
        return body.endsWith("\xFF\xD9");
    return true;
}

} // namespace

namespace WholePicture {

std::expected<QImage, WebError> decode(const QByteArray &body, int largestSide)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largestSide || size.height() > largestSide)
        return std::unexpected(WebError{WebErrorKind::Decoding, QStringLiteral("not a tile picture")});
    const QByteArray format = reader.format();
    QImage image;
    int warnings = 0;
    {
        const JpegWarnings watch;
        image = reader.read();
        warnings = watch.count();
    }
    if (image.isNull())
        return std::unexpected(WebError{WebErrorKind::Decoding, reader.errorString()});
    if (warnings > 0 || !endsWhole(format, body))
        return std::unexpected(WebError{WebErrorKind::Decoding, QStringLiteral("picture cut short")});
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace WholePicture
