#pragma once
#include "catalog/kelvocity.h"

#include <QList>

// Whether `candidate` is the same place as the already listed `listed`: the same
// ID; or in the same country and within 0.03 degrees under the same name
// (Traditional or Simplified, any case) when `listed` came from the directory or
// the geocoder, within 0.09 degrees of a catalog city under any name.
bool isSamePlace(const KelvoCity &candidate, const KelvoCity &listed);
// Whether `candidate` is the same place as one of `listed`.
bool isDuplicate(const KelvoCity &candidate, const QList<KelvoCity> &listed);
