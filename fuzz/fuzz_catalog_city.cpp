// The packaged catalog and a stored destination, read strictly. A city that
// reads must write out and read back equal: the stored destination survives a
// restart unchanged.
#include "catalog/kelvocatalog.h"
#include "catalog/kelvocity.h"

#include <QByteArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto catalog = KelvoCatalog::fromJson(bytes))
        (void)catalog->localCities(QString::fromUtf8(bytes.left(6)));
    if (const auto city = KelvoCity::fromJson(bytes)) {
        const QByteArray written = QJsonDocument(city->toJson()).toJson(QJsonDocument::Compact);
        const auto reread = KelvoCity::fromJson(written);
        if (!reread || !(*reread == *city))
            __builtin_trap();
    }
    return 0;
}
