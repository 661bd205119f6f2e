#pragma once
#include "anime/landmarkkey.h"
#include "plans/pilgrimagestop.h"

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One landmark in a day of the trip, as it was when added: the stop it makes
// and the title of its work then.
struct TripStop {
    qint64 workID = 0;
    PilgrimageStop landmark;
    QString workTitle;

    LandmarkKey key() const { return {workID, landmark.id}; }
    // A work ID above 0 and a valid stop; the title may be empty.
    bool isValid() const { return workID > 0 && landmark.isValid(); }

    // {"work","id","name","latitude","longitude","title"}; reading needs all
    // with their kinds and ignores other members.
    QJsonObject toJson() const;
    static std::optional<TripStop> fromJson(const QJsonValue &value);

    friend bool operator==(const TripStop &, const TripStop &) = default;
};

// One day of the trip: an ordered walk of stops from any works.
struct TripDay {
    QString id; // stays with the day whatever moves around it
    std::optional<QDate> date;
    QList<TripStop> stops;

    qsizetype indexOf(const LandmarkKey &key) const;
    bool contains(const LandmarkKey &key) const { return indexOf(key) >= 0; }
    QList<PilgrimageStop> walk() const;

    friend bool operator==(const TripDay &, const TripDay &) = default;
};

// The trip: its days in order.
//
// Always: day IDs not empty and each once; in every day, valid stops and no
// landmark twice (the same landmark may be in two days).
struct PilgrimageTrip {
    QList<TripDay> days;

    qsizetype indexOf(const QString &dayID) const;
    const TripDay *day(const QString &dayID) const;
    TripDay *day(const QString &dayID);

    // The stored document: {"days": [{"id", "date"?: "yyyy-MM-dd", "stops": [stop, ...]}, ...]}.
    // Absent when it is not that shape or names a day twice; stops that are
    // not valid, or repeat a landmark of their day, are left out, and so is a
    // date that is no day of the calendar.
    static std::optional<PilgrimageTrip> fromJson(const QByteArray &json);
    QByteArray toJson() const;

    friend bool operator==(const PilgrimageTrip &, const PilgrimageTrip &) = default;
};
