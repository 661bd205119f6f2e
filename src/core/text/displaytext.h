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

// "34.88944, 135.80778": latitude and longitude with five decimals (about a
// metre), a full stop as decimal point in every locale.
QString coordinate(double latitude, double longitude);
}
