#pragma once
#include "catalog/kelvocatalog.h"
#include "catalog/kelvocity.h"
#include "packing/climate.h"
#include "packing/kelvopacking.h"

#include <optional>

// A city's monthly climate and where it comes from.
struct ClimateYear {
    ClimateMonths months; // may be empty
    QString source;
    std::optional<QUrl> sourceUrl;
    friend bool operator==(const ClimateYear &, const ClimateYear &) = default;
};

// The rules that turn a month's climate into packing advice. They read only
// their arguments and the immutable catalog, so any thread may call them.
namespace PackingAdvice {
// The label of advice without any known climate.
QString genericSource();
// The label of advice from the archive's climate.
QString archiveSource();

// Advice from packaged data only.
KelvoPacking localPacking(const KelvoCity &city, int month,
                          const KelvoCatalog &catalog = KelvoCatalog::shared());
// The packaged months of the city, under its season's source; none under
// the generic label.
ClimateYear localYear(const KelvoCity &city, const KelvoCatalog &catalog = KelvoCatalog::shared());
// The advice of the year's month when it has that month, else localPacking().
KelvoPacking forMonth(const ClimateYear &year, const KelvoCity &city, int month,
                      const KelvoCatalog &catalog = KelvoCatalog::shared());
// The band's advice for a sample, or the generic advice without one.
KelvoPacking pack(const std::optional<KelvoCatalog::Sample> &sample, const QString &source,
                  const std::optional<QUrl> &url, const KelvoCatalog &catalog = KelvoCatalog::shared());
// The band key for a sample's mean of low and high.
QString bandKey(const KelvoCatalog::Sample &sample);
// Months below 1 count as 1, above 12 as 12.
int clampMonth(int month);
}
