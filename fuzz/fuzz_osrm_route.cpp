// An OSRM route reply as the walking estimate reads it, under the status OK and
// one taken from the input: an estimate that reads has figures fit to show, and
// a path that is empty or at least two valid coordinates, which goes into a GPX
// file that reads back well-formed with a track point for each.
#include "export/planexport.h"
#include "plans/walkingroutes.h"
#include "platform/geo.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void checkPath(const PilgrimageWalkEstimate &estimate)
{
    if (estimate.path.size() == 1)
        __builtin_trap();
    for (const Geo::Coordinate &point : estimate.path)
        if (!Geo::isValid(point.latitude, point.longitude))
            __builtin_trap();
    if (estimate.path.isEmpty())
        return;
    const PlanOutline plan{QStringLiteral("route"),
                           {{QStringLiteral("a"), QStringLiteral("A"), estimate.path.first().latitude,
                             estimate.path.first().longitude},
                            {QStringLiteral("b"), QStringLiteral("B"), estimate.path.last().latitude,
                             estimate.path.last().longitude}},
                           {estimate},
                           {}};
    QXmlStreamReader xml(PlanExport::gpx(plan));
    qsizetype points = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1StringView("trkpt"))
            ++points;
    if (xml.hasError() || points != estimate.path.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int status = size > 0 ? 100 + data[0] * 2 : 0;
    for (int s : {200, status}) {
        const WalkEstimateResult result = WalkingRoutes::read(s, bytes);
        if (!result) {
            if (result.error() == WalkFailure::Cancelled || walkFailureText(result.error()).isEmpty())
                __builtin_trap();
            continue;
        }
        if (s != 200 || !std::isfinite(result->meters) || !std::isfinite(result->seconds)
            || result->meters <= 0 || result->seconds <= 0 || walkEstimateText(*result).isEmpty())
            __builtin_trap();
        checkPath(*result);
    }
    // The table reader: rows of the size asked for, times finite and not negative.
    for (qsizetype size : {1, 2, 3}) {
        const WalkTableResult table = WalkingRoutes::readTable(200, bytes, size);
        if (!table)
            continue;
        if (table->size != size || table->seconds.size() != size * size)
            __builtin_trap();
        for (const auto &seconds : table->seconds)
            if (seconds && (!std::isfinite(*seconds) || *seconds < 0))
                __builtin_trap();
    }
    return 0;
}
