/*
 * Copies a landmark into plain texts and links for the sheet, leaving a field empty where the
 * landmark lacks the data.
 */
#include "pilgrimage/landmarkdetail.h"

#include "catalog/maplinks.h"
#include "plans/pilgrimagestop.h"
#include "text/displaytext.h"

LandmarkDetail LandmarkDetail::of(const AnitabiPoint &p, qint64 workId, bool added, const Endpoints &hosts)
{
    LandmarkDetail d;
    d.id = p.id;
    d.name = p.name;
    d.originalName = p.originalName.value_or(QString());
    d.sceneLabel = p.sceneLabel().value_or(QString());
    d.canAdd = itineraryStop(p).has_value();
    d.added = added;
    d.anitabiUrl = AnitabiWork::mapURL(workId, p.id, hosts.anitabiWeb);
    // The still needs image, origin and origin link together. An image with an origin but no link
    // falls to the next branch: credit text, no still.
    if (p.imageURL && p.origin && p.originURL) {
        d.still = *p.imageURL;
        d.credit = u"剧照来源 · "_qs + *p.origin;
        d.creditUrl = *p.originURL;
    } else if (p.origin) {
        d.credit = u"地标来源 · "_qs + *p.origin;
        d.creditUrl = p.originURL.value_or(QUrl());
    }
    // A coordinate and its two map links need both numbers; one alone leaves the three fields
    // empty.
    if (p.latitude && p.longitude) {
        d.coordinate = DisplayText::coordinate(*p.latitude, *p.longitude);
        d.placeUrl = MapLinks::place(p.name, *p.latitude, *p.longitude, hosts.appleMaps).value_or(QUrl());
        d.destinationUrl = MapLinks::destination(*p.latitude, *p.longitude, hosts.appleMaps).value_or(QUrl());
    }
    return d;
}
