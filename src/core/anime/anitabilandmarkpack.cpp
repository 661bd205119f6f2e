#include "anime/anitabilandmarkpack.h"
#include "anime/anitabidocuments.h"
#include "platform/resources.h"

#include <QFile>
#include <QJsonObject>
#include <QtEndian>

#include <cstring>

namespace {

quint32 u32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

float f32(const uchar *p)
{
    const quint32 bits = u32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// One work's row of the table.
struct Record {
    qint64 id;
    quint32 firstCoordinate, coordinates, bodyOffset, bodyLength, points;

    static Record at(const uchar *p)
    {
        return {qFromLittleEndian<qint64>(p), u32(p + 8), u32(p + 12), u32(p + 16), u32(p + 20), u32(p + 24)};
    }
};

Record recordAt(const uchar *data, qsizetype index)
{
    return Record::at(data + AnitabiLandmarkPack::headerSize + index * AnitabiLandmarkPack::workRecordSize);
}

} // namespace

std::optional<AnitabiLandmarkPack> AnitabiLandmarkPack::fromBytes(QByteArray bytes)
{
    using Pack = AnitabiLandmarkPack;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < headerSize || std::memcmp(p, magic, sizeof magic) != 0)
        return std::nullopt;
    const quint32 works = u32(p + 8), coordinates = u32(p + 12), points = u32(p + 16), day = u32(p + 20);
    const qint64 tables = headerSize + qint64(works) * workRecordSize + qint64(coordinates) * coordinateSize;
    if (tables > size)
        return std::nullopt;
    const QDate date(int(day / 10000), int(day / 100 % 100), int(day % 100));
    if (!date.isValid())
        return std::nullopt;

    // Every row is checked once, so that reading a work later needs no checks
    // beyond its own documents.
    qint64 nextCoordinate = 0, pointSum = 0, previousId = 0;
    const uchar *coordinateTable = p + headerSize + qsizetype(works) * workRecordSize;
    for (qsizetype w = 0; w < works; ++w) {
        const Record r = recordAt(p, w);
        if (r.id <= previousId || r.firstCoordinate != nextCoordinate || r.coordinates > r.points
            || r.bodyOffset < tables || qint64(r.bodyOffset) + r.bodyLength > size || r.bodyLength < 4)
            return std::nullopt;
        previousId = r.id;
        nextCoordinate += r.coordinates;
        pointSum += r.points;
        if (nextCoordinate > coordinates)
            return std::nullopt;
        qint64 previousIndex = -1;
        for (quint32 c = r.firstCoordinate; c < nextCoordinate; ++c) {
            const uchar *entry = coordinateTable + qsizetype(c) * coordinateSize;
            const quint32 index = u32(entry + 8);
            if (!Geo::isValid(f32(entry), f32(entry + 4)) || index >= r.points || qint64(index) <= previousIndex)
                return std::nullopt;
            previousIndex = index;
        }
    }
    if (nextCoordinate != coordinates || pointSum != points)
        return std::nullopt;
    Pack pack;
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
    return m_bytes.isEmpty() ? 0 : u32(data() + 12);
}

qint64 AnitabiLandmarkPack::pointCount() const
{
    return m_bytes.isEmpty() ? 0 : u32(data() + 16);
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
    return w < 0 ? 0 : int(recordAt(data(), w).points);
}

AnitabiLandmarkPack::Landmark AnitabiLandmarkPack::landmarkAt(qint64 workId, qsizetype coordinate) const
{
    const uchar *entry = data() + headerSize + workCount() * workRecordSize + coordinate * coordinateSize;
    return {workId, int(u32(entry + 8)), {f32(entry), f32(entry + 4)}};
}

QList<AnitabiLandmarkPack::Landmark> AnitabiLandmarkPack::landmarks(qint64 workId) const
{
    QList<Landmark> out;
    const qsizetype w = recordOf(workId);
    if (w < 0)
        return out;
    const Record r = recordAt(data(), w);
    out.reserve(r.coordinates);
    for (quint32 c = 0; c < r.coordinates; ++c)
        out.append(landmarkAt(r.id, r.firstCoordinate + c));
    return out;
}

QList<AnitabiLandmarkPack::Landmark> AnitabiLandmarkPack::landmarks() const
{
    QList<Landmark> out;
    out.reserve(coordinateCount());
    visitLandmarks([&out](const Landmark &l) { out.append(l); });
    return out;
}

void AnitabiLandmarkPack::visitLandmarks(const std::function<void(const Landmark &)> &visit) const
{
    for (qsizetype w = 0; w < workCount(); ++w) {
        const Record r = recordAt(data(), w);
        for (quint32 c = 0; c < r.coordinates; ++c)
            visit(landmarkAt(r.id, r.firstCoordinate + c));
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
