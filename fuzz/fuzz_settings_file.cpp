// A settings file of any bytes, read as the settings format reads it: damaged,
// cut short or too deep reads as absent. A file that reads must write out within
// the nesting limit and read back to the same text.
#include "platform/settingsformat.h"

#include <QByteArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto document = SettingsFormat::read(bytes);
    if (!document)
        return 0;
    const QByteArray written = QJsonDocument(*document).toJson();
    const auto reread = SettingsFormat::read(written);
    if (!reread || QJsonDocument(*reread).toJson() != written)
        __builtin_trap();
    return 0;
}
