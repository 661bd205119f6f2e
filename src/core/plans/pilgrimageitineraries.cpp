#include "plans/pilgrimageitineraries.h"
#include "platform/keyvaluestore.h"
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

PilgrimageItineraries::PilgrimageItineraries(KeyValueStore &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    const QJsonValue stored = m_defaults.value(QString(storageKey));
    if (stored.isUndefined())
        return;
    // A JSON string of the compact UTF-8 text: the settings hold no bytes, and this keeps them exact.
    const auto plans = stored.isString() ? decode(stored.toString().toUtf8()) : std::nullopt;
    if (!plans) {
        m_unreadable = stored;
        return;
    }
    // A plan left empty reads as none and is gone from the next write.
    for (auto it = plans->cbegin(); it != plans->cend(); ++it)
        if (const auto kept = cleaned(*it); it.key() > 0 && !kept.isEmpty())
            m_plans.insert(it.key(), kept);
}

QList<PilgrimageStop> PilgrimageItineraries::stops(qint64 workID) const
{
    return m_plans.value(workID);
}

bool PilgrimageItineraries::contains(const QString &stopID, qint64 workID) const
{
    return indexOf(stops(workID), stopID) >= 0;
}

QList<PilgrimageLeg> PilgrimageItineraries::legs(qint64 workID) const
{
    const QList<PilgrimageStop> plan = stops(workID);
    QList<PilgrimageLeg> legs;
    for (qsizetype i = 1; i < plan.size(); ++i)
        legs.append({plan[i - 1], plan[i]});
    return legs;
}

void PilgrimageItineraries::add(const PilgrimageStop &stop, qint64 workID)
{
    if (workID < 1 || !stop.isValid())
        return;
    QList<PilgrimageStop> plan = stops(workID);
    if (indexOf(plan, stop.id) >= 0)
        return;
    plan.append(stop);
    save(plan, workID);
}

qsizetype PilgrimageItineraries::indexOf(const QList<PilgrimageStop> &stops, const QString &stopID)
{
    const auto found = std::find_if(stops.cbegin(), stops.cend(),
                                    [&](const PilgrimageStop &s) { return s.id == stopID; });
    return found == stops.cend() ? -1 : found - stops.cbegin();
}

std::optional<PilgrimageRemoval> PilgrimageItineraries::remove(const QString &stopID, qint64 workID)
{
    QList<PilgrimageStop> plan = stops(workID);
    const qsizetype index = indexOf(plan, stopID);
    if (index < 0)
        return std::nullopt;
    PilgrimageRemoval removal{workID, plan[index], index,
                              index > 0 ? plan[index - 1].id : QString(),
                              index + 1 < plan.size() ? plan[index + 1].id : QString()};
    plan.removeAt(index);
    if (!save(plan, workID))
        return std::nullopt;
    return removal;
}

bool PilgrimageItineraries::restore(const PilgrimageRemoval &removal)
{
    QList<PilgrimageStop> plan = stops(removal.workID);
    if (removal.workID < 1 || !removal.stop.isValid() || indexOf(plan, removal.stop.id) >= 0)
        return false;
    qsizetype at = std::min(removal.index, plan.size());
    if (const qsizetype previous = indexOf(plan, removal.previousStopID); previous >= 0)
        at = previous + 1;
    else if (const qsizetype next = indexOf(plan, removal.nextStopID); next >= 0)
        at = next;
    plan.insert(at, removal.stop);
    return save(plan, removal.workID);
}

void PilgrimageItineraries::move(const QString &stopID, qint64 workID, Movement movement)
{
    const qsizetype from = indexOf(stops(workID), stopID);
    if (from >= 0)
        reorder(stopID, workID, movement == Movement::Up ? from - 1 : from + 1);
}

void PilgrimageItineraries::reorder(const QString &stopID, qint64 workID, qsizetype position)
{
    QList<PilgrimageStop> plan = stops(workID);
    const qsizetype from = indexOf(plan, stopID);
    if (from < 0)
        return;
    const qsizetype to = std::clamp(position, qsizetype(0), plan.size() - 1);
    if (to == from)
        return;
    plan.move(from, to);
    save(plan, workID);
}

bool PilgrimageItineraries::save(const QList<PilgrimageStop> &stops, qint64 workID)
{
    QHash<qint64, QList<PilgrimageStop>> plans = m_plans;
    if (stops.isEmpty())
        plans.remove(workID);
    else
        plans.insert(workID, stops);
    // An unreadable value may be someone's plans in a form we cannot read:
    // keep it aside, once, before it is replaced.
    if (m_unreadable && m_defaults.setAside(QString(storageKey), *m_unreadable))
        m_unreadable.reset();
    const bool saved = !m_unreadable
                       && m_defaults.setValue(QString(storageKey), QString::fromUtf8(encode(plans)));
    setSaveFailed(!saved);
    if (!saved)
        return false;
    m_plans = std::move(plans);
    emit changed(workID);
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
