#include "catalog/destinationpreferences.h"
#include "platform/geo.h"
#include "platform/keyvaluestore.h"

bool DestinationPreferences::isSearchedCityId(const QString &id)
{
    if (!id.startsWith(QLatin1StringView("geo-")))
        return false;
    QStringView digits = QStringView(id).mid(4);
    if (digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    return ok && number >= 1;
}

std::optional<KelvoCity> DestinationPreferences::restore(const QList<KelvoCity> &cities) const
{
    const auto city = KelvoCity::fromJson(m_store.value(key));
    if (!city)
        return std::nullopt;
    for (const KelvoCity &c : cities)
        if (c.id == city->id)
            return c;
    if (!isSearchedCityId(city->id) || city->name.trimmed().isEmpty())
        return std::nullopt;
    if (!Geo::isValid(city->lat, city->lon))
        return std::nullopt;
    return city;
}

bool DestinationPreferences::save(const KelvoCity &city)
{
    return m_store.setValue(key, city.toJson());
}
