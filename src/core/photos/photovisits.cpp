#include "photos/photovisits.h"
#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

const QList<int> &PhotoVisits::radiusChoices()
{
    static const QList<int> choices{25, 50, 100, 200};
    return choices;
}

std::optional<QList<PhotoVisit>> PhotoVisits::decode(const QByteArray &json)
{
    const auto document = SettingsFormat::read(json);
    if (!document || document->size() != 1 || !document->value(u"photos").isArray())
        return std::nullopt;
    QList<PhotoVisit> visits;
    QSet<QString> paths;
    for (const QJsonValue &element : document->value(u"photos").toArray()) {
        const auto visit = PhotoVisit::fromJson(element);
        if (!visit || paths.contains(visit->path))
            return std::nullopt;
        paths.insert(visit->path);
        visits.append(*visit);
    }
    return visits;
}

QByteArray PhotoVisits::encode(const QList<PhotoVisit> &visits)
{
    QJsonArray photos;
    for (const PhotoVisit &visit : visits)
        photos.append(visit.toJson());
    return QJsonDocument(QJsonObject{{u"photos"_qs, photos}}).toJson(QJsonDocument::Compact);
}

PhotoVisits::PhotoVisits(KeyValueStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    const QJsonValue radius = m_store.value(QString(radiusKey));
    if (radius.isDouble() && radiusChoices().contains(radius.toDouble()))
        m_radius = int(radius.toDouble());

    const QJsonValue stored = m_store.value(QString(storageKey));
    if (stored.isUndefined())
        return;
    // A JSON string of the compact UTF-8 text, as the walking plans are kept.
    const auto visits = stored.isString() ? decode(stored.toString().toUtf8()) : std::nullopt;
    if (visits)
        m_visits = *visits;
    else
        m_unreadable = stored;
}

qsizetype PhotoVisits::indexOf(const QString &path) const
{
    for (qsizetype i = 0; i < m_visits.size(); ++i)
        if (m_visits[i].path == path)
            return i;
    return -1;
}

std::optional<PhotoVisit> PhotoVisits::visit(const QString &path) const
{
    const qsizetype i = indexOf(path);
    return i < 0 ? std::nullopt : std::optional(m_visits[i]);
}

QList<PhotoVisit> PhotoVisits::unmatched() const
{
    QList<PhotoVisit> photos;
    for (const PhotoVisit &visit : m_visits)
        if (!visit.landmark)
            photos.append(visit);
    return photos;
}

bool PhotoVisits::store(const QList<PhotoVisit> &visits)
{
    QList<PhotoVisit> next = m_visits;
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < next.size(); ++i)
        index.insert(next[i].path, i);
    for (const PhotoVisit &visit : visits) {
        if (!visit.isValid())
            continue;
        if (const auto it = index.constFind(visit.path); it != index.cend()) {
            next[*it] = visit;
        } else {
            index.insert(visit.path, next.size());
            next.append(visit);
        }
    }
    return next == m_visits || save(std::move(next));
}

bool PhotoVisits::assign(const QString &path, const std::optional<LandmarkKey> &landmark)
{
    const qsizetype i = indexOf(path);
    if (i < 0 || (landmark && (landmark->workID < 1 || landmark->pointID.isEmpty())))
        return false;
    QList<PhotoVisit> next = m_visits;
    next[i].landmark = landmark;
    next[i].byHand = true;
    return save(std::move(next));
}

bool PhotoVisits::remove(const QString &path)
{
    const qsizetype i = indexOf(path);
    if (i < 0)
        return false;
    QList<PhotoVisit> next = m_visits;
    next.removeAt(i);
    return save(std::move(next));
}

bool PhotoVisits::setMatchRadius(int meters)
{
    if (!radiusChoices().contains(meters))
        return false;
    if (meters == m_radius)
        return true;
    const bool saved = m_store.setValue(QString(radiusKey), meters);
    setSaveFailed(!saved);
    if (!saved)
        return false;
    m_radius = meters;
    emit matchRadiusChanged();
    return true;
}

bool PhotoVisits::save(QList<PhotoVisit> visits)
{
    // An unreadable value may be someone's photos in a form we cannot read:
    // keep it aside, once, before it is replaced.
    if (m_unreadable && m_store.setAside(QString(storageKey), *m_unreadable))
        m_unreadable.reset();
    const bool saved = !m_unreadable && m_store.setValue(QString(storageKey), QString::fromUtf8(encode(visits)));
    setSaveFailed(!saved);
    if (!saved)
        return false;
    m_visits = std::move(visits);
    emit changed();
    return true;
}

void PhotoVisits::setSaveFailed(bool failed)
{
    if (failed == m_saveFailed)
        return;
    m_saveFailed = failed;
    emit saveFailedChanged();
}
