#pragma once
#include <QList>
#include <QPointF>

// Where numbered badges of `diameter` pixels are drawn so that none covers
// another: in order, each at its point when that is free, else at the first
// free place on rings around its point (above it first), joined to it by a
// short leader line. `points` and the result are in the same pixels.
QList<QPointF> spreadBadges(const QList<QPointF> &points, double diameter);
