// The photo visit store over a stored value of any bytes: whatever loads keeps
// the store's rules; one change is written and a new store reads it back the same.
#include "photos/photovisits.h"
#include "memorystore.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Every visit valid, no path twice.
void checkRules(const PhotoVisits &store)
{
    QSet<QString> paths;
    for (const PhotoVisit &visit : store.visits()) {
        check(visit.isValid());
        check(!paths.contains(visit.path));
        paths.insert(visit.path);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString key = QString(PhotoVisits::storageKey);
    const QJsonValue stored(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    MemoryStore memory;
    memory.values.insert(key, stored);
    PhotoVisits store(memory);
    check(memory.values.size() == 1);
    checkRules(store);

    const PhotoVisit added{QStringLiteral("/照片/新.jpg"), 10, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                           LandmarkKey{115908, QStringLiteral("p")}, false, Geo::Coordinate{34.8934, 135.8076},
                           QDateTime(QDate(2024, 4, 20), QTime(2, 30), Qt::OffsetFromUTC, 9 * 3600)};
    if (size % 2 == 0 || store.visits().isEmpty())
        store.store({added});
    else
        store.assign(store.visits().first().path, std::nullopt);
    checkRules(store);

    MemoryStore again;
    again.values.insert(key, memory.value(key));
    PhotoVisits reread(again);
    check(reread.visits() == store.visits());
    return 0;
}
