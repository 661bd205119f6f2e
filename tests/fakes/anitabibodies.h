#pragma once
#include "fakeweb.h"

// Bodies in the formats of the Anitabi public API, for FakeWeb.
namespace AnitabiBodies {

QString litePath(qint64 id);   // /bangumi/<id>/lite
QString detailPath(qint64 id); // /bangumi/<id>/points/detail

// A landmark object as the API writes it, numbered n within work `id`; the
// landmarks of a work lie about 280 m apart, zigzagging north.
QByteArray point(qint64 id, int n);
// The same landmark at a given coordinate.
QByteArray point(qint64 id, int n, double latitude, double longitude);
// A summary with `litePoints` of its landmarks (numbered from 1) and the
// total `pointsLength`.
QByteArray lite(qint64 id, int litePoints, qint64 pointsLength);
// A landmark list with landmarks 1..count.
QByteArray detail(qint64 id, int count);

// Scripts both endpoints of a work.
void serve(FakeWeb &web, qint64 id, const FakeWeb::Reply &lite, const FakeWeb::Reply &detail);

} // namespace AnitabiBodies
