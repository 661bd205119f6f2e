// The one symbol the app looks up when it loads this library.
#include "codecs.h"

extern "C" __attribute__((visibility("default"))) const PhotoCodecs *kelvoPhotoCodecs()
{
    static const PhotoCodecs codecs{Codecs::exifOfFile, Codecs::exifOfBytes, Codecs::exifOfBlock,
                                    Codecs::heifExif, Codecs::heifImage, Codecs::addPosition};
    return &codecs;
}
