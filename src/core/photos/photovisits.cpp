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

std::optional<QList<PhotoVisit>> PhotoVisits::decodeStored(const QJsonValue &stored)
{
    // A JSON string of the compact UTF-8 text, as the walking plans are kept.
    return stored.isString() ? decode(stored.toString().toUtf8()) : std::nullopt;
}

QJsonValue PhotoVisits::encodeStored(const QList<PhotoVisit> &visits)
{
    return QString::fromUtf8(encode(visits));
}

PhotoVisits::PhotoVisits(KeyValueStore &store, QObject *parent)
    : QObject(parent), m_stored(store, QString(storageKey), &decodeStored, &encodeStored)
{
    const QJsonValue radius = store.value(QString(radiusKey));
    if (radius.isDouble() && radiusChoices().contains(radius.toDouble()))
        m_radius = int(radius.toDouble());
    connect(&store, &KeyValueStore::changedElsewhere, this, &PhotoVisits::reload);
}

void PhotoVisits::reload()
{
    const QJsonValue radius = m_stored.store().value(QString(radiusKey));
    if (radius.isDouble() && radiusChoices().contains(radius.toDouble()) && int(radius.toDouble()) != m_radius) {
        m_radius = int(radius.toDouble());
        emit matchRadiusChanged();
    }
    if (m_stored.reload())
        emit changed();
}

qsizetype PhotoVisits::indexOf(const QList<PhotoVisit> &visits, const QString &path)
{
    for (qsizetype i = 0; i < visits.size(); ++i)
        if (visits[i].path == path)
            return i;
    return -1;
}

std::optional<PhotoVisit> PhotoVisits::visit(const QString &path) const
{
    const qsizetype i = indexOf(visits(), path);
    return i < 0 ? std::nullopt : std::optional(visits()[i]);
}

QList<PhotoVisit> PhotoVisits::unmatched() const
{
    QList<PhotoVisit> photos;
    for (const PhotoVisit &visit : visits())
        if (!visit.landmark)
            photos.append(visit);
    return photos;
}

bool PhotoVisits::store(const QList<PhotoVisit> &visits)
{
    QList<PhotoVisit> valid;
    bool changes = false;
    for (const PhotoVisit &visit : visits) {
        if (!visit.isValid())
            continue;
        valid.append(visit);
        changes = changes || this->visit(visit.path) != visit;
    }
    if (!changes)
        return true;
    return save([valid](QList<PhotoVisit> &stored) {
        QHash<QString, qsizetype> index;
        for (qsizetype i = 0; i < stored.size(); ++i)
            index.insert(stored[i].path, i);
        for (const PhotoVisit &visit : valid) {
            if (const auto it = index.constFind(visit.path); it != index.cend()) {
                stored[*it] = visit;
            } else {
                index.insert(visit.path, stored.size());
                stored.append(visit);
            }
        }
    });
}

bool PhotoVisits::assign(const QString &path, const std::optional<LandmarkKey> &landmark)
{
    if (indexOf(visits(), path) < 0 || (landmark && (landmark->workID < 1 || landmark->pointID.isEmpty())))
        return false;
    return save([path, landmark](QList<PhotoVisit> &stored) {
        if (const qsizetype i = indexOf(stored, path); i >= 0) {
            stored[i].landmark = landmark;
            stored[i].byHand = true;
        }
    });
}

bool PhotoVisits::remove(const QString &path)
{
    if (indexOf(visits(), path) < 0)
        return false;
    return save([path](QList<PhotoVisit> &stored) {
        if (const qsizetype i = indexOf(stored, path); i >= 0)
            stored.removeAt(i);
    });
}

bool PhotoVisits::setMatchRadius(int meters)
{
    if (!radiusChoices().contains(meters))
        return false;
    if (meters == m_radius)
        return true;
    const bool saved = m_stored.store().setValue(QString(radiusKey), meters);
    setSaveFailed(!saved);
    if (!saved)
        return false;
    m_radius = meters;
    emit matchRadiusChanged();
    return true;
}

bool PhotoVisits::save(StoredDocument<QList<PhotoVisit>>::Change change)
{
    const bool saved = m_stored.apply(std::move(change));
    setSaveFailed(!saved);
    if (saved)
        emit changed();
    return saved;
}

void PhotoVisits::setSaveFailed(bool failed)
{
    if (failed == m_saveFailed)
        return;
    m_saveFailed = failed;
    emit saveFailedChanged();
}
