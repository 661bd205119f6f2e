// A HEIC or HEIF file's EXIF through libheif.
#include "codecs.h"
#include "heifhandles.h"

#include <QFile>

namespace {

// The primary picture of a HEIF file, with the context that owns it.
struct HeifPrimary {
    HeifContext context;
    HeifHandle handle;
};

std::optional<HeifPrimary> openHeif(const QString &path)
{
    HeifContext context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return std::nullopt;
    return HeifPrimary{std::move(context), HeifHandle(handle)};
}

// The first EXIF block, without the four bytes that say where its TIFF header starts.
QByteArray heifExifBlock(const heif_image_handle *handle)
{
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
        return {};
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size < 4 || size > 16 * 1024 * 1024)
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    const quint32 start = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
    if (start > size - 4)
        return {};
    return block.mid(4 + start);
}

} // namespace

namespace Codecs {

std::expected<PhotoExif, QString> heifExif(const QString &path)
{
    const auto heif = openHeif(path);
    if (!heif)
        return std::unexpected(QStringLiteral("无法读取此 HEIC 文件"));
    if (!heif_have_decoder_for_format(heif_compression_HEVC))
        return std::unexpected(QStringLiteral("这台电脑缺少 HEIC 解码器"));
    const QByteArray block = heifExifBlock(heif->handle.get());
    if (block.isEmpty())
        return PhotoExif{};
    // libheif turns the picture upright itself: the Orientation tag no longer applies.
    PhotoExif exif = exifOfBlock(block).value_or(PhotoExif{});
    exif.orientation = 1;
    return exif;
}

}
