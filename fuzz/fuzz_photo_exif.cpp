// A photo's EXIF from any bytes: as a whole file and as a bare EXIF block (as a
// HEIF file carries it). Whatever is read keeps the reader's rules.
#include "photos/photocodecs.h"
#include "photos/photoexif.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkRules(const std::optional<PhotoExif> &exif)
{
    if (!exif)
        return;
    check(exif->orientation >= 1 && exif->orientation <= 8);
    if (exif->position)
        check(Geo::isValid(exif->position->latitude, exif->position->longitude));
    if (exif->takenAt)
        check(exif->takenAt->isValid());
}

} // namespace

// The reading lives in the photo codecs' library: loaded before the fuzzer counts
// its modules, its coverage guides the inputs too.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!PhotoCodecs::loaded())
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkRules(PhotoExif::readBytes(bytes));
    checkRules(PhotoExif::readExifBlock(bytes));
    return 0;
}
