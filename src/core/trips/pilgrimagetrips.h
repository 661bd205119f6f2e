#pragma once
#include "platform/storeddocument.h"
#include "trips/pilgrimagetrip.h"

#include <QObject>

// What a removal took out of a day, enough to put it back.
struct TripRemoval {
    QString dayID;
    TripStop stop;
    qsizetype index = 0;         // its place in the day
    std::optional<LandmarkKey> previous; // the stops around it then
    std::optional<LandmarkKey> next;
};

// What taking out a day took, enough to put it back.
struct TripDayRemoval {
    TripDay day;
    qsizetype index = 0;
};

// The user's trip by days, kept in the key-value store as one document
// written at every change. A change is applied to the trip as the file holds
// it, so another kelvo's changes are kept, and are read when it saves them.
// Days and stops are named by identity (a day's ID, a landmark's work and ID),
// never by position. A change that cannot be written does not take effect.
// GUI thread only.
class PilgrimageTrips : public QObject {
    Q_OBJECT
    // The last change could not be saved; cleared by the next change that is saved.
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
public:
    static constexpr QLatin1StringView storageKey{"kelvo.pilgrimage-trip"};

    enum class Movement { Up, Down };
    Q_ENUM(Movement)

    // Reads the stored trip; writes nothing.
    explicit PilgrimageTrips(KeyValueStore &store, QObject *parent = nullptr);

    const PilgrimageTrip &trip() const { return m_stored.document(); }
    const TripDay *day(const QString &dayID) const { return trip().day(dayID); }

    // A new day at the end; its ID, empty when it could not be saved.
    QString addDay(std::optional<QDate> date = std::nullopt);
    std::optional<TripDayRemoval> removeDay(const QString &dayID);
    // Back at its place, unless a day of its ID is there again.
    bool restoreDay(const TripDayRemoval &removal);
    bool setDate(const QString &dayID, std::optional<QDate> date);

    // Appends the stops the day does not hold yet; false when none was new,
    // the day is gone or the change was not saved.
    bool add(const QString &dayID, const QList<TripStop> &stops);
    std::optional<TripRemoval> remove(const QString &dayID, const LandmarkKey &stop);
    // After the stop that preceded it, else before the one that followed it,
    // else at its old index; nothing when the day holds it again.
    bool restore(const TripRemoval &removal);
    // To `position` (clamped to the day), the stops between shifting by one.
    bool reorder(const QString &dayID, const LandmarkKey &stop, qsizetype position);
    bool move(const QString &dayID, const LandmarkKey &stop, Movement movement);
    // To the end of another day; false when that day holds it already.
    bool moveToDay(const QString &fromDayID, const LandmarkKey &stop, const QString &toDayID);
    // The day's stops in this order, which must name each of them once.
    bool setOrder(const QString &dayID, const QList<LandmarkKey> &order);

    bool saveFailed() const { return m_saveFailed; }

signals:
    void changed();
    void saveFailedChanged();

private:
    static std::optional<PilgrimageTrip> decodeStored(const QJsonValue &stored);
    static QJsonValue encodeStored(const PilgrimageTrip &trip);
    bool save(StoredDocument<PilgrimageTrip>::Change change);
    // Applies `edit` to the day as stored, when it is there.
    bool editDay(const QString &dayID, std::function<void(TripDay &)> edit);
    void reload();
    void setSaveFailed(bool failed);

    StoredDocument<PilgrimageTrip> m_stored;
    bool m_saveFailed = false;
};
