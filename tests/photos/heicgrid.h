#pragma once
// HEIC files as phones write them, made in a test or a bench: the picture a grid
// of equal tiles, each an HEVC picture of its own (encoded with x265, which
// libheif 1.15 cannot arrange into a grid itself), turned and mirrored by the
// grid's properties, with a thumbnail when one is given.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>

#include <x265.h>

#include <algorithm>
#include <functional>
#include <optional>

struct HeicGrid {
    QSize size;      // the picture as stored, before it is turned
    int tile = 512;  // a side of each tile
    // The picture's pixels tile by tile (column, row): a tile × tile image. The same
    // image again (QImage::cacheKey) is encoded once, so a large flat picture is quick.
    std::function<QImage(int column, int row)> tileAt;
    // irot (quarter turns counter-clockwise) and imir (axis) properties, in order.
    QList<std::pair<QByteArray, int>> transforms;
    std::optional<QImage> thumbnail; // as stored, like the picture
    int quantizer = 22;              // x265's QP: higher is smaller and coarser
};

namespace HeicGridWriter {

struct Encoded {
    QList<QByteArray> parameterSets; // VPS, SPS, PPS without start codes
    QByteArray data;                 // the picture's NAL units, each after its 4-byte length
};

// `value` big-endian in `bytes` bytes, zeros first past eight.
inline void put(QByteArray &out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(i < 8 ? char((value >> (8 * i)) & 0xff) : '\0');
}

inline QByteArray box(const char *type, const QByteArray &body)
{
    QByteArray out;
    put(out, quint64(body.size()) + 8, 4);
    out.append(type, 4);
    return out + body;
}

inline QByteArray fullBox(const char *type, int version, int flags, const QByteArray &body)
{
    QByteArray head;
    put(head, quint64(version), 1);
    put(head, quint64(flags), 3);
    return box(type, head + body);
}

// Full-range BT.601 4:2:0, as the colr box below says.
inline Encoded encode(const QImage &picture, int quantizer)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width() & ~1;
    const int height = rgb.height() & ~1;
    QByteArray y(qsizetype(width) * height, 0), u(qsizetype(width / 2) * (height / 2), 0), v(u.size(), 0);
    for (int row = 0; row < height; ++row) {
        const uchar *line = rgb.constScanLine(row);
        for (int x = 0; x < width; ++x) {
            const int r = line[3 * x], g = line[3 * x + 1], b = line[3 * x + 2];
            y[qsizetype(row) * width + x] = char(std::clamp(int(0.299 * r + 0.587 * g + 0.114 * b + 0.5), 0, 255));
        }
    }
    for (int row = 0; row < height / 2; ++row) {
        for (int x = 0; x < width / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy) {
                const uchar *pixel = rgb.constScanLine(2 * row + dy) + 6 * x;
                for (int dx = 0; dx < 2; ++dx, pixel += 3) {
                    r += pixel[0] / 4.0;
                    g += pixel[1] / 4.0;
                    b += pixel[2] / 4.0;
                }
            }
            const qsizetype at = qsizetype(row) * (width / 2) + x;
            u[at] = char(std::clamp(int(128 - 0.168736 * r - 0.331264 * g + 0.5 * b + 0.5), 0, 255));
            v[at] = char(std::clamp(int(128 + 0.5 * r - 0.418688 * g - 0.081312 * b + 0.5), 0, 255));
        }
    }

    x265_param *param = x265_param_alloc();
    x265_param_default_preset(param, "ultrafast", nullptr);
    param->sourceWidth = width;
    param->sourceHeight = height;
    param->internalCsp = X265_CSP_I420;
    param->fpsNum = 1;
    param->fpsDenom = 1;
    param->keyframeMax = 1;
    param->totalFrames = 1;
    param->bRepeatHeaders = 0;
    param->logLevel = X265_LOG_NONE;
    param->frameNumThreads = 1;
    param->bEnableWavefront = 0;
    param->bEmitInfoSEI = 0;
    param->rc.rateControlMode = X265_RC_CQP;
    param->rc.qp = quantizer;
    x265_param_parse(param, "pools", "1");
    x265_encoder *encoder = x265_encoder_open(param);
    Encoded encoded;
    const auto withoutStartCode = [](const x265_nal &nal) {
        const int start = nal.payload[2] == 1 ? 3 : 4;
        return QByteArray(reinterpret_cast<const char *>(nal.payload) + start, nal.sizeBytes - start);
    };
    const auto take = [&](x265_nal *nals, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            if (nals[i].type >= 32 && nals[i].type <= 34)
                continue;
            const QByteArray unit = withoutStartCode(nals[i]);
            put(encoded.data, quint64(unit.size()), 4);
            encoded.data += unit;
        }
    };
    x265_nal *nals = nullptr;
    uint32_t count = 0;
    x265_encoder_headers(encoder, &nals, &count);
    for (uint32_t i = 0; i < count; ++i)
        if (nals[i].type >= 32 && nals[i].type <= 34)
            encoded.parameterSets.append(withoutStartCode(nals[i]));
    x265_picture *input = x265_picture_alloc();
    x265_picture_init(param, input);
    input->bitDepth = 8;
    input->planes[0] = y.data();
    input->planes[1] = u.data();
    input->planes[2] = v.data();
    input->stride[0] = width;
    input->stride[1] = input->stride[2] = width / 2;
    x265_picture output;
    if (x265_encoder_encode(encoder, &nals, &count, input, &output) > 0)
        take(nals, count);
    while (x265_encoder_encode(encoder, &nals, &count, nullptr, &output) > 0)
        take(nals, count);
    x265_encoder_close(encoder);
    x265_picture_free(input);
    x265_param_free(param);
    return encoded;
}

inline QByteArray hvcC(const Encoded &encoded)
{
    QByteArray body;
    put(body, 1, 1);          // version
    put(body, 0x01, 1);       // Main profile
    put(body, 0x60000000, 4); // compatible with Main
    put(body, 0x900000000000, 6);
    put(body, 93, 1);         // level 3.1
    put(body, 0xf000, 2);
    put(body, 0xfc, 1);
    put(body, 0xfc | 1, 1);   // 4:2:0
    put(body, 0xf8, 1);       // 8 bits
    put(body, 0xf8, 1);
    put(body, 0, 2);
    put(body, 0x0f, 1);       // lengths in 4 bytes
    put(body, quint64(encoded.parameterSets.size()), 1);
    for (const QByteArray &unit : encoded.parameterSets) {
        put(body, 0x80 | ((uchar(unit[0]) >> 1) & 0x3f), 1);
        put(body, 1, 2);
        put(body, quint64(unit.size()), 2);
        body += unit;
    }
    return box("hvcC", body);
}

inline QByteArray ispe(QSize size)
{
    QByteArray body;
    put(body, quint64(size.width()), 4);
    put(body, quint64(size.height()), 4);
    return fullBox("ispe", 0, 0, body);
}

} // namespace HeicGridWriter

inline bool writeHeicGrid(const QString &path, const HeicGrid &grid)
{
    using namespace HeicGridWriter;
    const int columns = (grid.size.width() + grid.tile - 1) / grid.tile;
    const int rows = (grid.size.height() + grid.tile - 1) / grid.tile;
    const int tiles = columns * rows;
    if (tiles > 65000)
        return false;

    // Tiles encoded once per distinct image, placed in the data one after the other.
    QHash<qint64, int> encodedOf;
    QList<Encoded> encoded;
    QList<int> tileData;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QImage picture = grid.tileAt(column, row);
            if (picture.size() != QSize(grid.tile, grid.tile))
                return false;
            const auto found = encodedOf.constFind(picture.cacheKey());
            if (found != encodedOf.cend()) {
                tileData.append(*found);
                continue;
            }
            encodedOf.insert(picture.cacheKey(), int(encoded.size()));
            tileData.append(int(encoded.size()));
            encoded.append(encode(picture, grid.quantizer));
        }
    }
    std::optional<Encoded> thumbnail;
    if (grid.thumbnail)
        thumbnail = encode(*grid.thumbnail, grid.quantizer);

    // Items: 1 the grid, 2… the tiles, then the thumbnail.
    const int gridId = 1;
    const int thumbnailId = 2 + tiles;
    const int items = 1 + tiles + (thumbnail ? 1 : 0);

    // Properties: 1 hvcC of the tiles, 2 their ispe, 3 the grid's ispe, 4 colr,
    // then the transforms, then the thumbnail's hvcC and ispe.
    QByteArray colr = QByteArray("nclx");
    put(colr, 1, 2);
    put(colr, 13, 2);
    put(colr, 6, 2);
    put(colr, 0x80, 1);
    QByteArray ipco = hvcC(encoded.first()) + ispe(QSize(grid.tile, grid.tile)) + ispe(grid.size) + box("colr", colr);
    QList<int> transformIndexes;
    for (const auto &[type, value] : grid.transforms) {
        QByteArray body;
        put(body, quint64(value), 1);
        ipco += box(type.constData(), body);
        transformIndexes.append(5 + int(transformIndexes.size()));
    }
    const int thumbnailIndex = 5 + int(transformIndexes.size());
    if (thumbnail)
        ipco += hvcC(*thumbnail) + ispe(grid.thumbnail->size());

    // Every tile here shares the first tile's hvcC: x265 writes the same parameter
    // sets for every picture of one size and settings.
    QByteArray ipma;
    put(ipma, quint64(items), 4);
    put(ipma, gridId, 2);
    put(ipma, quint64(2 + transformIndexes.size()), 1);
    put(ipma, 3, 1);
    put(ipma, 4, 1);
    for (const int index : transformIndexes)
        put(ipma, quint64(0x80 | index), 1);
    for (int i = 0; i < tiles; ++i) {
        put(ipma, quint64(2 + i), 2);
        put(ipma, 3, 1);
        put(ipma, 0x80 | 1, 1);
        put(ipma, 2, 1);
        put(ipma, 4, 1);
    }
    if (thumbnail) {
        put(ipma, quint64(thumbnailId), 2);
        put(ipma, quint64(3 + transformIndexes.size()), 1);
        put(ipma, quint64(0x80 | thumbnailIndex), 1);
        put(ipma, quint64(thumbnailIndex + 1), 1);
        put(ipma, 4, 1);
        for (const int index : transformIndexes)
            put(ipma, quint64(0x80 | index), 1);
    }
    const QByteArray iprp = box("iprp", box("ipco", ipco) + fullBox("ipma", 0, 0, ipma));

    QByteArray iinf;
    put(iinf, quint64(items), 2);
    const auto infe = [&](int id, const char *type, bool hidden) {
        QByteArray body;
        put(body, quint64(id), 2);
        put(body, 0, 2);
        body.append(type, 4);
        body.append('\0');
        iinf += fullBox("infe", 2, hidden ? 1 : 0, body);
    };
    infe(gridId, "grid", false);
    for (int i = 0; i < tiles; ++i)
        infe(2 + i, "hvc1", true);
    if (thumbnail)
        infe(thumbnailId, "hvc1", false);

    QByteArray dimg;
    put(dimg, gridId, 2);
    put(dimg, quint64(tiles), 2);
    for (int i = 0; i < tiles; ++i)
        put(dimg, quint64(2 + i), 2);
    QByteArray iref = box("dimg", dimg);
    if (thumbnail) {
        QByteArray thmb;
        put(thmb, quint64(thumbnailId), 2);
        put(thmb, 1, 2);
        put(thmb, gridId, 2);
        iref += box("thmb", thmb);
    }

    QByteArray gridData;
    put(gridData, 0, 1);
    put(gridData, 1, 1); // 32-bit sizes
    put(gridData, quint64(rows - 1), 1);
    put(gridData, quint64(columns - 1), 1);
    put(gridData, quint64(grid.size.width()), 4);
    put(gridData, quint64(grid.size.height()), 4);

    QByteArray hdlr;
    put(hdlr, 0, 4);
    hdlr += "pict";
    put(hdlr, 0, 12);
    hdlr.append('\0');
    QByteArray pitm;
    put(pitm, gridId, 2);
    QByteArray ftyp("heic");
    put(ftyp, 0, 4);
    ftyp += "mif1heic";

    QByteArray mdat;
    QList<qint64> encodedAt;
    for (const Encoded &picture : encoded) {
        encodedAt.append(mdat.size());
        mdat += picture.data;
    }
    const qint64 thumbnailAt = mdat.size();
    if (thumbnail)
        mdat += thumbnail->data;

    // The locations: the grid's data in idat, the rest in mdat (offsets from the
    // file's start, known once the meta box's size is).
    const auto metaWith = [&](qint64 dataStart) {
        QByteArray iloc;
        put(iloc, 0x44, 1);
        put(iloc, 0x00, 1);
        put(iloc, quint64(items), 2);
        const auto item = [&](int id, int method, qint64 offset, qint64 length) {
            put(iloc, quint64(id), 2);
            put(iloc, quint64(method), 2);
            put(iloc, 0, 2);
            put(iloc, 1, 2);
            put(iloc, quint64(offset), 4);
            put(iloc, quint64(length), 4);
        };
        item(gridId, 1, 0, gridData.size());
        for (int i = 0; i < tiles; ++i) {
            const Encoded &picture = encoded[tileData[i]];
            item(2 + i, 0, dataStart + encodedAt[tileData[i]], picture.data.size());
        }
        if (thumbnail)
            item(thumbnailId, 0, dataStart + thumbnailAt, thumbnail->data.size());
        return fullBox("meta", 0, 0,
                       fullBox("hdlr", 0, 0, hdlr) + fullBox("pitm", 0, 0, pitm) + fullBox("iloc", 1, 0, iloc)
                           + fullBox("iinf", 0, 0, iinf) + fullBox("iref", 0, 0, iref) + iprp
                           + box("idat", gridData));
    };
    const QByteArray head = box("ftyp", ftyp);
    const qint64 metaSize = metaWith(0).size();
    const QByteArray meta = metaWith(head.size() + metaSize + 8);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(head + meta + box("mdat", mdat)) > 0 && file.flush();
}

// Each quarter of the picture a colour of its own (red, green, blue, white from the
// top left, clockwise), which shows how it was turned; the tiles of a quarter are
// one image, encoded once.
inline HeicGrid quarteredGrid(QSize size, int tile)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::white, Qt::blue};
    QList<QImage> flat;
    for (const QColor &colour : colours) {
        QImage image(tile, tile, QImage::Format_RGB888);
        image.fill(colour);
        flat.append(image);
    }
    HeicGrid grid;
    grid.size = size;
    grid.tile = tile;
    grid.tileAt = [size, tile, flat](int column, int row) {
        const bool right = (column * tile + tile / 2) >= size.width() / 2;
        const bool bottom = (row * tile + tile / 2) >= size.height() / 2;
        return flat[(bottom ? 2 : 0) + (right ? 1 : 0)];
    };
    return grid;
}
