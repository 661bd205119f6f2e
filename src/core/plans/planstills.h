#pragma once
#include <QString>

class PilgrimageItineraries;

// The stills of planned stops, held in the picture cache while a plan holds
// the stop, so a booklet or a comparison can still be made offline after the trip.
namespace PlanStills {
// The holder of a stop's still: "plan:<work ID>/<stop ID>".
QString holder(qint64 workID, const QString &stopID);
// Whether a plan still holds the stop a holder names; false for any other name.
bool held(const PilgrimageItineraries &plans, const QString &holder);
}
