#include "photos/photovisit.h"

#include <QDir>
#include <QHash>
#include <QJsonObject>

size_t qHash(const PhotoVisit &visit, size_t seed)
{
    const size_t landmark = visit.landmark ? qHash(*visit.landmark) : 0;
    const size_t position = visit.position ? qHashMulti(0, visit.position->latitude, visit.position->longitude) : 0;
    return qHashMulti(seed, visit.path, visit.size, visit.modified, landmark, visit.byHand, position,
                      visit.takenAt.value_or(QDateTime()));
}

bool PhotoVisit::isValid() const
{
    return QDir::isAbsolutePath(path) && size >= 0 && modified.isValid()
           && (!landmark || (landmark->workID > 0 && !landmark->pointID.isEmpty()))
           && (!position || Geo::isValid(position->latitude, position->longitude))
           && (!takenAt || takenAt->isValid());
}

QJsonValue PhotoVisit::toJson() const
{
    QJsonObject object{{u"path"_qs, path},
                       {u"size"_qs, double(size)},
                       {u"modified"_qs, double(modified.toMSecsSinceEpoch())}};
    if (landmark) {
        object.insert(u"work"_qs, double(landmark->workID));
        object.insert(u"point"_qs, landmark->pointID);
    }
    if (byHand)
        object.insert(u"byHand"_qs, true);
    if (position) {
        object.insert(u"latitude"_qs, position->latitude);
        object.insert(u"longitude"_qs, position->longitude);
    }
    // The offset is written only when the camera gave one, so the day shown stays the camera's.
    if (takenAt)
        object.insert(u"taken"_qs, takenAt->toString(Qt::ISODateWithMs));
    return object;
}

namespace {

// A whole number that a double holds exactly.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double exact = 9007199254740992.0; // 2^53
    if (!(number >= -exact && number <= exact) || number != qint64(number))
        return std::nullopt;
    return qint64(number);
}

} // namespace

std::optional<PhotoVisit> PhotoVisit::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto size = wholeNumber(object.value(u"size"));
    const auto modified = wholeNumber(object.value(u"modified"));
    const QJsonValue path = object.value(u"path");
    const QJsonValue byHand = object.value(u"byHand");
    if (!path.isString() || !size || !modified || !(byHand.isUndefined() || byHand.isBool()))
        return std::nullopt;
    PhotoVisit visit{path.toString(), *size,
                     QDateTime::fromMSecsSinceEpoch(*modified, Qt::UTC), std::nullopt, byHand.toBool()};
    const QJsonValue work = object.value(u"work");
    const QJsonValue point = object.value(u"point");
    if (work.isUndefined() != point.isUndefined())
        return std::nullopt;
    if (!work.isUndefined()) {
        const auto workID = wholeNumber(work);
        if (!workID || !point.isString())
            return std::nullopt;
        visit.landmark = LandmarkKey{*workID, point.toString()};
    }
    const QJsonValue latitude = object.value(u"latitude");
    const QJsonValue longitude = object.value(u"longitude");
    if (latitude.isUndefined() != longitude.isUndefined())
        return std::nullopt;
    if (!latitude.isUndefined()) {
        if (!latitude.isDouble() || !longitude.isDouble())
            return std::nullopt;
        visit.position = Geo::Coordinate{latitude.toDouble(), longitude.toDouble()};
    }
    if (const QJsonValue taken = object.value(u"taken"); !taken.isUndefined()) {
        if (!taken.isString())
            return std::nullopt;
        visit.takenAt = QDateTime::fromString(taken.toString(), Qt::ISODateWithMs);
    }
    if (!visit.isValid())
        return std::nullopt;
    return visit;
}
