// A Wikipedia pageimages reply as the place pictures read it, for titles taken
// from the input's first line: every picture that reads is an https URL and
// belongs to a title that was asked for.
#include "places/placepictures.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QStringList titles = lineEnd < 0 ? QStringList{u"Kinkaku-ji"_qs}
                                           : QString::fromUtf8(bytes.left(lineEnd)).split(u'|');
    const QByteArray body = lineEnd < 0 ? bytes : bytes.mid(lineEnd + 1);
    const auto result = PlacePictures::read(body, QUrl(u"https://en.wikipedia.org"_qs), titles);
    if (!result)
        return 0;
    for (auto it = result->cbegin(); it != result->cend(); ++it) {
        if (!titles.contains(it.key()))
            __builtin_trap();
        if (it.value() && it.value()->thumbnail.scheme() != u"https")
            __builtin_trap();
    }
    return 0;
}
