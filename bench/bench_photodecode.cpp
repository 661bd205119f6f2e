// A 400 × 400 thumbnail of a phone's 48-megapixel HEIC (a grid of 512 × 512
// tiles, as phones store photos) and of a portrait JPEG, through PhotoFile::load
// as the app shows them, against decoding the whole picture first (what the app
// did before). Each benchmark reports the process's peak resident memory during
// one decode (Linux's high-water mark, set back before each) and what one decode
// added to it; run each alone (--benchmark_filter) for a process that held nothing
// of an earlier one.
#include "heicgrid.h"
#include "photofixtures.h"
#include "photos/photofile.h"
#include "benchgoals.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libheif/heif.h>

namespace {

constexpr QSize phone(8064, 6048);
constexpr QSize thumbnail(400, 400);
const char *const asShown = "as the app shows it";
const char *const before = "the way before";

// Light, shade and grain over the whole picture, so that tiles differ and the
// file is about as large as a phone's (noise compresses badly).
QRgb pixelAt(int x, int y)
{
    quint32 hash = quint32(x) * 73856093u ^ quint32(y) * 19349663u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    const int grain = int(hash % 16) - 8;
    const auto channel = [grain](double value) { return std::clamp(int(value) + grain, 0, 255); };
    return qRgb(channel(110 + 70 * std::sin(x / 300.0) * std::cos(y / 410.0)),
                channel(100 + 60 * std::sin((x + y) / 500.0)), channel(90 + 50 * std::cos(x / 700.0 - y / 350.0)));
}

QImage tileAt(int column, int row, int side)
{
    QImage tile(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            tile.setPixel(x, y, pixelAt(column * side + x, row * side + y));
    return tile;
}

// The same picture as one HEVC picture, not a grid (libheif's own encoder).
bool writeSingleHeic(const QString &path, QSize size)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_parameter(encoder, "preset", "ultrafast");
    heif_encoder_set_lossy_quality(encoder, 60);
    heif_image *image = nullptr;
    heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, size.width(), size.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = pixelAt(x, y);
            uint8_t *at = plane + qsizetype(y) * stride + 3 * x;
            at[0] = uint8_t(qRed(pixel));
            at[1] = uint8_t(qGreen(pixel));
            at[2] = uint8_t(qBlue(pixel));
        }
    }
    heif_image_handle *handle = nullptr;
    bool ok = heif_context_encode_image(context, image, encoder, nullptr, &handle).code == heif_error_Ok;
    ok = ok && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    heif_image_handle_release(handle);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

struct Photos {
    QString grid;
    QString single;
    QString portrait;
};

Photos photosIn(const QString &folder)
{
    return {folder + u"/IMG_0001.heic"_qs, folder + u"/single.heic"_qs, folder + u"/IMG_0002.jpg"_qs};
}

// A phone's HEIC, the same as one picture, a portrait JPEG stored on its side
// (EXIF orientation 6) as a camera writes it.
bool writePhotos(const Photos &photos)
{
    HeicGrid grid;
    grid.size = phone;
    grid.tile = 512;
    grid.quantizer = 26;
    grid.tileAt = [](int column, int row) { return tileAt(column, row, 512); };
    QImage stored(phone, QImage::Format_RGB32);
    for (int y = 0; y < phone.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(stored.scanLine(y));
        for (int x = 0; x < phone.width(); ++x)
            line[x] = pixelAt(x, y);
    }
    if (!writeHeicGrid(photos.grid, grid) || !writeSingleHeic(photos.single, phone)
        || !stored.save(photos.portrait, "jpeg", 90))
        return false;
    writeExif(photos.portrait, FixtureExif{.orientation = 6});
    return true;
}

// Made once per run, by a process of its own: what writing them leaves in memory
// would count in every peak measured here.
const Photos &photos()
{
    static QTemporaryDir folder;
    static const Photos made = [] {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {u"--write-photos"_qs, folder.path()});
        if (!writer.waitForFinished(600'000) || writer.exitCode() != 0)
            qFatal("the photos could not be written");
        return photosIn(folder.path());
    }();
    return made;
}

void resetPeak()
{
    QFile refs(u"/proc/self/clear_refs"_qs);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// VmHWM (the peak) or VmRSS (now), in MiB.
double megabytes(const char *field)
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QString::fromLatin1(field) + u":\\s+(\\d+) kB"_qs);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024;
}

// Each decode timed; the most memory the process held during one, and the most
// one decode added to what the process held as it began.
template<typename Decode>
void measure(benchmark::State &state, const char *label, Decode decode)
{
    photos();
    double peak = 0;
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const double start = megabytes("VmRSS");
        state.ResumeTiming();
        const QImage image = decode();
        state.PauseTiming();
        const double most = megabytes("VmHWM");
        peak = std::max(peak, most);
        added = std::max(added, most - start);
        if (image.size() != QSize(400, 300) && image.size() != QSize(300, 400))
            state.SkipWithError("not decoded to 400 × 400");
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["added_MB"] = added;
    state.SetLabel(label);
}

void heicGrid(benchmark::State &state)
{
    measure(state, asShown, [] { return PhotoFile::load(photos().grid, thumbnail).value_or(QImage()); });
}
BENCHMARK(heicGrid)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The way before: libheif decodes the grid whole, into a picture scaled by Qt.
void heicGridWhole(benchmark::State &state)
{
    measure(state, before, [] {
        heif_context *context = heif_context_alloc();
        heif_image_handle *handle = nullptr;
        heif_image *image = nullptr;
        QImage scaled;
        if (heif_context_read_from_file(context, QFile::encodeName(photos().grid).constData(), nullptr).code == heif_error_Ok
            && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok
            && heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
                == heif_error_Ok) {
            int stride = 0;
            const uint8_t *pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
            const QImage whole = QImage(pixels, phone.width(), phone.height(), stride, QImage::Format_RGBA8888).copy();
            scaled = whole.scaled(thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        heif_image_release(image);
        heif_image_handle_release(handle);
        heif_context_free(context);
        return scaled;
    });
}
BENCHMARK(heicGridWhole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A HEIC of one picture (no phone writes one this large) is still decoded whole.
void heicSingle(benchmark::State &state)
{
    measure(state, asShown, [] { return PhotoFile::load(photos().single, thumbnail).value_or(QImage()); });
}
BENCHMARK(heicSingle)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void jpegPortrait(benchmark::State &state)
{
    measure(state, "", [] { return PhotoFile::load(photos().portrait, thumbnail).value_or(QImage()); });
}
BENCHMARK(jpegPortrait)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The way before for a JPEG stored on its side: decoded whole, then scaled.
void jpegPortraitWhole(benchmark::State &state)
{
    measure(state, before, [] {
        QImageReader reader(photos().portrait);
        reader.setAutoTransform(true);
        reader.setAllocationLimit(0);
        return reader.read().scaled(thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}
BENCHMARK(jpegPortraitWhole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--write-photos")
        return writePhotos(photosIn(QString::fromLocal8Bit(argv[2]))) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    BenchGoal::runWithGoals({{"heicGrid", "wall", 1.5, "s"}, {"heicGrid", "peak_MB", 150, "MB"}});
    benchmark::Shutdown();
}
