/*
 * Joins a plan with what is known of its work into one document, and derives from it the lines and
 * paths that an export shows. of() fills in the stops once; the other methods only read them. Leg
 * i runs from stop i to stop i + 1, so n stops have n - 1 legs. The estimates go by the same index
 * but may be missing, and straight distances and lines then take their place.
 */
#include "export/plandocument.h"
#include "photos/comparisonimage.h"
#include "text/displaytext.h"

namespace {

double straightMeters(const PilgrimageStop &from, const PilgrimageStop &to)
{
    return Geo::distanceMeters(from.latitude, from.longitude, to.latitude, to.longitude);
}

} // namespace

PlanDocument PlanDocument::of(qint64 workId, const PlanOutline &plan, const std::optional<AnitabiWork> &work,
                              QDate made)
{
    PlanDocument document;
    document.workId = workId;
    // The plan's own title goes first; the work's is used when that is empty.
    document.title = plan.title.isEmpty() && work ? work->title : plan.title;
    document.made = made;
    document.legEstimates = plan.legEstimates;
    document.workLink = plan.workLink;
    // The pointers lead into `work`, which outlives this table, so no point is copied.
    QHash<QString, const AnitabiPoint *> points;
    if (work) {
        document.originalTitle = work->originalTitle;
        document.region = work->city;
        for (const AnitabiPoint &point : work->points)
            points.insert(point.id, &point);
    }
    // Every stop gets an entry in the plan's order; one with no matching point keeps its extra
    // fields empty.
    for (const PilgrimageStop &stop : plan.stops) {
        PlanDocumentStop entry{stop, {}, {}, {}};
        if (const AnitabiPoint *point = points.value(stop.id)) {
            // The stop keeps the (Chinese) name it was added with.
            if (point->originalName && *point->originalName != stop.name)
                entry.originalName = point->originalName;
            entry.sceneLabel = point->sceneLabel();
            if (point->imageURL)
                entry.still = ComparisonImage::largerStill(*point->imageURL);
        }
        document.stops.append(entry);
    }
    return document;
}

QString PlanDocument::walkLine() const
{
    if (stops.size() < 2)
        return {};
    // `straight` covers every leg, while `meters` and `seconds` cover those with an estimate.
    double meters = 0, seconds = 0, straight = 0;
    bool everyLeg = true;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const PilgrimageStop &from = stops[i].stop, &to = stops[i + 1].stop;
        straight += straightMeters(from, to);
        // There is nothing to walk between equal places, so a missing estimate here does not spoil
        // the total.
        if (PilgrimageLeg{from, to}.samePlace())
            continue;
        // The list may be shorter than the legs, so the index is checked before it is used.
        const auto &estimate = i < legEstimates.size() ? legEstimates[i] : std::nullopt;
        if (!estimate) {
            everyLeg = false;
            continue;
        }
        meters += estimate->meters;
        seconds += estimate->seconds;
    }
    // A single missing estimate turns the whole total into straight distance: with 500 m known for
    // one leg and nothing for the next, both are measured straight and no time is given, so the
    // two kinds of distance are never mixed.
    if (!everyLeg)
        return u"全程约 "_qs + DisplayText::distance(straight) + u"（直线距离）"_qs;
    return DisplayText::joinParts({u"全程约 "_qs + DisplayText::distance(meters), DisplayText::duration(seconds)});
}

QString PlanDocument::legLine(qsizetype index) const
{
    // The last stop has no leg after it, so its index gives an empty line.
    if (index < 0 || index + 1 >= stops.size())
        return {};
    const PilgrimageStop &from = stops[index].stop, &to = stops[index + 1].stop;
    // Tested before the estimate, so equal places get this line even if an estimate exists.
    if (PilgrimageLeg{from, to}.samePlace())
        return u"与下一站坐标相同"_qs;
    const auto &estimate = index < legEstimates.size() ? legEstimates[index] : std::nullopt;
    if (!estimate)
        return u"直线 "_qs + DisplayText::distance(straightMeters(from, to));
    return DisplayText::joinParts({u"步行 "_qs + DisplayText::distance(estimate->meters),
                                   DisplayText::duration(estimate->seconds)});
}

QList<Geo::Coordinate> PlanDocument::legPath(qsizetype index) const
{
    if (index < 0 || index + 1 >= stops.size())
        return {};
    const auto &estimate = index < legEstimates.size() ? legEstimates[index] : std::nullopt;
    // A path of fewer than two points draws no line, so the straight leg replaces it.
    if (estimate && estimate->path.size() >= 2)
        return estimate->path;
    const PilgrimageStop &from = stops[index].stop, &to = stops[index + 1].stop;
    return {{from.latitude, from.longitude}, {to.latitude, to.longitude}};
}

QList<Geo::Coordinate> PlanDocument::everyPlace() const
{
    // The stops go in first, so a plan of one stop still yields its place. The legs add the points
    // of their paths, and places that come up in both stay in twice.
    QList<Geo::Coordinate> places;
    for (const PlanDocumentStop &stop : stops)
        places.append({stop.stop.latitude, stop.stop.longitude});
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        places.append(legPath(i));
    return places;
}
