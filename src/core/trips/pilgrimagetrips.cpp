#include "trips/pilgrimagetrips.h"
#include "platform/orderedby.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

qsizetype clampedPosition(qsizetype position, const TripDay &day)
{
    return std::clamp(position, qsizetype(0), day.stops.size() - 1);
}

} // namespace

std::optional<PilgrimageTrip> PilgrimageTrips::decodeStored(const QJsonValue &stored)
{
    // A JSON string of the compact UTF-8 text, as the walking plans are kept.
    return stored.isString() ? PilgrimageTrip::fromJson(stored.toString().toUtf8()) : std::nullopt;
}

QJsonValue PilgrimageTrips::encodeStored(const PilgrimageTrip &trip)
{
    return QString::fromUtf8(trip.toJson());
}

PilgrimageTrips::PilgrimageTrips(KeyValueStore &store, QObject *parent)
    : QObject(parent), m_stored(store, QString(storageKey), &decodeStored, &encodeStored)
{
    connect(&store, &KeyValueStore::changedElsewhere, this, &PilgrimageTrips::reload);
}

void PilgrimageTrips::reload()
{
    if (m_stored.reload())
        emit changed();
}

bool PilgrimageTrips::save(StoredDocument<PilgrimageTrip>::Change change)
{
    const bool saved = m_stored.apply(std::move(change));
    setSaveFailed(!saved);
    if (saved)
        emit changed();
    return saved;
}

bool PilgrimageTrips::editDay(const QString &dayID, std::function<void(TripDay &)> edit)
{
    if (!trip().day(dayID))
        return false;
    return save([dayID, edit = std::move(edit)](PilgrimageTrip &trip) {
        if (TripDay *day = trip.day(dayID))
            edit(*day);
    });
}

QString PilgrimageTrips::addDay(std::optional<QDate> date)
{
    // Drawn, not counted: two windows adding a day at once make two days.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const bool saved = save([id, date](PilgrimageTrip &trip) {
        if (trip.indexOf(id) < 0)
            trip.days.append({id, date, {}});
    });
    return saved ? id : QString();
}

std::optional<TripDayRemoval> PilgrimageTrips::removeDay(const QString &dayID)
{
    const qsizetype index = trip().indexOf(dayID);
    if (index < 0)
        return std::nullopt;
    TripDayRemoval removal{trip().days[index], index};
    const bool saved = save([dayID](PilgrimageTrip &trip) {
        if (const qsizetype at = trip.indexOf(dayID); at >= 0)
            trip.days.removeAt(at);
    });
    return saved ? std::optional(removal) : std::nullopt;
}

bool PilgrimageTrips::restoreDay(const TripDayRemoval &removal)
{
    if (removal.day.id.isEmpty() || trip().indexOf(removal.day.id) >= 0)
        return false;
    return save([removal](PilgrimageTrip &trip) {
        if (trip.indexOf(removal.day.id) < 0)
            trip.days.insert(std::min(removal.index, trip.days.size()), removal.day);
    });
}

bool PilgrimageTrips::setDate(const QString &dayID, std::optional<QDate> date)
{
    if (date && !date->isValid())
        return false;
    const TripDay *day = trip().day(dayID);
    if (!day || day->date == date)
        return day != nullptr;
    return editDay(dayID, [date](TripDay &day) { day.date = date; });
}

bool PilgrimageTrips::add(const QString &dayID, const QList<TripStop> &stops)
{
    const TripDay *day = trip().day(dayID);
    const bool anyNew = day && std::any_of(stops.cbegin(), stops.cend(), [day](const TripStop &stop) {
        return stop.isValid() && !day->contains(stop.key());
    });
    if (!anyNew)
        return false;
    return editDay(dayID, [stops](TripDay &day) {
        for (const TripStop &stop : stops)
            if (stop.isValid() && !day.contains(stop.key()))
                day.stops.append(stop);
    });
}

std::optional<TripRemoval> PilgrimageTrips::remove(const QString &dayID, const LandmarkKey &stop)
{
    const TripDay *day = trip().day(dayID);
    const qsizetype index = day ? day->indexOf(stop) : -1;
    if (index < 0)
        return std::nullopt;
    TripRemoval removal{dayID, day->stops[index], index, std::nullopt, std::nullopt};
    if (index > 0)
        removal.previous = day->stops[index - 1].key();
    if (index + 1 < day->stops.size())
        removal.next = day->stops[index + 1].key();
    const bool saved = editDay(dayID, [stop](TripDay &day) {
        if (const qsizetype at = day.indexOf(stop); at >= 0)
            day.stops.removeAt(at);
    });
    return saved ? std::optional(removal) : std::nullopt;
}

bool PilgrimageTrips::restore(const TripRemoval &removal)
{
    const TripDay *day = trip().day(removal.dayID);
    if (!day || !removal.stop.isValid() || day->contains(removal.stop.key()))
        return false;
    return editDay(removal.dayID, [removal](TripDay &day) {
        if (day.contains(removal.stop.key()))
            return;
        qsizetype at = std::min(removal.index, day.stops.size());
        if (const qsizetype previous = removal.previous ? day.indexOf(*removal.previous) : -1; previous >= 0)
            at = previous + 1;
        else if (const qsizetype next = removal.next ? day.indexOf(*removal.next) : -1; next >= 0)
            at = next;
        day.stops.insert(at, removal.stop);
    });
}

bool PilgrimageTrips::reorder(const QString &dayID, const LandmarkKey &stop, qsizetype position)
{
    const TripDay *day = trip().day(dayID);
    const qsizetype from = day ? day->indexOf(stop) : -1;
    if (from < 0 || clampedPosition(position, *day) == from)
        return false;
    return editDay(dayID, [stop, position](TripDay &day) {
        if (const qsizetype from = day.indexOf(stop); from >= 0)
            day.stops.move(from, clampedPosition(position, day));
    });
}

bool PilgrimageTrips::move(const QString &dayID, const LandmarkKey &stop, Movement movement)
{
    const TripDay *day = trip().day(dayID);
    const qsizetype from = day ? day->indexOf(stop) : -1;
    if (from < 0)
        return false;
    return reorder(dayID, stop, movement == Movement::Up ? from - 1 : from + 1);
}

bool PilgrimageTrips::moveToDay(const QString &fromDayID, const LandmarkKey &stop, const QString &toDayID)
{
    const TripDay *from = trip().day(fromDayID);
    const TripDay *to = trip().day(toDayID);
    if (!from || !to || fromDayID == toDayID || !from->contains(stop) || to->contains(stop))
        return false;
    return save([fromDayID, stop, toDayID](PilgrimageTrip &trip) {
        TripDay *from = trip.day(fromDayID);
        TripDay *to = trip.day(toDayID);
        const qsizetype at = from ? from->indexOf(stop) : -1;
        if (at < 0 || !to || to->contains(stop))
            return;
        to->stops.append(from->stops.takeAt(at));
    });
}

bool PilgrimageTrips::setOrder(const QString &dayID, const QList<LandmarkKey> &order)
{
    const TripDay *day = trip().day(dayID);
    if (!day || order.size() != day->stops.size()
        || QSet<LandmarkKey>(order.cbegin(), order.cend()).size() != order.size()
        || !std::all_of(order.cbegin(), order.cend(), [day](const LandmarkKey &key) { return day->contains(key); }))
        return false;
    QList<LandmarkKey> now;
    for (const TripStop &stop : day->stops)
        now.append(stop.key());
    if (now == order)
        return false;
    return editDay(dayID, [order](TripDay &day) {
        day.stops = orderedBy(day.stops, order, [](const TripStop &stop) { return stop.key(); });
    });
}

void PilgrimageTrips::setSaveFailed(bool failed)
{
    if (failed == m_saveFailed)
        return;
    m_saveFailed = failed;
    emit saveFailedChanged();
}
