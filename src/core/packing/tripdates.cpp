/*
 * Parses, checks and stores trip dates. Typed text and stored JSON both pass through dateOf() and
 * the same limits, but only fromText() tells which rule was broken. The store checks on both
 * sides: save() refuses an invalid trip, and dates() reads an unusable stored value as absent.
 */
#include "packing/tripdates.h"
#include "platform/keyvaluestore.h"

#include <QJsonObject>

namespace {

// Only the typed form: yyyy-MM-dd, a real day.
QDate dateOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 10)
        return {};
    return QDate::fromString(t, u"yyyy-MM-dd"_qs);
}

} // namespace

bool TripDates::isValid() const
{
    // The order matters: days() is counted only once both dates are valid. Both ends count, so 1
    // January to 1 March 2027 is 59 + 1 = 60 days and just passes.
    return departure.isValid() && returnDate.isValid() && returnDate >= departure && days() <= maxDays;
}

QList<int> TripDates::months() const
{
    QList<int> out;
    if (!isValid())
        return out;
    // Steps from the first of the month so that no month is skipped: for 31 January to 1 February,
    // stepping from the 31st would land on 28 February, past the return.
    for (QDate d(departure.year(), departure.month(), 1); d <= returnDate; d = d.addMonths(1))
        out.append(d.month());
    return out;
}

QJsonValue TripDates::toJson() const
{
    return QJsonObject{{u"departure"_qs, departure.toString(Qt::ISODate)},
                       {u"return"_qs, returnDate.toString(Qt::ISODate)}};
}

std::optional<TripDates> TripDates::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const TripDates dates{dateOf(o.value(u"departure").toString()), dateOf(o.value(u"return").toString())};
    if (!dates.isValid())
        return std::nullopt;
    return dates;
}

std::expected<TripDates, QString> TripDates::fromText(const QString &departure, const QString &returnDate)
{
    const TripDates dates{dateOf(departure), dateOf(returnDate)};
    if (!dates.departure.isValid())
        return std::unexpected(u"出发日期请按 2027-01-05 的格式填写"_qs);
    if (!dates.returnDate.isValid())
        return std::unexpected(u"返回日期请按 2027-01-05 的格式填写"_qs);
    if (dates.returnDate < dates.departure)
        return std::unexpected(u"返回日期不能早于出发日期"_qs);
    if (dates.days() > maxDays)
        return std::unexpected(u"行程最长 60 天"_qs);
    return dates;
}

QString TripDatesStore::key(const QString &cityId)
{
    return u"packing.tripDates.v1:"_qs + cityId;
}

std::optional<TripDates> TripDatesStore::dates(const QString &cityId) const
{
    return TripDates::fromJson(m_store.value(key(cityId)));
}

bool TripDatesStore::save(const QString &cityId, const TripDates &dates)
{
    return dates.isValid() && m_store.setValue(key(cityId), dates.toJson());
}

bool TripDatesStore::clear(const QString &cityId)
{
    // Nothing stored counts as cleared, without a write.
    if (m_store.value(key(cityId)).isUndefined())
        return true;
    return m_store.remove(key(cityId));
}
