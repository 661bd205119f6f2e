/*
 * Copies libqrencode's symbol into a list of its own, so the library's memory is freed on return.
 */
#include "export/qrcode.h"

#include <qrencode.h>

#include <memory>

QrCode QrCode::encode(const QByteArray &text)
{
    QrCode code;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!encoded)
        return code;
    code.size = encoded->width;
    code.modules.reserve(qsizetype(code.size) * code.size);
    // Only the lowest bit tells dark from light.
    for (int i = 0; i < code.size * code.size; ++i)
        code.modules.append(encoded->data[i] & 1);
    return code;
}
