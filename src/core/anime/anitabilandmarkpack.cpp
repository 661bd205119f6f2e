#include "anime/anitabilandmarkpack.h"
#include "anime/anitabidocuments.h"
#include "anime/packedtext.h"
#include "platform/resources.h"

#include <QFile>
#include <QJsonObject>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

using Pack = AnitabiLandmarkPack;

quint32 u32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

double f64(const uchar *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// One work's row of the table.
struct Record {
    qint64 id;
    quint32 firstLandmark, landmarks, title, bodyOffset, bodyLength;

    static Record at(const uchar *p)
    {
        return {qFromLittleEndian<qint64>(p), u32(p + 8), u32(p + 12), u32(p + 16), u32(p + 20), u32(p + 24)};
    }
};

Record recordAt(const uchar *data, qsizetype index)
{
    return Record::at(data + Pack::headerSize + index * Pack::workRecordSize);
}

// A row's place: both coordinates valid, or both NaN for none.
std::optional<Geo::Coordinate> placeOf(const uchar *row)
{
    const double latitude = f64(row), longitude = f64(row + 8);
    if (Geo::isValid(latitude, longitude))
        return Geo::Coordinate{latitude, longitude};
    return std::nullopt;
}

bool isNoPlace(const uchar *row)
{
    return std::isnan(f64(row)) && std::isnan(f64(row + 8));
}

} // namespace

std::optional<AnitabiLandmarkPack> AnitabiLandmarkPack::fromBytes(QByteArray bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < headerSize || std::memcmp(p, magic, sizeof magic) != 0)
        return std::nullopt;
    const quint32 works = u32(p + 8), landmarks = u32(p + 12), located = u32(p + 16), day = u32(p + 20),
                  stringBytes = u32(p + 24);
    const qint64 rows = headerSize + qint64(works) * workRecordSize;
    const qint64 strings = rows + qint64(landmarks) * landmarkSize;
    const qint64 tables = strings + stringBytes;
    if (tables > size)
        return std::nullopt;
    const QDate date(int(day / 10000), int(day / 100 % 100), int(day % 100));
    if (!date.isValid())
        return std::nullopt;

    // Every row and every text is checked once, so that reading them later
    // needs no checks, and a work needs none beyond its own documents.
    const QByteArrayView text(p + strings, stringBytes);
    const auto nonEmpty = [&](quint32 offset) -> std::optional<PackedText::Span> {
        const auto span = PackedText::at(text, offset);
        return span && span->length > 0 ? span : std::nullopt;
    };
    qint64 nextLandmark = 0, placed = 0, previousId = 0;
    for (qsizetype w = 0; w < works; ++w) {
        const Record r = recordAt(p, w);
        if (r.id <= previousId || r.firstLandmark != nextLandmark || !PackedText::at(text, r.title)
            || r.bodyOffset < tables || qint64(r.bodyOffset) + r.bodyLength > size || r.bodyLength < 4)
            return std::nullopt;
        previousId = r.id;
        nextLandmark += r.landmarks;
        if (nextLandmark > landmarks)
            return std::nullopt;
    }
    if (nextLandmark != landmarks)
        return std::nullopt;
    for (qsizetype l = 0; l < landmarks; ++l) {
        const uchar *entry = p + rows + l * landmarkSize;
        if (placeOf(entry))
            ++placed;
        else if (!isNoPlace(entry))
            return std::nullopt;
        const auto id = nonEmpty(u32(entry + 16));
        const auto name = id ? nonEmpty(id->end()) : std::nullopt;
        if (!name || !PackedText::at(text, name->end()))
            return std::nullopt;
    }
    if (placed != located)
        return std::nullopt;
    AnitabiLandmarkPack pack;
    pack.m_bytes = std::move(bytes);
    pack.m_date = date;
    return pack;
}

AnitabiLandmarkPack AnitabiLandmarkPack::load(const Resources &resources)
{
    auto mapped = resources.map(u"anitabi-landmarks"_qs, u"bin"_qs);
    if (!mapped)
        return {};
    auto pack = fromBytes(std::move(mapped->bytes));
    if (!pack)
        return {};
    pack->m_mapping = std::move(mapped->file);
    return std::move(*pack);
}

const AnitabiLandmarkPack &AnitabiLandmarkPack::shared()
{
    static const AnitabiLandmarkPack pack = load(Resources::shared());
    return pack;
}

qsizetype AnitabiLandmarkPack::workCount() const
{
    return m_bytes.isEmpty() ? 0 : u32(data() + 8);
}

qsizetype AnitabiLandmarkPack::coordinateCount() const
{
    return m_bytes.isEmpty() ? 0 : u32(data() + 16);
}

qint64 AnitabiLandmarkPack::pointCount() const
{
    return m_bytes.isEmpty() ? 0 : u32(data() + 12);
}

qsizetype AnitabiLandmarkPack::recordOf(qint64 workId) const
{
    qsizetype low = 0, high = workCount();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        const qint64 id = recordAt(data(), middle).id;
        if (id == workId)
            return middle;
        if (id < workId)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

const uchar *AnitabiLandmarkPack::row(quint32 landmark) const
{
    return data() + headerSize + workCount() * workRecordSize + qsizetype(landmark) * landmarkSize;
}

QByteArrayView AnitabiLandmarkPack::strings() const
{
    return {row(u32(data() + 12)), qsizetype(u32(data() + 24))};
}

QString AnitabiLandmarkPack::text(quint32 offset, quint32 *next) const
{
    // Checked when the pack was opened.
    const PackedText::Span span = *PackedText::at(strings(), offset);
    if (next)
        *next = span.end();
    return PackedText::text(strings(), span);
}

QList<qint64> AnitabiLandmarkPack::workIds() const
{
    QList<qint64> ids;
    ids.reserve(workCount());
    for (qsizetype w = 0; w < workCount(); ++w)
        ids.append(recordAt(data(), w).id);
    return ids;
}

int AnitabiLandmarkPack::pointCount(qint64 workId) const
{
    const qsizetype w = recordOf(workId);
    return w < 0 ? 0 : int(recordAt(data(), w).landmarks);
}

QString AnitabiLandmarkPack::title(qint64 workId) const
{
    const qsizetype w = recordOf(workId);
    return w < 0 ? QString() : text(recordAt(data(), w).title);
}

// `visit(entry)` for each landmark row of the work, in its order.
template<typename Visit>
void AnitabiLandmarkPack::visitRows(qint64 workId, Visit visit) const
{
    const qsizetype w = recordOf(workId);
    if (w < 0)
        return;
    const Record r = recordAt(data(), w);
    for (quint32 l = 0; l < r.landmarks; ++l)
        visit(row(r.firstLandmark + l));
}

QList<AnitabiLandmarkPack::Names> AnitabiLandmarkPack::names(qint64 workId) const
{
    QList<Names> out;
    out.reserve(pointCount(workId));
    visitRows(workId, [&](const uchar *entry) {
        quint32 next = 0;
        Names n;
        n.id = text(u32(entry + 16), &next);
        n.name = text(next, &next);
        if (QString original = text(next); !original.isEmpty())
            n.originalName = std::move(original);
        out.append(std::move(n));
    });
    return out;
}

QList<AnitabiLandmarkPack::Landmark> AnitabiLandmarkPack::landmarks(qint64 workId) const
{
    QList<Landmark> out;
    visitRows(workId, [&](const uchar *entry) {
        const auto place = placeOf(entry);
        if (!place)
            return;
        quint32 next = 0;
        QString id = text(u32(entry + 16), &next);
        out.append({workId, std::move(id), text(next), *place});
    });
    return out;
}

void AnitabiLandmarkPack::visitLandmarks(
    const std::function<void(qint64 workId, Geo::Coordinate, QByteArrayView id, QByteArrayView name)> &visit) const
{
    const QByteArrayView table = strings();
    for (qsizetype w = 0; w < workCount(); ++w) {
        const Record r = recordAt(data(), w);
        for (quint32 l = 0; l < r.landmarks; ++l) {
            const uchar *entry = row(r.firstLandmark + l);
            const auto place = placeOf(entry);
            if (!place)
                continue;
            // Checked when the pack was opened.
            const PackedText::Span id = *PackedText::at(table, u32(entry + 16));
            const PackedText::Span name = *PackedText::at(table, id.end());
            visit(r.id, *place, table.sliced(id.start, id.length), table.sliced(name.start, name.length));
        }
    }
}

std::optional<AnitabiWork> AnitabiLandmarkPack::work(qint64 workId, const QString &imageHost) const
{
    using namespace AnitabiDocuments;
    const qsizetype w = recordOf(workId);
    if (w < 0)
        return std::nullopt;
    const Record r = recordAt(data(), w);
    const QByteArray compressed = QByteArray::fromRawData(m_bytes.constData() + r.bodyOffset, r.bodyLength);
    // qUncompress trusts the length in front; refuse a claim no work can need.
    if (qFromBigEndian<quint32>(compressed.constData()) > bodyLimit)
        return std::nullopt;
    const auto documents = parse(qUncompress(compressed));
    if (!documents || !documents->isObject())
        return std::nullopt;
    const QJsonObject o = documents->toObject();
    return assemble(workId, readLite(o[u"lite"], imageHost), readPointList(o[u"detail"], imageHost),
                    AnitabiWork::Source::Bundled, m_date.startOfDay(Qt::UTC));
}
