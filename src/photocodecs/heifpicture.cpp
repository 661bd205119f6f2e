// A HEIC or HEIF file's primary picture through libheif, decoded near the size
// shown: from a thumbnail the file holds when that is large enough, tile by tile
// when the picture is a grid (as phones store photos), else whole and shrunk at once.
#include "codecs.h"
#include "heifgrid.h"
#include "heifhandles.h"
#include "shrinker.h"

#include <QFile>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using PhotoFile::LoadError;

// A photo's file is at most tens of megabytes; larger ones are not read.
constexpr qint64 maxFileSize = 256 * 1024 * 1024;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return {};
    return file.readAll();
}

// libheif reads the bytes where they lie; they outlive every context over them.
// It refuses a picture 32,768 pixels wide or high as it reads the file: that one
// is too large too.
std::expected<HeifContext, LoadError> contextOver(const QByteArray &bytes)
{
    HeifContext context(heif_context_alloc());
    if (!context)
        return std::unexpected(LoadError::Unreadable);
    const heif_error error =
        heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr);
    if (error.subcode == heif_suberror_Security_limit_exceeded)
        return std::unexpected(LoadError::TooLarge);
    if (error.code != heif_error_Ok)
        return std::unexpected(LoadError::Unreadable);
    return context;
}

bool withinLimit(QSize size)
{
    return qint64(size.width()) * size.height() <= PhotoFile::maxPixels;
}

std::expected<HeifImage, LoadError> decode(heif_image_handle *handle, bool alpha)
{
    const HeifOptions options(heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               options.get());
    HeifImage image(decoded);
    if (error.code == heif_error_Unsupported_feature && error.subcode == heif_suberror_Unsupported_codec)
        return std::unexpected(LoadError::NoHeifDecoder);
    if (error.code != heif_error_Ok || !image)
        return std::unexpected(LoadError::Unreadable);
    return image;
}

struct Pixels {
    const uchar *rows = nullptr;
    int stride = 0;
    QSize size;
};

Pixels pixelsOf(const HeifImage &image)
{
    Pixels pixels;
    pixels.rows = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &pixels.stride);
    pixels.size = QSize(heif_image_get_width(image.get(), heif_channel_interleaved),
                        heif_image_get_height(image.get(), heif_channel_interleaved));
    if (!pixels.rows || pixels.size.isEmpty())
        return {};
    return pixels;
}

// The decoded picture as it is, its pixels not copied.
QImage wrapped(HeifImage image, bool alpha)
{
    const Pixels pixels = pixelsOf(image);
    if (!pixels.rows)
        return {};
    return QImage(pixels.rows, pixels.size.width(), pixels.size.height(), pixels.stride,
                  alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
                  [](void *owned) { heif_image_release(static_cast<heif_image *>(owned)); }, image.release());
}

QImage shrunk(const HeifImage &image, bool alpha, QSize target)
{
    const Pixels pixels = pixelsOf(image);
    if (!pixels.rows)
        return {};
    Shrinker shrinker(pixels.size, target, alpha ? 4 : 3);
    for (int y = 0; y < pixels.size.height(); ++y)
        shrinker.add(0, y, pixels.rows + qsizetype(y) * pixels.stride, pixels.size.width());
    return shrinker.image();
}

// The size to decode to: fitted into `bound` when that is at most half the
// picture's; nearer, the mean of whole pixels shows steps, and PhotoFile::load
// scales the rest of the way (as it does below 16 pixels, for the Shrinker's sums).
QSize targetFor(QSize full, QSize bound)
{
    if (!bound.isValid())
        return {};
    QSize fitted = full.scaled(bound, Qt::KeepAspectRatio);
    if (qint64(fitted.width()) * fitted.height() < 16)
        fitted = full.scaled(QSize(16, 16), Qt::KeepAspectRatio);
    fitted = fitted.expandedTo(QSize(1, 1));
    if (fitted.width() * 2 > full.width() || fitted.height() * 2 > full.height())
        return {};
    return fitted;
}

// The smallest thumbnail of the picture's shape that covers `shown`.
HeifHandle thumbnailFor(heif_image_handle *primary, QSize full, QSize shown)
{
    constexpr int most = 8;
    heif_item_id ids[most];
    const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, most);
    HeifHandle best;
    for (int i = 0; i < count; ++i) {
        heif_image_handle *found = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &found).code != heif_error_Ok)
            continue;
        HeifHandle thumbnail(found);
        const QSize size(heif_image_handle_get_width(found), heif_image_handle_get_height(found));
        // A "thumbnail" larger than the picture is none.
        const bool covers = size.width() >= shown.width() && size.height() >= shown.height()
            && size.width() <= full.width() && size.height() <= full.height();
        const bool sameShape = std::abs(qint64(size.width()) * full.height() - qint64(size.height()) * full.width())
            <= qint64(std::max(full.width(), full.height())) * 2;
        const bool smaller = !best
            || qint64(size.width()) * size.height()
                < qint64(heif_image_handle_get_width(best.get())) * heif_image_handle_get_height(best.get());
        if (covers && sameShape && smaller)
            best = std::move(thumbnail);
    }
    return best;
}

QImage transformed(QImage image, const QList<HeifGrid::Transform> &transforms)
{
    for (const HeifGrid::Transform &transform : transforms) {
        if (transform.step == HeifGrid::Step::Rotate)
            image = image.transformed(QTransform().rotate(-90.0 * transform.value));
        else
            image = image.mirrored(transform.value == 1, transform.value == 0);
    }
    return image;
}

bool turnedOnItsSide(const QList<HeifGrid::Transform> &transforms)
{
    int quarters = 0;
    for (const HeifGrid::Transform &transform : transforms)
        if (transform.step == HeifGrid::Step::Rotate)
            quarters += transform.value;
    return quarters % 2 == 1;
}

// A grid of equal tiles covering the picture as stored, before it is turned;
// `tile` is empty when the tiles are not all alike.
struct Tiling {
    QSize stored;
    QSize tile;
    int columns = 0;
};

// Absent when a tile is over the limit itself: libheif would decode it whole,
// whichever way the grid is decoded.
std::optional<Tiling> tilingOf(heif_context *context, heif_image_handle *primary, const HeifGrid &grid)
{
    Tiling tiling;
    tiling.stored = QSize(heif_image_handle_get_ispe_width(primary), heif_image_handle_get_ispe_height(primary));
    bool alike = true;
    for (const quint32 id : grid.tiles) {
        heif_image_handle *found = nullptr;
        if (heif_context_get_image_handle(context, id, &found).code != heif_error_Ok) {
            alike = false;
            continue;
        }
        const HeifHandle tile(found);
        const QSize size(heif_image_handle_get_width(found), heif_image_handle_get_height(found));
        if (!withinLimit(size))
            return std::nullopt;
        alike = alike && !size.isEmpty() && (!tiling.tile.isValid() || size == tiling.tile);
        tiling.tile = size;
    }
    const QSize shown(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
    if (!alike || tiling.stored.isEmpty()
        || shown != (turnedOnItsSide(grid.transforms) ? tiling.stored.transposed() : tiling.stored))
        return Tiling{};
    tiling.columns = (tiling.stored.width() + tiling.tile.width() - 1) / tiling.tile.width();
    const int rows = (tiling.stored.height() + tiling.tile.height() - 1) / tiling.tile.height();
    if (qint64(tiling.columns) * rows != grid.tiles.size())
        return Tiling{};
    return tiling;
}

// Each tile decoded alone and added to the shrunk picture at once, on two
// threads where there are two cores, each with a context of its own.
std::expected<QImage, LoadError> shrunkTileByTile(const QByteArray &bytes, heif_context *context, const HeifGrid &grid,
                                                  const Tiling &tiling, QSize target)
{
    Shrinker shrinker(tiling.stored, turnedOnItsSide(grid.transforms) ? target.transposed() : target, 3);
    std::mutex adding;
    std::atomic<qsizetype> next = 0;
    std::atomic<bool> failed = false;
    std::atomic<LoadError> failure = LoadError::Unreadable;
    const auto decodeTiles = [&](heif_context *from) {
        for (qsizetype i = next++; i < grid.tiles.size() && !failed; i = next++) {
            heif_image_handle *found = nullptr;
            std::expected<HeifImage, LoadError> tile = std::unexpected(LoadError::Unreadable);
            if (heif_context_get_image_handle(from, grid.tiles[i], &found).code == heif_error_Ok)
                tile = decode(HeifHandle(found).get(), false);
            const Pixels pixels = tile ? pixelsOf(*tile) : Pixels{};
            if (!pixels.rows) {
                failure = tile ? LoadError::Unreadable : tile.error();
                failed = true;
                return;
            }
            const int x = int(i % tiling.columns) * tiling.tile.width();
            const int y = int(i / tiling.columns) * tiling.tile.height();
            const std::lock_guard lock(adding);
            for (int row = 0; row < pixels.size.height(); ++row)
                shrinker.add(x, y + row, pixels.rows + qsizetype(row) * pixels.stride, pixels.size.width());
        }
    };
    std::thread second;
    std::expected<HeifContext, LoadError> secondContext = std::unexpected(LoadError::Unreadable);
    if (std::thread::hardware_concurrency() > 1 && grid.tiles.size() > 1) {
        secondContext = contextOver(bytes);
        if (secondContext)
            second = std::thread(decodeTiles, secondContext->get());
    }
    decodeTiles(context);
    if (second.joinable())
        second.join();
    if (failed)
        return std::unexpected(failure.load());
    return transformed(shrinker.image(), grid.transforms);
}

} // namespace

namespace Codecs {

std::expected<QImage, LoadError> heifImage(const QString &path, QSize bound)
{
    QByteArray bytes = readFile(path);
    if (bytes.isEmpty())
        return std::unexpected(LoadError::Unreadable);
    const auto grid = HeifGrid::read(bytes);
    if (grid) {
        // Tiles are hidden items, which libheif 1.15 gives no handle for.
        char *data = bytes.data();
        for (const qsizetype flags : grid->hiddenFlags)
            data[flags] = char(data[flags] & ~1);
    }
    const auto context = contextOver(bytes);
    if (!context)
        return std::unexpected(context.error());
    heif_image_handle *found = nullptr;
    if (heif_context_get_primary_image_handle(context->get(), &found).code != heif_error_Ok)
        return std::unexpected(LoadError::Unreadable);
    const HeifHandle primary(found);
    const QSize full(heif_image_handle_get_width(found), heif_image_handle_get_height(found));
    if (full.isEmpty())
        return std::unexpected(LoadError::Unreadable);
    if (!withinLimit(full)
        || !withinLimit(QSize(heif_image_handle_get_ispe_width(found), heif_image_handle_get_ispe_height(found))))
        return std::unexpected(LoadError::TooLarge);
    const auto tiling = grid ? tilingOf(context->get(), found, *grid) : std::optional(Tiling{});
    if (!tiling)
        return std::unexpected(LoadError::TooLarge);
    const bool alpha = heif_image_handle_has_alpha_channel(found);

    if (bound.isValid() && (full.width() > bound.width() || full.height() > bound.height())) {
        if (const HeifHandle thumbnail = thumbnailFor(found, full, full.scaled(bound, Qt::KeepAspectRatio))) {
            const bool thumbnailAlpha = heif_image_handle_has_alpha_channel(thumbnail.get());
            auto decoded = decode(thumbnail.get(), thumbnailAlpha);
            if (decoded)
                return wrapped(std::move(*decoded), thumbnailAlpha);
        }
    }
    const QSize target = targetFor(full, bound);
    if (target.isValid() && tiling->tile.isValid() && !alpha)
        return shrunkTileByTile(bytes, context->get(), *grid, *tiling, target);
    auto decoded = decode(found, alpha);
    if (!decoded)
        return std::unexpected(decoded.error());
    if (!target.isValid())
        return wrapped(std::move(*decoded), alpha);
    return shrunk(*decoded, alpha, target);
}

}
