// A settings file of any bytes, read as the settings format reads it: damaged,
// cut short or too deep reads as absent. A file that reads must write out within
// the nesting limit and read back to the same text.
#include "platform/settingsformat.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto document = SettingsFormat::read(bytes);
    if (!document)
        return 0;
    const auto written = SettingsFormat::write(*document);
    const auto reread = written ? SettingsFormat::read(*written) : std::nullopt;
    if (!reread || SettingsFormat::write(*reread) != written)
        __builtin_trap();
    return 0;
}
