#include "plans/pilgrimageitineraries.h"
#include "platform/keyvaluestore.h"
#include "platform/orderedby.h"
#include "platform/settingsformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

// "1424", "-5", "+7": a sign at most, then ASCII digits, within 64 bits.
std::optional<qint64> workID(const QString &name)
{
    QStringView digits(name);
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 id = name.toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// Valid stops only, the first of each ID.
QList<PilgrimageStop> cleaned(const QList<PilgrimageStop> &stops)
{
    QList<PilgrimageStop> kept;
    QSet<QString> ids;
    for (const PilgrimageStop &stop : stops) {
        if (!stop.isValid() || ids.contains(stop.id))
            continue;
        ids.insert(stop.id);
        kept.append(stop);
    }
    return kept;
}

} // namespace

std::optional<QHash<qint64, QList<PilgrimageStop>>> PilgrimageItineraries::decode(const QByteArray &json)
{
    // The settings reader: one object, nesting and size bounded before parsing.
    const auto document = SettingsFormat::read(json);
    if (!document)
        return std::nullopt;
    QHash<qint64, QList<PilgrimageStop>> plans;
    for (auto it = document->begin(); it != document->end(); ++it) {
        const auto id = workID(it.key());
        // "5" and "+5" name one work: which one to keep is not ours to guess.
        if (!id || plans.contains(*id) || !it->isArray())
            return std::nullopt;
        QList<PilgrimageStop> &stops = plans[*id];
        for (const QJsonValue &element : it->toArray()) {
            const auto stop = PilgrimageStop::fromJson(element);
            if (!stop)
                return std::nullopt;
            stops.append(*stop);
        }
    }
    return plans;
}

QByteArray PilgrimageItineraries::encode(const QHash<qint64, QList<PilgrimageStop>> &plans)
{
    QJsonObject document;
    for (auto it = plans.cbegin(); it != plans.cend(); ++it) {
        QJsonArray stops;
        for (const PilgrimageStop &stop : *it)
            stops.append(stop.toJson());
        document.insert(QString::number(it.key()), stops);
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

std::optional<PilgrimageItineraries::Plans> PilgrimageItineraries::decodeStored(const QJsonValue &stored)
{
    // A JSON string of the compact UTF-8 text: the settings hold no bytes, and this keeps them exact.
    const auto plans = stored.isString() ? decode(stored.toString().toUtf8()) : std::nullopt;
    if (!plans)
        return std::nullopt;
    // A plan left empty reads as none and is gone from the next write.
    Plans kept;
    for (auto it = plans->cbegin(); it != plans->cend(); ++it)
        if (auto stops = cleaned(*it); it.key() > 0 && !stops.isEmpty())
            kept.insert(it.key(), std::move(stops));
    return kept;
}

QJsonValue PilgrimageItineraries::encodeStored(const Plans &plans)
{
    Plans kept = plans;
    kept.removeIf([](const auto &plan) { return plan.value().isEmpty(); });
    return QString::fromUtf8(encode(kept));
}

PilgrimageItineraries::PilgrimageItineraries(KeyValueStore &defaults, QObject *parent)
    : QObject(parent), m_stored(defaults, QString(storageKey), &decodeStored, &encodeStored)
{
    connect(&defaults, &KeyValueStore::changedElsewhere, this, [this] {
        const Plans before = m_stored.document();
        if (m_stored.reload())
            tellChanges(before);
    });
}

void PilgrimageItineraries::tellChanges(const Plans &before, qint64 changedWork)
{
    const Plans &plans = m_stored.document();
    QSet<qint64> works(plans.keyBegin(), plans.keyEnd());
    for (auto it = before.keyBegin(); it != before.keyEnd(); ++it)
        works.insert(*it);
    for (qint64 work : std::as_const(works))
        if (work == changedWork || plans.value(work) != before.value(work))
            emit changed(work);
}

QList<PilgrimageStop> PilgrimageItineraries::stops(qint64 workID) const
{
    return m_stored.document().value(workID);
}

bool PilgrimageItineraries::contains(const QString &stopID, qint64 workID) const
{
    return indexOf(stops(workID), stopID) >= 0;
}

QList<PilgrimageLeg> PilgrimageItineraries::legs(qint64 workID) const
{
    return legsOf(stops(workID));
}

void PilgrimageItineraries::add(const PilgrimageStop &stop, qint64 workID)
{
    if (workID < 1 || !stop.isValid() || contains(stop.id, workID))
        return;
    save(workID, [stop](QList<PilgrimageStop> &plan) {
        if (indexOf(plan, stop.id) < 0)
            plan.append(stop);
    });
}

qsizetype PilgrimageItineraries::indexOf(const QList<PilgrimageStop> &stops, const QString &stopID)
{
    const auto found = std::find_if(stops.cbegin(), stops.cend(),
                                    [&](const PilgrimageStop &s) { return s.id == stopID; });
    return found == stops.cend() ? -1 : found - stops.cbegin();
}

std::optional<PilgrimageRemoval> PilgrimageItineraries::remove(const QString &stopID, qint64 workID)
{
    const QList<PilgrimageStop> plan = stops(workID);
    const qsizetype index = indexOf(plan, stopID);
    if (index < 0)
        return std::nullopt;
    PilgrimageRemoval removal{workID, plan[index], index,
                              index > 0 ? plan[index - 1].id : QString(),
                              index + 1 < plan.size() ? plan[index + 1].id : QString()};
    const bool saved = save(workID, [stopID](QList<PilgrimageStop> &plan) {
        if (const qsizetype at = indexOf(plan, stopID); at >= 0)
            plan.removeAt(at);
    });
    if (!saved)
        return std::nullopt;
    return removal;
}

bool PilgrimageItineraries::restore(const PilgrimageRemoval &removal)
{
    if (removal.workID < 1 || !removal.stop.isValid() || contains(removal.stop.id, removal.workID))
        return false;
    return save(removal.workID, [removal](QList<PilgrimageStop> &plan) {
        if (indexOf(plan, removal.stop.id) >= 0)
            return;
        qsizetype at = std::min(removal.index, plan.size());
        if (const qsizetype previous = indexOf(plan, removal.previousStopID); previous >= 0)
            at = previous + 1;
        else if (const qsizetype next = indexOf(plan, removal.nextStopID); next >= 0)
            at = next;
        plan.insert(at, removal.stop);
    });
}

void PilgrimageItineraries::move(const QString &stopID, qint64 workID, Movement movement)
{
    const qsizetype from = indexOf(stops(workID), stopID);
    if (from >= 0)
        reorder(stopID, workID, movement == Movement::Up ? from - 1 : from + 1);
}

void PilgrimageItineraries::reorder(const QString &stopID, qint64 workID, qsizetype position)
{
    const QList<PilgrimageStop> plan = stops(workID);
    const qsizetype from = indexOf(plan, stopID);
    if (from < 0 || std::clamp(position, qsizetype(0), plan.size() - 1) == from)
        return;
    save(workID, [stopID, position](QList<PilgrimageStop> &plan) {
        if (const qsizetype from = indexOf(plan, stopID); from >= 0)
            plan.move(from, std::clamp(position, qsizetype(0), plan.size() - 1));
    });
}

bool PilgrimageItineraries::setOrder(qint64 workID, const QStringList &stopIDs)
{
    const QList<PilgrimageStop> plan = stops(workID);
    if (stopIDs.size() != plan.size() || QSet<QString>(stopIDs.cbegin(), stopIDs.cend()).size() != plan.size())
        return false;
    QList<PilgrimageStop> ordered;
    for (const QString &id : stopIDs) {
        const qsizetype at = indexOf(plan, id);
        if (at < 0)
            return false;
        ordered.append(plan[at]);
    }
    if (ordered == plan)
        return false;
    return save(workID, [stopIDs](QList<PilgrimageStop> &plan) {
        plan = orderedBy(plan, stopIDs, [](const PilgrimageStop &stop) { return stop.id; });
    });
}

bool PilgrimageItineraries::save(qint64 workID, std::function<void(QList<PilgrimageStop> &)> edit)
{
    const Plans before = m_stored.document();
    const bool saved = m_stored.apply([workID, edit = std::move(edit)](Plans &plans) {
        QList<PilgrimageStop> plan = plans.value(workID);
        edit(plan);
        if (plan.isEmpty())
            plans.remove(workID);
        else
            plans.insert(workID, std::move(plan));
    });
    setSaveFailed(!saved);
    if (!saved)
        return false;
    tellChanges(before, workID);
    return true;
}

void PilgrimageItineraries::dismissSaveFailure()
{
    setSaveFailed(false);
}

void PilgrimageItineraries::setSaveFailed(bool failed)
{
    if (failed == m_saveFailed)
        return;
    m_saveFailed = failed;
    emit saveFailedChanged();
}
