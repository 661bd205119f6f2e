#pragma once
#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <expected>
#include <optional>

class KeyValueStore;

// The days of a trip, departure and return included.
struct TripDates {
    QDate departure;
    QDate returnDate;

    static constexpr int maxDays = 60;

    int days() const { return int(departure.daysTo(returnDate)) + 1; }
    // Both dates valid, the return not before the departure, at most maxDays.
    bool isValid() const;
    // The trip has ended before `today`.
    bool isPast(const QDate &today) const { return returnDate < today; }
    // The months the trip touches, from the departure's on (1 to 12).
    QList<int> months() const;

    // {"departure": "2027-01-10", "return": "2027-01-14"}
    QJsonValue toJson() const;
    // Absent for a value of any other shape or dates that are not a trip.
    static std::optional<TripDates> fromJson(const QJsonValue &value);
    // The dates as typed (yyyy-MM-dd); else the line that tells what is wrong.
    static std::expected<TripDates, QString> fromText(const QString &departure, const QString &returnDate);

    friend bool operator==(const TripDates &, const TripDates &) = default;
};

// The trip dates of each destination, each under a key of its own in the
// key-value store. A change that cannot be written does not take effect.
class TripDatesStore {
public:
    explicit TripDatesStore(KeyValueStore &store) : m_store(store) {}

    // "packing.tripDates.v1:<city ID>"
    static QString key(const QString &cityId);

    std::optional<TripDates> dates(const QString &cityId) const;
    // False when it could not be saved; invalid dates are never saved.
    bool save(const QString &cityId, const TripDates &dates);
    bool clear(const QString &cityId);

private:
    KeyValueStore &m_store;
};
