#include "anitabidatagenerator.h"
#include "anime/animetitlecatalog.h"
#include "anime/anitabidocuments.h"
#include "anime/anitabilandmarkpack.h"
#include "anime/packedtext.h"
#include "anime/pilgrimageregion.h"
#include "catalog/kelvocatalog.h"
#include "cities/citydirectory.h"
#include "platform/endpoints.h"
#include "platform/geo.h"
#include "platform/resources.h"
#include "text/directorykey.h"
#include "text/displaytext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace AnitabiDataGenerator {

namespace {

using PilgrimageRegion::nearbyMeters;
// A landmark lies in the nearest named place within this distance.
constexpr double placeMeters = 50000;

struct Work {
    PackedWork packed;
    AnitabiWork assembled;
    QString englishTitle;
};

std::optional<AnitabiWork> assembled(const PackedWork &w)
{
    using namespace AnitabiDocuments;
    const QString host = Endpoints::defaults().anitabiImages.host();
    return assemble(w.id, readLite(w.lite, host), readPointList(w.detail, host),
                    AnitabiWork::Source::Bundled, std::nullopt);
}

std::expected<QJsonObject, QString> readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(u"cannot read "_qs + path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        return std::unexpected(path + u": "_qs + error.errorString());
    return doc.object();
}

void putText(QJsonObject &out, const QString &key, const QJsonValue &value)
{
    if (value.isString() ? !value.toString().trimmed().isEmpty() : value.isDouble())
        out.insert(key, value);
}

// "/images/<rest>" is served by the image host as "<host>/<rest>".
QJsonValue imageLink(const QJsonValue &value, const QUrl &imageHost)
{
    const QString path = value.toString();
    if (!path.startsWith(u"/images/"))
        return value;
    return imageHost.toString(QUrl::StripTrailingSlash) + path.mid(7);
}

// Only the fields the app reads; a landmark that would not assemble is left out
// so that the packaged list and the assembled work match one for one.
QJsonArray landmarkList(const QJsonArray &points, const QUrl &imageHost)
{
    QJsonArray out;
    QSet<QString> ids;
    for (const QJsonValue &v : points) {
        const QJsonObject p = v.toObject();
        QJsonObject q;
        for (const QString &key : {u"id"_qs, u"name"_qs, u"cn"_qs, u"ep"_qs, u"s"_qs, u"origin"_qs})
            putText(q, key, p.value(key));
        if (p.value(u"geo").isArray())
            q.insert(u"geo"_qs, p.value(u"geo"));
        putText(q, u"image"_qs, imageLink(p.value(u"image"), imageHost));
        putText(q, u"originURL"_qs, p.value(u"originURL"));
        if (!q.contains(u"originURL"))
            putText(q, u"originLink"_qs, p.value(u"originLink"));
        const auto raw = AnitabiDocuments::readPoint(q, imageHost.host());
        if (!raw.id || ids.contains(*raw.id) || (!raw.name && !raw.chinese && !raw.coordinate))
            continue;
        ids.insert(*raw.id);
        out.append(q);
    }
    return out;
}

std::expected<Work, QString> readWork(const QString &path, const QUrl &imageHost)
{
    const auto file = readObject(path);
    if (!file)
        return std::unexpected(file.error());
    const QJsonObject w = file->value(u"work").toObject();
    Work work;
    PackedWork &packed = work.packed;
    packed.id = w.value(u"id").toInteger(QFileInfo(path).baseName().toLongLong());
    if (packed.id <= 0)
        return std::unexpected(path + u": no work ID"_qs);
    packed.lite.insert(u"id"_qs, packed.id);
    for (const QString &key : {u"cn"_qs, u"title"_qs, u"city"_qs, u"pointsLength"_qs})
        putText(packed.lite, key, w.value(key));
    putText(packed.lite, u"modified"_qs, file->value(u"modified"));
    packed.detail = landmarkList(file->value(u"points").toArray(), imageHost);
    work.englishTitle = DisplayText::oneLine(w.value(u"en").toString());
    if (const auto a = assembled(packed))
        work.assembled = *a;
    return work;
}

bool hasCoordinate(const AnitabiPoint &p)
{
    return p.latitude && p.longitude;
}

void putU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putDouble(QByteArray &out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

quint32 putString(QByteArray &strings, const QString &text)
{
    return PackedText::append(strings, text.toUtf8());
}

// Named places (a label in Chinese characters) in cells of half a degree.
class PlaceGrid {
public:
    explicit PlaceGrid(const CityDirectory &directory)
    {
        for (qsizetype i = 0; i < directory.size(); ++i) {
            const QList<CityDirectory::Name> names = directory.names(i);
            if (names.size() < 2 || !DirectoryKey::hasIdeographs(names[1].label))
                continue;
            const CityDirectory::Place place = directory.place(i);
            m_places.append({names[1].label, place.latitude, place.longitude});
            m_cells[cell(place.latitude, place.longitude)].append(m_places.size() - 1);
        }
    }

    // The nearest named place within `placeMeters`, as an index; -1 for none.
    qsizetype nearest(double lat, double lon) const
    {
        const auto [row, column] = cell(lat, lon);
        qsizetype best = -1;
        double bestMeters = placeMeters;
        for (int r = row - 2; r <= row + 2; ++r) {
            for (int c = column - 2; c <= column + 2; ++c) {
                const auto it = m_cells.find({r, c});
                if (it == m_cells.end())
                    continue;
                for (const qsizetype i : it->second) {
                    const double m = Geo::distanceMeters(lat, lon, m_places[i].lat, m_places[i].lon);
                    if (m < bestMeters) {
                        bestMeters = m;
                        best = i;
                    }
                }
            }
        }
        return best;
    }
    const QString &label(qsizetype i) const { return m_places[i].label; }

private:
    struct Named {
        QString label;
        double lat, lon;
    };
    static std::pair<int, int> cell(double lat, double lon)
    {
        return {int(std::floor(lat * 2)), int(std::floor(lon * 2))};
    }
    QList<Named> m_places;
    std::map<std::pair<int, int>, QList<qsizetype>> m_cells;
};

// The one or two areas that hold most of the work's landmarks.
QString regionOf(const AnitabiWork &work, const PlaceGrid &places)
{
    QHash<qsizetype, int> counts;
    QList<qsizetype> order;
    for (const AnitabiPoint &p : work.points) {
        if (!hasCoordinate(p))
            continue;
        const qsizetype place = places.nearest(*p.latitude, *p.longitude);
        if (place < 0)
            continue;
        if (!counts.contains(place))
            order.append(place);
        ++counts[place];
    }
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return counts[a] > counts[b]; });
    QStringList areas;
    for (const qsizetype place : order) {
        // A second area only when it holds a good share of the first one's landmarks.
        if (areas.size() == 2 || (!areas.isEmpty() && counts[place] * 4 < counts[order.first()]))
            break;
        if (!areas.contains(places.label(place)))
            areas.append(places.label(place));
    }
    return areas.isEmpty() ? u"Anitabi 作品"_qs : areas.join(DisplayText::separator);
}

QStringList nearbyCities(const AnitabiWork &work, const QList<KelvoCity> &cities)
{
    QStringList out;
    for (const KelvoCity &city : cities) {
        const bool near = std::any_of(work.points.begin(), work.points.end(), [&](const AnitabiPoint &p) {
            return hasCoordinate(p) && Geo::distanceMeters(city.lat, city.lon, *p.latitude, *p.longitude) <= nearbyMeters;
        });
        if (near)
            out.append(city.id);
    }
    return out;
}

QByteArray writeIndex(const QList<AnitabiIndexEntry> &entries)
{
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AnitabiIndexEntry &e = entries[i];
        const QJsonObject o{{u"id"_qs, e.id},
                            {u"title"_qs, e.title},
                            {u"region"_qs, e.region},
                            {u"keywords"_qs, QJsonArray::fromStringList(e.keywords)},
                            {u"cityIds"_qs, QJsonArray::fromStringList(e.cityIds)}};
        out += QJsonDocument(o).toJson(QJsonDocument::Compact);
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

} // namespace

QByteArray writePack(const QList<PackedWork> &works, const QDate &date)
{
    using Pack = AnitabiLandmarkPack;
    QByteArray landmarks, strings;
    QList<QByteArray> bodies;
    QList<quint32> titles, counts;
    quint32 located = 0;
    for (const PackedWork &w : works) {
        const QJsonObject documents{{u"lite"_qs, w.lite}, {u"detail"_qs, w.detail}};
        bodies.append(qCompress(QJsonDocument(documents).toJson(QJsonDocument::Compact), 9));
        const AnitabiWork work = assembled(w).value_or(AnitabiWork());
        titles.append(putString(strings, work.title));
        counts.append(quint32(work.points.size()));
        for (const AnitabiPoint &p : work.points) {
            const bool placed = hasCoordinate(p);
            located += placed;
            putDouble(landmarks, placed ? *p.latitude : qQNaN());
            putDouble(landmarks, placed ? *p.longitude : qQNaN());
            const quint32 names = putString(strings, p.id);
            putString(strings, p.name);
            putString(strings, p.originalName.value_or(QString()));
            putU32(landmarks, names);
        }
    }
    QByteArray out(Pack::magic, sizeof Pack::magic);
    putU32(out, quint32(works.size()));
    putU32(out, quint32(landmarks.size() / Pack::landmarkSize));
    putU32(out, located);
    putU32(out, quint32(date.year() * 10000 + date.month() * 100 + date.day()));
    putU32(out, quint32(strings.size()));
    quint32 firstLandmark = 0;
    auto bodyOffset = quint32(Pack::headerSize + works.size() * Pack::workRecordSize + landmarks.size() + strings.size());
    for (qsizetype i = 0; i < works.size(); ++i) {
        char id[8];
        qToLittleEndian(works[i].id, id);
        out.append(id, 8);
        for (const quint32 value : {firstLandmark, counts[i], titles[i], bodyOffset, quint32(bodies[i].size())})
            putU32(out, value);
        firstLandmark += counts[i];
        bodyOffset += quint32(bodies[i].size());
    }
    out += landmarks;
    out += strings;
    for (const QByteArray &body : std::as_const(bodies))
        out += body;
    return out;
}

QHash<qint64, HandEntry> readHandEntries(const QByteArray &tsv)
{
    QHash<qint64, HandEntry> out;
    for (const QByteArray &line : tsv.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QStringList columns = QString::fromUtf8(line).split(u'\t');
        const qint64 id = columns.value(0).toLongLong();
        if (id <= 0 || columns.size() < 3)
            continue;
        out.insert(id, {columns[2].trimmed(), columns.mid(3)});
    }
    return out;
}

std::expected<Output, QString> generate(const QString &folder, const Resources &resources,
                                        const QHash<qint64, HandEntry> &hand)
{
    const QUrl imageHost = Endpoints::defaults().anitabiImages;
    const auto manifest = readObject(folder + u"/manifest.json"_qs);
    if (!manifest)
        return std::unexpected(manifest.error());
    const QDate date = QDateTime::fromMSecsSinceEpoch(manifest->value(u"modified").toInteger(), Qt::UTC).date();
    if (!date.isValid() || manifest->value(u"modified").toInteger() <= 0)
        return std::unexpected(u"manifest.json: no snapshot time"_qs);

    QList<qint64> ids;
    for (const QString &name : QDir(folder + u"/works"_qs).entryList({u"*.json"_qs}, QDir::Files))
        ids.append(QFileInfo(name).baseName().toLongLong());
    std::sort(ids.begin(), ids.end());

    QList<Work> works;
    for (const qint64 id : std::as_const(ids)) {
        auto work = readWork(folder + u"/works/"_qs + QString::number(id) + u".json"_qs, imageHost);
        if (!work)
            return std::unexpected(work.error());
        const auto &points = work->assembled.points;
        if (points.size() != work->packed.detail.size())
            return std::unexpected(QString::number(id) + u": the landmark list does not assemble one for one"_qs);
        if (std::any_of(points.begin(), points.end(), hasCoordinate))
            works.append(std::move(*work));
    }
    if (works.isEmpty())
        return std::unexpected(u"no work with a landmark"_qs);

    const auto titles = AnimeTitleCatalog::fromJson(resources.read(u"anime-search-index"_qs, u"json"_qs).value_or(QByteArray()));
    const QList<KelvoCity> cities = KelvoCatalog::load(resources).cities();
    const PlaceGrid places(CityDirectory::load(resources));
    QHash<qint64, const AnimeTitleCatalog::Entry *> titleOf;
    if (titles) {
        for (const AnimeTitleCatalog::Entry &e : titles->entries())
            titleOf.insert(e.id, &e);
    }

    QList<AnitabiIndexEntry> index;
    Output output;
    for (const Work &w : std::as_const(works)) {
        const AnitabiWork &a = w.assembled;
        AnitabiIndexEntry e;
        e.id = w.packed.id;
        e.title = a.title;
        const HandEntry own = hand.value(e.id);
        e.region = own.region.isEmpty() ? regionOf(a, places) : own.region;
        QStringList keywords{a.originalTitle.value_or(QString()), w.englishTitle};
        if (const auto *t = titleOf.value(e.id))
            keywords << t->title << t->originalTitle.value_or(QString());
        keywords << own.keywords;
        for (const QString &k : std::as_const(keywords)) {
            const QString word = k.trimmed();
            if (!word.isEmpty() && word != e.title && !e.keywords.contains(word))
                e.keywords.append(word);
        }
        e.cityIds = nearbyCities(a, cities);
        index.append(e);
        output.landmarks += int(a.points.size());
    }
    // Works with more landmarks first.
    QHash<qint64, qsizetype> size;
    for (const Work &w : std::as_const(works))
        size.insert(w.packed.id, w.assembled.points.size());
    std::stable_sort(index.begin(), index.end(), [&](const auto &a, const auto &b) { return size[a.id] > size[b.id]; });

    QList<PackedWork> packed;
    for (const Work &w : std::as_const(works))
        packed.append(w.packed);
    output.pack = writePack(packed, date);
    output.index = writeIndex(index);
    output.works = int(works.size());
    return output;
}

} // namespace AnitabiDataGenerator
