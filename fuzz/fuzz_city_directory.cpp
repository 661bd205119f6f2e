// The city directory TSV as the packaged file is read: every line parsed, the
// index built, each place's names and destination made, and the directory
// searched with a query from the input and with each of its first names.
#include "cities/citydirectory.h"

#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CityDirectory directory = CityDirectory::parse(bytes);
    for (qsizetype i = 0; i < directory.size(); ++i) {
        const CityDirectory::Place place = directory.place(i);
        if (!place.id.startsWith(QLatin1StringView("geo-")) || !std::isfinite(place.latitude)
            || !std::isfinite(place.longitude))
            __builtin_trap();
        const QList<CityDirectory::Name> names = directory.names(i);
        if (names.isEmpty())
            __builtin_trap();
        (void)place.city(names.constLast().label);
        if (i < 4)
            (void)directory.matches(names.constFirst().label, {});
    }
    const QString query = QString::fromUtf8(bytes.left(6));
    const QList<KelvoCity> found = directory.matches(query, {});
    if (found.size() > CityDirectory::matchLimit)
        __builtin_trap();
    (void)directory.matches(query, found);
    return 0;
}
