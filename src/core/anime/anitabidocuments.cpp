#include "anime/anitabidocuments.h"
#include "platform/strictjson.h"
#include "text/displaytext.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QUrlQuery>

#include <cmath>

namespace AnitabiDocuments {

namespace {

constexpr double int64Limit = 9223372036854775808.0; // 2^63

// QJsonValue keeps integers that fit exactly; everything else is a double.
bool isStoredInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

std::optional<double> parseReal(const QString &text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A whole number within the signed 64-bit range.
std::optional<qint64> integral(const QJsonValue &value)
{
    if (isStoredInteger(value))
        return value.toInteger();
    const auto d = number(value);
    if (!d || std::trunc(*d) != *d || *d < -int64Limit || *d >= int64Limit)
        return std::nullopt;
    return qint64(*d);
}

std::optional<Coordinate> coordinate(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray a = value.toArray();
    if (a.size() != 2)
        return std::nullopt;
    std::optional<double> lat, lon;
    if (a[0].isDouble() && a[1].isDouble()) {
        lat = a[0].toDouble();
        lon = a[1].toDouble();
    } else if (a[0].isString() && a[1].isString()) {
        lat = parseReal(a[0].toString());
        lon = parseReal(a[1].toString());
    }
    if (!lat || !lon || !Geo::isValid(*lat, *lon))
        return std::nullopt;
    return Coordinate{*lat, *lon};
}

std::optional<qint64> seconds(const QJsonValue &value)
{
    const auto d = number(value);
    if (!d)
        return std::nullopt;
    const double whole = std::floor(*d);
    if (whole < 0 || whole >= int64Limit)
        return std::nullopt;
    return qint64(whole);
}

// An episode as Anitabi writes it: a number, fractional ones too (12.5), or a
// text ("OP").
std::optional<QString> episode(const QJsonValue &value)
{
    if (auto t = text(value))
        return t;
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return std::nullopt;
}

// A name or title: one line for display and search.
std::optional<QString> name(const QJsonValue &value)
{
    auto t = text(value);
    if (t)
        t = DisplayText::oneLine(*t);
    return t && !t->isEmpty() ? t : std::nullopt;
}

std::optional<QUrl> thumbnail(const std::optional<QString> &text, const QString &imageHost)
{
    if (!text || imageHost.isEmpty())
        return std::nullopt;
    QUrl url(*text);
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0
        || url.host().compare(imageHost, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!QUrlQuery(url).hasQueryItem(u"plan"_qs)) {
        const QString query = url.query(QUrl::FullyEncoded);
        url.setQuery(query.isEmpty() ? u"plan=h160"_qs : query + u"&plan=h160"_qs);
    }
    return url;
}

// The fields a live landmark lacks, from its packaged self.
void fillMissing(AnitabiPoint &live, const AnitabiPoint &packaged)
{
    const auto fill = [](auto &field, const auto &other) {
        if (!field)
            field = other;
    };
    if (live.name == AnitabiPoint::unnamed && !live.originalName) {
        live.name = packaged.name;
        live.originalName = packaged.originalName;
    }
    if (!live.latitude) {
        live.latitude = packaged.latitude;
        live.longitude = packaged.longitude;
    }
    fill(live.episode, packaged.episode);
    fill(live.seconds, packaged.seconds);
    fill(live.imageURL, packaged.imageURL);
    fill(live.origin, packaged.origin);
    fill(live.originURL, packaged.originURL);
}

std::optional<QUrl> webLink(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QList<RawPoint> points(const QJsonArray &array, const QString &imageHost)
{
    QList<RawPoint> out;
    for (const QJsonValue &v : array) {
        if (v.isObject())
            out.append(readPoint(v.toObject(), imageHost));
    }
    return out;
}

} // namespace

std::optional<QString> text(const QJsonValue &value)
{
    if (value.isString()) {
        const QString trimmed = value.toString().trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        return trimmed;
    }
    if (isStoredInteger(value))
        return QString::number(value.toInteger());
    if (StrictJson::isInteger(value))
        return QString::number(qint64(value.toDouble()));
    return std::nullopt;
}

std::optional<double> number(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    if (const auto t = text(value))
        return parseReal(*t);
    return std::nullopt;
}

RawPoint readPoint(const QJsonObject &o, const QString &imageHost)
{
    RawPoint p;
    p.id = text(o.value(u"id"));
    p.name = name(o.value(u"name"));
    p.chinese = name(o.value(u"cn"));
    p.coordinate = coordinate(o.value(u"geo"));
    p.episode = episode(o.value(u"ep"));
    p.seconds = seconds(o.value(u"s"));
    p.image = thumbnail(text(o.value(u"image")), imageHost);
    p.origin = text(o.value(u"origin"));
    p.originURL = webLink(text(o.value(u"originURL")));
    if (!p.originURL)
        p.originURL = webLink(text(o.value(u"originLink")));
    return p;
}

std::optional<Lite> readLite(const QJsonValue &value, const QString &imageHost)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Lite lite;
    lite.id = integral(o.value(u"id"));
    lite.chinese = name(o.value(u"cn"));
    lite.title = name(o.value(u"title"));
    lite.city = name(o.value(u"city"));
    lite.pointCount = integral(o.value(u"pointsLength"));
    if (lite.pointCount && *lite.pointCount < 0)
        lite.pointCount.reset();
    // Milliseconds since 1970; beyond what a 64-bit count holds there is no instant.
    if (const auto ms = number(o.value(u"modified")); ms && *ms > 0 && *ms < int64Limit)
        lite.modified = QDateTime::fromMSecsSinceEpoch(qint64(*ms), Qt::UTC);
    if (const QJsonValue list = o.value(u"litePoints"); list.isArray())
        lite.points = points(list.toArray(), imageHost);
    return lite;
}

std::optional<PointList> readPointList(const QJsonValue &value, const QString &imageHost)
{
    if (!value.isArray())
        return std::nullopt;
    return PointList{points(value.toArray(), imageHost)};
}

std::optional<QJsonValue> parse(const QByteArray &bytes)
{
    // Wrapped in an array so that a bare null, string or number parses too.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson('[' + bytes + ']', &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

std::optional<AnitabiWork> assemble(qint64 subjectID, const std::optional<Lite> &liteArg,
                                    const std::optional<PointList> &detail,
                                    AnitabiWork::Source source,
                                    const std::optional<QDateTime> &fetchedAt)
{
    // A summary of another work says nothing about this one.
    const Lite *lite = liteArg && (!liteArg->id || *liteArg->id == subjectID) ? &*liteArg : nullptr;

    QHash<QString, const RawPoint *> summaryPoints;
    if (lite) {
        for (const RawPoint &p : lite->points) {
            if (p.id && !summaryPoints.contains(*p.id))
                summaryPoints.insert(*p.id, &p);
        }
    }

    QList<const RawPoint *> candidates;
    if (detail) {
        for (const RawPoint &p : detail->values)
            candidates.append(&p);
    }
    if (lite) {
        for (const RawPoint &p : lite->points)
            candidates.append(&p);
    }

    AnitabiWork work;
    QSet<QString> taken;
    for (const RawPoint *c : std::as_const(candidates)) {
        if (!c->id || taken.contains(*c->id))
            continue;
        const RawPoint *f = summaryPoints.value(*c->id);
        auto pick = [f](auto RawPoint::*field, const RawPoint *own) {
            return own->*field ? own->*field : (f ? f->*field : decltype(own->*field){});
        };
        const auto coordinate = pick(&RawPoint::coordinate, c);
        const auto name = pick(&RawPoint::name, c);
        const auto chinese = pick(&RawPoint::chinese, c);
        const auto display = chinese ? chinese : name;

        AnitabiPoint point;
        point.id = *c->id;
        if (display) {
            point.name = *display;
            if (name && *name != *display)
                point.originalName = name;
        } else if (coordinate) {
            point.name = AnitabiPoint::unnamed.toString();
        } else {
            continue; // nothing to name or place: its ID stays free
        }
        if (coordinate) {
            point.latitude = coordinate->latitude;
            point.longitude = coordinate->longitude;
        }
        point.episode = pick(&RawPoint::episode, c);
        point.seconds = pick(&RawPoint::seconds, c);
        point.imageURL = pick(&RawPoint::image, c);
        point.origin = pick(&RawPoint::origin, c);
        point.originURL = pick(&RawPoint::originURL, c);
        taken.insert(point.id);
        work.points.append(std::move(point));
    }
    if (work.points.isEmpty())
        return std::nullopt;

    work.id = subjectID;
    if (lite && lite->chinese)
        work.title = *lite->chinese;
    else if (lite && lite->title)
        work.title = *lite->title;
    else
        work.title = AnitabiWork::fallbackTitle(subjectID);
    if (lite && lite->title && *lite->title != work.title)
        work.originalTitle = lite->title;
    if (lite) {
        work.city = lite->city;
        work.reportedPointCount = lite->pointCount;
        work.updatedAt = lite->modified;
    }
    work.source = source;
    work.fetchedAt = fetchedAt;
    work.isPartial = !(detail && !detail->values.isEmpty() && lite && lite->pointCount
                       && work.points.size() >= *lite->pointCount);
    return work;
}

AnitabiWork withPackaged(AnitabiWork live, const AnitabiWork &packaged)
{
    QHash<QString, const AnitabiPoint *> packagedPoints;
    for (const AnitabiPoint &p : packaged.points)
        packagedPoints.insert(p.id, &p);
    QSet<QString> ids;
    for (AnitabiPoint &p : live.points) {
        ids.insert(p.id);
        if (const AnitabiPoint *own = packagedPoints.value(p.id))
            fillMissing(p, *own);
    }
    for (const AnitabiPoint &p : packaged.points) {
        if (!ids.contains(p.id))
            live.points.append(p);
    }
    // Without the live summary the work is named by its ID alone.
    if (live.title == AnitabiWork::fallbackTitle(live.id)) {
        live.title = packaged.title;
        live.originalTitle = packaged.originalTitle;
    }
    if (!live.city)
        live.city = packaged.city;
    if (!live.reportedPointCount)
        live.reportedPointCount = packaged.reportedPointCount;
    if (live.isPartial && live.reportedPointCount && live.points.size() >= *live.reportedPointCount)
        live.isPartial = false;
    return live;
}

} // namespace AnitabiDocuments
