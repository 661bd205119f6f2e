#pragma once
#include "plans/pilgrimagestop.h"
#include "plans/walkingestimate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A work's walking plan as the user takes it along: what is known of it now.
struct PlanOutline {
    QString title;                                            // the work's
    QList<PilgrimageStop> stops;                              // in plan order
    QList<std::optional<PilgrimageWalkEstimate>> legEstimates; // one per leg, where known
    QUrl workLink;                                            // the work's Anitabi map
};

namespace PlanExport {
// GPX 1.1: one waypoint per stop in plan order, a route through the stops in
// that order (from two stops on) and, when any leg's estimate carries its path,
// one track with a segment per such leg. Characters XML cannot hold are left
// out of the texts.
QByteArray gpx(const PlanOutline &plan, const QString &creator = QStringLiteral("kelvo"));
// Plain text to paste into a chat: the numbered stops with their coordinates,
// under each the estimate of the walk on where known, the total of those known,
// the work's link. Legs between stops at one coordinate count as walked.
QString text(const PlanOutline &plan);
}
