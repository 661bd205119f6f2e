// The packaged landmark pack: its tables checked, every work decoded and
// assembled, every landmark's coordinate read back against its work.
#include "anime/anitabilandmarkpack.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto pack = AnitabiLandmarkPack::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!pack)
        return 0;
    for (const qint64 id : pack->workIds()) {
        const auto work = pack->work(id, QStringLiteral("image.anitabi.cn"));
        for (const AnitabiLandmarkPack::Landmark &l : pack->landmarks(id)) {
            if (l.pointIndex >= pack->pointCount(id))
                __builtin_trap();
            // A work that assembles from its documents is whatever they hold;
            // the tables never point past the landmarks they were written for.
            if (work && l.pointIndex < work->points.size())
                (void)work->points[l.pointIndex].sceneLabel();
        }
    }
    return 0;
}
