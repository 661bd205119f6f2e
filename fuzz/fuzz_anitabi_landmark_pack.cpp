// The packaged landmark pack: its tables checked, every work's title and
// landmark table read (IDs and display names never empty, a place always
// valid), every work decoded and assembled.
#include "anime/anitabilandmarkpack.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto pack = AnitabiLandmarkPack::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!pack)
        return 0;
    qsizetype located = 0;
    for (const qint64 id : pack->workIds()) {
        (void)pack->title(id);
        const QList<AnitabiLandmarkPack::Names> names = pack->names(id);
        if (names.size() != pack->pointCount(id))
            __builtin_trap();
        for (const AnitabiLandmarkPack::Names &n : names)
            if (n.id.isEmpty() || n.name.isEmpty() || (n.originalName && n.originalName->isEmpty()))
                __builtin_trap();
        for (const AnitabiLandmarkPack::Landmark &l : pack->landmarks(id)) {
            if (l.workId != id || l.id.isEmpty() || l.name.isEmpty()
                || !Geo::isValid(l.coordinate.latitude, l.coordinate.longitude))
                __builtin_trap();
            ++located;
        }
        // A work that assembles from its documents is whatever they hold.
        if (const auto work = pack->work(id, QStringLiteral("image.anitabi.cn")))
            for (const AnitabiPoint &p : work->points)
                (void)p.sceneLabel();
    }
    if (located != pack->coordinateCount())
        __builtin_trap();
    return 0;
}
