// The few boxes of a HEIF file that say what a grid is made of (ISO/IEC 23008-12):
// the primary item, the items' types and flags, the grid's tiles and its properties.
#include "heifgrid.h"

#include <QHash>

namespace {

constexpr quint32 fourcc(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 | quint32(uchar(name[2])) << 8
        | uchar(name[3]);
}

// Big-endian numbers from a view; a read past its end fails this reader for good.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) { }

    bool ok() const { return m_ok; }
    qsizetype position() const { return m_position; }
    qsizetype left() const { return m_bytes.size() - m_position; }

    quint64 number(int size)
    {
        if (!m_ok || size > left()) {
            m_ok = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | uchar(m_bytes[m_position++]);
        return value;
    }
    quint32 u8() { return quint32(number(1)); }
    quint32 u16() { return quint32(number(2)); }
    quint32 u32() { return quint32(number(4)); }
    // An item ID, two bytes or four as the box's version says.
    quint32 id(bool wide) { return wide ? u32() : u16(); }
    void skip(qsizetype size)
    {
        if (!m_ok || size > left())
            m_ok = false;
        else
            m_position += size;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    bool m_ok = true;
};

struct Box {
    quint32 type = 0;
    QByteArrayView body;
    qsizetype offset = 0; // where the body lies in the file
};

// The boxes one after the other in `bytes`, which lie at `offset` in the file;
// absent when one of them does not fit.
std::optional<QList<Box>> boxesIn(QByteArrayView bytes, qsizetype offset)
{
    QList<Box> boxes;
    Reader reader(bytes);
    while (reader.left() > 0) {
        const qsizetype start = reader.position();
        quint64 size = reader.u32();
        const quint32 type = reader.u32();
        if (size == 1)
            size = reader.number(8);
        else if (size == 0)
            size = quint64(bytes.size() - start);
        const qsizetype header = reader.position() - start;
        if (!reader.ok() || size < quint64(header) || size > quint64(bytes.size() - start))
            return std::nullopt;
        const qsizetype body = qsizetype(size) - header;
        boxes.append({type, bytes.sliced(reader.position(), body), offset + reader.position()});
        reader.skip(body);
    }
    return boxes;
}

// The boxes inside a full box (after its version and flags).
std::optional<QList<Box>> childrenOf(const Box &box, qsizetype skipped)
{
    if (box.body.size() < skipped)
        return std::nullopt;
    return boxesIn(box.body.sliced(skipped), box.offset + skipped);
}

const Box *find(const QList<Box> &boxes, quint32 type)
{
    for (const Box &box : boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

struct Item {
    quint32 type = 0;
    qsizetype flags = 0; // the byte holding the hidden flag
};

// The items of an `iinf` box by ID; only those whose entry names a type.
std::optional<QHash<quint32, Item>> itemsOf(const Box &iinf)
{
    if (iinf.body.isEmpty())
        return std::nullopt;
    const auto entries = childrenOf(iinf, iinf.body[0] == 0 ? 6 : 8);
    if (!entries)
        return std::nullopt;
    QHash<quint32, Item> items;
    for (const Box &entry : *entries) {
        if (entry.type != fourcc("infe"))
            continue;
        Reader reader(entry.body);
        const quint32 version = reader.u8();
        reader.skip(3);
        if (version < 2)
            continue;
        const quint32 id = reader.id(version >= 3);
        reader.skip(2); // protection index
        const quint32 type = reader.u32();
        if (!reader.ok())
            return std::nullopt;
        items.insert(id, Item{type, entry.offset + 3});
    }
    return items;
}

// The items a `dimg` reference of `from` names, in order.
QList<quint32> derivedFrom(const Box &iref, quint32 from)
{
    if (iref.body.isEmpty())
        return {};
    const bool wide = iref.body[0] != 0;
    const auto references = childrenOf(iref, 4);
    if (!references)
        return {};
    for (const Box &reference : *references) {
        Reader reader(reference.body);
        if (reference.type != fourcc("dimg") || reader.id(wide) != from)
            continue;
        const quint32 count = reader.u16();
        QList<quint32> to;
        for (quint32 i = 0; i < count && reader.ok(); ++i)
            to.append(reader.id(wide));
        return reader.ok() ? to : QList<quint32>();
    }
    return {};
}

// The properties of `item`, in the order its `ipma` entry lists them.
std::optional<QList<Box>> propertiesOf(const Box &iprp, quint32 item)
{
    const auto children = boxesIn(iprp.body, iprp.offset);
    if (!children)
        return std::nullopt;
    const Box *ipco = find(*children, fourcc("ipco"));
    const Box *ipma = find(*children, fourcc("ipma"));
    if (!ipco || !ipma)
        return std::nullopt;
    const auto properties = boxesIn(ipco->body, ipco->offset);
    if (!properties)
        return std::nullopt;
    Reader reader(ipma->body);
    const quint32 version = reader.u8();
    const bool wideIndex = reader.number(3) & 1;
    const quint32 entries = reader.u32();
    for (quint32 i = 0; i < entries && reader.ok(); ++i) {
        const quint32 id = reader.id(version >= 1);
        const quint32 count = reader.u8();
        QList<Box> found;
        for (quint32 j = 0; j < count && reader.ok(); ++j) {
            const quint32 index = wideIndex ? reader.u16() & 0x7fff : reader.u8() & 0x7f;
            if (index == 0 || index > quint32(properties->size()))
                continue;
            found.append(properties->at(index - 1));
        }
        if (reader.ok() && id == item)
            return found;
    }
    return reader.ok() ? std::optional(QList<Box>()) : std::nullopt;
}

} // namespace

std::optional<HeifGrid> HeifGrid::read(QByteArrayView file)
{
    const auto top = boxesIn(file, 0);
    const Box *meta = top ? find(*top, fourcc("meta")) : nullptr;
    const auto children = meta ? childrenOf(*meta, 4) : std::nullopt;
    if (!children)
        return std::nullopt;
    const Box *pitm = find(*children, fourcc("pitm"));
    const Box *iinf = find(*children, fourcc("iinf"));
    const Box *iref = find(*children, fourcc("iref"));
    const Box *iprp = find(*children, fourcc("iprp"));
    if (!pitm || !iinf || !iref || !iprp || pitm->body.isEmpty())
        return std::nullopt;
    Reader pitmReader(pitm->body);
    const bool wide = pitmReader.u8() != 0;
    pitmReader.skip(3);
    const quint32 primary = pitmReader.id(wide);
    const auto items = itemsOf(*iinf);
    if (!pitmReader.ok() || !items || items->value(primary).type != fourcc("grid"))
        return std::nullopt;

    HeifGrid grid;
    grid.tiles = derivedFrom(*iref, primary);
    if (grid.tiles.isEmpty())
        return std::nullopt;
    for (const quint32 tile : grid.tiles) {
        const auto item = items->constFind(tile);
        if (tile == primary || item == items->cend()
            || (item->type != fourcc("hvc1") && item->type != fourcc("av01")))
            return std::nullopt;
        grid.hiddenFlags.append(item->flags);
    }
    const auto properties = propertiesOf(*iprp, primary);
    if (!properties)
        return std::nullopt;
    for (const Box &property : *properties) {
        if (property.type == fourcc("clap"))
            return std::nullopt;
        if ((property.type == fourcc("irot") || property.type == fourcc("imir")) && property.body.isEmpty())
            return std::nullopt;
        if (property.type == fourcc("irot"))
            grid.transforms.append({Step::Rotate, property.body[0] & 3});
        else if (property.type == fourcc("imir"))
            grid.transforms.append({Step::Mirror, property.body[0] & 1});
    }
    return grid;
}
