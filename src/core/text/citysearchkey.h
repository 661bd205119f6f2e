#pragma once
#include <QString>

// The cache key of a trimmed city query: case and width folded, diacritics
// kept, so "ＴＯＫＹＯ" and "tokyo" share a key and "Pâris" and "Paris" do not.
namespace CitySearchKey {
QString of(const QString &trimmedQuery);
}
