// An OSRM route reply as the walking estimate reads it, under the status OK and
// one taken from the input: an estimate that reads has figures fit to show.
#include "plans/walkingroutes.h"

#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int status = size > 0 ? 100 + data[0] * 2 : 0;
    for (int s : {200, status}) {
        const WalkEstimateResult result = WalkingRoutes::read(s, bytes);
        if (!result) {
            if (result.error().kind != WebErrorKind::BadServerResponse)
                __builtin_trap();
            continue;
        }
        if (s != 200 || !std::isfinite(result->meters) || !std::isfinite(result->seconds)
            || result->meters <= 0 || result->seconds <= 0 || walkEstimateText(*result).isEmpty())
            __builtin_trap();
    }
    return 0;
}
