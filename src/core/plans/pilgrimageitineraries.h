#pragma once
#include "plans/pilgrimagestop.h"
#include "platform/storeddocument.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class KeyValueStore;

// What a removal took out of a plan, enough to put it back.
struct PilgrimageRemoval {
    qint64 workID = 0;
    PilgrimageStop stop;
    qsizetype index = 0;     // its place in the plan
    QString previousStopID;  // the stops around it then; empty at an end
    QString nextStopID;
};

// The user's walking plans, one ordered list of stops per work, kept in the
// key-value store as one document written at every change. One object per
// process, so every window sees a change at once; a change is applied to the
// plans as the file holds them, so another kelvo's changes are kept, and are
// read when it saves them. A change that cannot be written does not take
// effect. GUI thread only.
//
// Always: work IDs above 0, every stop valid, no stop ID twice in one plan.
class PilgrimageItineraries : public QObject {
    Q_OBJECT
    // The last change could not be saved (KeyValueStore::writeFailedMessage());
    // cleared by the next change that is saved, or by dismissSaveFailure().
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
public:
    // A stored value that cannot be read is set aside (KeyValueStore::setAside)
    // before the first change replaces it.
    static constexpr QLatin1StringView storageKey{"kelvo.pilgrimage-itineraries"};

    enum class Movement { Up, Down };
    Q_ENUM(Movement)

    // Reads the stored plans; writes nothing.
    explicit PilgrimageItineraries(KeyValueStore &defaults, QObject *parent = nullptr);

    QList<PilgrimageStop> stops(qint64 workID) const;
    bool contains(const QString &stopID, qint64 workID) const;
    // Between consecutive stops, in plan order.
    QList<PilgrimageLeg> legs(qint64 workID) const;

    // Appends a valid stop whose ID the plan does not hold yet.
    void add(const PilgrimageStop &stop, qint64 workID);
    // What was removed, when the stop was there and the change was saved.
    std::optional<PilgrimageRemoval> remove(const QString &stopID, qint64 workID);
    // Puts a removed stop back at its place: after the stop that preceded it,
    // else before the one that followed it, else at its old index. Nothing
    // happens when the plan holds the stop again; true when put back and saved.
    bool restore(const PilgrimageRemoval &removal);
    // One place toward the start (Up) or the end (Down); nothing past either end.
    void move(const QString &stopID, qint64 workID, Movement movement);
    // To `position` (clamped to the plan), the stops between shifting by one:
    // one change however far it goes.
    void reorder(const QString &stopID, qint64 workID, qsizetype position);
    // The plan's stops in the order of `stopIDs`, which must name each of them
    // once: one change. True when the order changed and was saved.
    bool setOrder(qint64 workID, const QStringList &stopIDs);

    bool saveFailed() const { return m_saveFailed; }
    void dismissSaveFailure();

    // The stored document: compact JSON of {"<workID>": [stop, ...]}; absent
    // when the bytes are not that shape. Plans keep their stops as stored.
    static std::optional<QHash<qint64, QList<PilgrimageStop>>> decode(const QByteArray &json);
    static QByteArray encode(const QHash<qint64, QList<PilgrimageStop>> &plans);

signals:
    void changed(qint64 workID);
    void saveFailedChanged();

private:
    using Plans = QHash<qint64, QList<PilgrimageStop>>;
    static std::optional<Plans> decodeStored(const QJsonValue &stored);
    static QJsonValue encodeStored(const Plans &plans);
    // Applies `edit` to the work's plan as stored; takes effect only when written.
    bool save(qint64 workID, std::function<void(QList<PilgrimageStop> &)> edit);
    // Tells of each plan that differs from `before`, and of `changedWork`.
    void tellChanges(const Plans &before, qint64 changedWork = 0);
    void setSaveFailed(bool failed);
    static qsizetype indexOf(const QList<PilgrimageStop> &stops, const QString &stopID);

    StoredDocument<Plans> m_stored;
    bool m_saveFailed = false;
};
