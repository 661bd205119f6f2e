#pragma once
#include <QString>

namespace CountryName {
// The Simplified Chinese name of a region by its ISO 3166 code ("FR" → 法国);
// the code itself when ICU has no name for it.
QString of(const QString &code);
}
