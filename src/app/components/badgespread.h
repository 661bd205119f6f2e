#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>

// Where numbered badges of `diameter` pixels are drawn so that none covers
// another: in order, each at its point when that is free, else at the first
// free place on rings around its point (above it first), joined to it by a
// short leader line. `points` and the result are in the same pixels. Where
// `within` is given, a badge whose point lies in it is placed in it too.
QList<QPointF> spreadBadges(const QList<QPointF> &points, double diameter, const QRectF &within = {});
