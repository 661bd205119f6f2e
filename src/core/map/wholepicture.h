#pragma once
#include "platform/http.h"

#include <QByteArray>
#include <QImage>

#include <expected>

// A downloaded picture (a tile, a still), decoded only when all of it came: a
// PNG ends with its IEND chunk, a JPEG with its end-of-image marker and decodes
// without a warning. The JPEG decoder fills a body cut short with grey and
// says so only in the log. Anything else, or a picture larger than
// `largestSide` either way, is a decoding error.
namespace WholePicture {
std::expected<QImage, WebError> decode(const QByteArray &body, int largestSide);
}
