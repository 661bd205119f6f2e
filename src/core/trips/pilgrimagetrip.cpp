#include "trips/pilgrimagetrip.h"
#include "platform/settingsformat.h"
#include "platform/strictjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const QString dateFormat = u"yyyy-MM-dd"_qs;

} // namespace

QJsonObject TripStop::toJson() const
{
    QJsonObject object = landmark.toJson();
    object.insert(u"work"_qs, double(workID));
    object.insert(u"title"_qs, workTitle);
    return object;
}

std::optional<TripStop> TripStop::fromJson(const QJsonValue &value)
{
    const auto landmark = PilgrimageStop::fromJson(value);
    if (!landmark)
        return std::nullopt;
    const QJsonObject o = value.toObject();
    StrictJson json;
    TripStop stop{json.integer(o, QLatin1StringView("work")), *landmark, json.text(o, QLatin1StringView("title"))};
    if (!json.ok)
        return std::nullopt;
    return stop;
}

qsizetype TripDay::indexOf(const LandmarkKey &key) const
{
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (stops[i].key() == key)
            return i;
    return -1;
}

QList<PilgrimageStop> TripDay::walk() const
{
    QList<PilgrimageStop> walk;
    walk.reserve(stops.size());
    for (const TripStop &stop : stops)
        walk.append(stop.landmark);
    return walk;
}

qsizetype PilgrimageTrip::indexOf(const QString &dayID) const
{
    for (qsizetype i = 0; i < days.size(); ++i)
        if (days[i].id == dayID)
            return i;
    return -1;
}

const TripDay *PilgrimageTrip::day(const QString &dayID) const
{
    const qsizetype i = indexOf(dayID);
    return i < 0 ? nullptr : &days[i];
}

TripDay *PilgrimageTrip::day(const QString &dayID)
{
    const qsizetype i = indexOf(dayID);
    return i < 0 ? nullptr : &days[i];
}

std::optional<PilgrimageTrip> PilgrimageTrip::fromJson(const QByteArray &json)
{
    // The settings reader: one object, nesting and size bounded before parsing.
    const auto document = SettingsFormat::read(json);
    if (!document || !document->value(u"days").isArray())
        return std::nullopt;
    PilgrimageTrip trip;
    QSet<QString> dayIDs;
    for (const QJsonValue &element : document->value(u"days").toArray()) {
        const QJsonObject o = element.toObject();
        const QJsonValue id = o.value(u"id");
        const QJsonValue stops = o.value(u"stops");
        const QJsonValue date = o.value(u"date");
        if (!element.isObject() || !id.isString() || id.toString().isEmpty() || dayIDs.contains(id.toString())
            || !stops.isArray() || !(date.isUndefined() || date.isString()))
            return std::nullopt;
        dayIDs.insert(id.toString());
        TripDay day{id.toString(), std::nullopt, {}};
        if (const QDate read = QDate::fromString(date.toString(), dateFormat); read.isValid())
            day.date = read;
        for (const QJsonValue &value : stops.toArray()) {
            const auto stop = TripStop::fromJson(value);
            if (!stop)
                return std::nullopt;
            if (stop->isValid() && !day.contains(stop->key()))
                day.stops.append(*stop);
        }
        trip.days.append(std::move(day));
    }
    return trip;
}

QByteArray PilgrimageTrip::toJson() const
{
    QJsonArray list;
    for (const TripDay &day : days) {
        QJsonArray stops;
        for (const TripStop &stop : day.stops)
            stops.append(stop.toJson());
        QJsonObject object{{u"id"_qs, day.id}, {u"stops"_qs, stops}};
        if (day.date)
            object.insert(u"date"_qs, day.date->toString(dateFormat));
        list.append(object);
    }
    return QJsonDocument(QJsonObject{{u"days"_qs, list}}).toJson(QJsonDocument::Compact);
}
