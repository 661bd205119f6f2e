#pragma once
#include <QString>
#include <QStringList>

namespace DisplayText {
// " · " joins optional parts of one line.
inline constexpr QStringView separator = u" · ";

// Joins the non-empty parts with the separator.
QString joinParts(const QStringList &parts);

// A name as one line: runs of white space (line breaks included) become one
// space, zero-width characters go, and the ends are trimmed.
QString oneLine(const QString &text);

// Shortest decimal form that reads back as the same double, with a decimal
// point when it is not in exponent form: 35.0, 139.5, -33.25, 0.0001, 1e-05.
QString real(double value);

// "850 米" under a kilometre (rounded after the test: 999.6 m reads "1000 米"),
// from there "4.2 公里", tenths rounded from whole hectometres, half up.
QString distance(double meters);
// "约 11 分钟", minutes rounded up; from an hour on "约 1 小时 10 分钟" ("约 2 小时").
QString duration(double seconds);

// "34.88944, 135.80778": latitude and longitude with five decimals (about a
// metre), a full stop as decimal point in every locale.
QString coordinate(double latitude, double longitude);
}
