#pragma once
#include <QByteArray>

// Answers of the OSRM route service (overview=false) built from the given
// figures, shaped as the real server sends them; the fixed ones are sample
// replies (samplereply.h, "osrm/...").
namespace RouteBodies {
QByteArray osrmRoute(double meters, double seconds);
}
