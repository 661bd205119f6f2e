/*
 * Decides whether two cities are one place. Argument order matters: the listed city's ID picks the
 * rule.
 */
#include "cities/sameplace.h"
#include "text/searchtext.h"

#include <cmath>

bool isSamePlace(const KelvoCity &candidate, const KelvoCity &listed)
{
    if (candidate.id == listed.id)
        return true;
    if (candidate.countryCode != listed.countryCode)
        return false;
    const double d = std::hypot(candidate.lat - listed.lat, candidate.lon - listed.lon);
    // Distances are in degrees: offsets of 0.02 and 0.02 give about 0.028, close enough here if
    // the name keys agree.
    if (listed.id.startsWith(u"geo-"))
        return d < 0.03 && SearchText::key(listed.native) == SearchText::key(candidate.native);
    return d < 0.09;
}

bool isDuplicate(const KelvoCity &candidate, const QList<KelvoCity> &listed)
{
    for (const KelvoCity &city : listed)
        if (isSamePlace(candidate, city))
            return true;
    return false;
}
