// Importing 500 camera-sized photos: the EXIF only, as the import does, against
// decoding every photo (what an import that made its thumbnails up front would
// pay); and matching 500 positions to 48,618 landmarks, against a scan of all.
#include "anime/anitabilandmarkpack.h"
#include "anime/landmarknames.h"
#include "anime/landmarkgrid.h"
#include "photos/photoimport.h"
#include "photos/worklandmarks.h"
#include "benchgoals.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

namespace {

constexpr int photoCount = 500;

// The task run on the event loop to its end.
PhotoImportResult finish(QCoro::Task<PhotoImportResult> task)
{
    std::optional<PhotoImportResult> result;
    auto run = [&]() -> QCoro::Task<> { result = co_await std::move(task); };
    run();
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *result;
}

// 500 JPEGs of 3,000 × 2,000 pixels (about 1 MB each: noise compresses badly)
// with a position near Uji, a time and a camera, made once per run.
const QTemporaryDir &photoFolder()
{
    static const QTemporaryDir folder;
    static const bool made = [] {
        QImage picture(3000, 2000, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb(x / 12, y / 8, int(random.bounded(64)));
        }
        const QString first = folder.filePath(u"IMG_0000.jpg"_qs);
        picture.save(first, "jpeg", 85);
        for (int i = 0; i < photoCount; ++i) {
            const QString path = folder.filePath(u"IMG_%1.jpg"_qs.arg(i, 4, 10, QChar(u'0')));
            if (i > 0)
                QFile::copy(first, path);
            auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            Exiv2::ExifData exif;
            exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
            exif["Exif.GPSInfo.GPSLatitude"] = "34/1 53/1 " + std::to_string(3000 + i) + "/100";
            exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string("E");
            exif["Exif.GPSInfo.GPSLongitude"] = "135/1 48/1 " + std::to_string(2700 + i) + "/100";
            exif["Exif.Photo.DateTimeOriginal"] = std::string("2024:04:20 15:30:00");
            exif["Exif.Photo.OffsetTimeOriginal"] = std::string("+09:00");
            exif["Exif.Image.Make"] = std::string("Camera");
            file->setExifData(exif);
            file->writeMetadata();
        }
        return true;
    }();
    Q_UNUSED(made);
    return folder;
}

void importExif(benchmark::State &state)
{
    const QString folder = photoFolder().path();
    for (auto _ : state) {
        const auto result = finish(PhotoImport::readAll({folder}, {}, [](int, int) {}, CancelToken()));
        if (result.read.size() != photoCount)
            state.SkipWithError("not every photo was read");
    }
}
BENCHMARK(importExif)->Unit(benchmark::kMillisecond)->UseRealTime();

void decodeEveryPhoto(benchmark::State &state)
{
    const QStringList paths = PhotoImport::photoPaths({photoFolder().path()}, nullptr);
    for (auto _ : state)
        for (const QString &path : paths)
            benchmark::DoNotOptimize(QImageReader(path).read());
}
BENCHMARK(decodeEveryPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// As many landmarks as the packaged works have, most of them in Japan.
QList<LandmarkGrid::Landmark> packagedSizedLandmarks()
{
    QRandomGenerator random(11);
    QList<LandmarkGrid::Landmark> landmarks;
    for (int i = 0; i < 48'618; ++i)
        landmarks.append({i / 40 + 1, QString::number(i % 40), u"地标"_qs + QString::number(i),
                          {31 + random.generateDouble() * 12, 130 + random.generateDouble() * 12}});
    return landmarks;
}

QList<Geo::Coordinate> photoPlaces()
{
    QRandomGenerator random(13);
    QList<Geo::Coordinate> places;
    for (int i = 0; i < photoCount; ++i)
        places.append({34.8 + random.generateDouble() * 0.2, 135.7 + random.generateDouble() * 0.2});
    return places;
}

void matchNearest(benchmark::State &state)
{
    const LandmarkGrid grid(packagedSizedLandmarks());
    const QList<Geo::Coordinate> places = photoPlaces();
    for (auto _ : state)
        for (const Geo::Coordinate &place : places)
            benchmark::DoNotOptimize(grid.nearest(place, 50));
}
BENCHMARK(matchNearest)->Unit(benchmark::kMicrosecond);

void scanEveryLandmark(benchmark::State &state)
{
    const QList<LandmarkGrid::Landmark> landmarks = packagedSizedLandmarks();
    const QList<Geo::Coordinate> places = photoPlaces();
    for (auto _ : state)
        for (const Geo::Coordinate &place : places) {
            double best = 50;
            const LandmarkGrid::Landmark *nearest = nullptr;
            for (const LandmarkGrid::Landmark &l : landmarks)
                if (const double m = Geo::distanceMeters(place.latitude, place.longitude, l.coordinate.latitude,
                                                         l.coordinate.longitude); m <= best) {
                    best = m;
                    nearest = &l;
                }
            benchmark::DoNotOptimize(nearest);
        }
}
BENCHMARK(scanEveryLandmark)->Unit(benchmark::kMicrosecond);

// The names of every packaged landmark keyed for "未匹配的照片", once per run of the app.
void landmarkNamesMade(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LandmarkNames(AnitabiLandmarkPack::shared()).size());
}
BENCHMARK(landmarkNamesMade)->Unit(benchmark::kMillisecond)->Iterations(3);

// A work's visited landmarks from 2,000 photos at its packaged landmarks (吹响吧！上低音号
// around Uji, where they stand close): what a page of that work works out at each change.
void workVisited(benchmark::State &state)
{
    const QList<LandmarkGrid::Landmark> landmarks = AnitabiLandmarkPack::shared().landmarks(115908);
    const WorkLandmarks visits(115908, landmarks);
    QList<PhotoVisit> photos;
    for (int i = 0; i < 2000; ++i) {
        const Geo::Coordinate at = landmarks[i % landmarks.size()].coordinate;
        photos.append({u"/photos/IMG_%1.jpg"_qs.arg(i), 1000, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), std::nullopt,
                       false, Geo::Coordinate{at.latitude + 0.00004, at.longitude}});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(visits.visited(photos, 50));
}
BENCHMARK(workVisited)->Unit(benchmark::kMillisecond);

// One keystroke of the name search over every packaged landmark.
void landmarkNameKeystroke(benchmark::State &state)
{
    const LandmarkNames &names = LandmarkNames::packaged();
    const QString query = QString::fromUtf8(state.range(0) == 0 ? "駅" : "京都コンサート");
    for (auto _ : state)
        benchmark::DoNotOptimize(names.search(query, 115908, 50));
}
BENCHMARK(landmarkNameKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchGoal::runWithGoals({{"importExif", "wall", 5, "s"}});
    benchmark::Shutdown();
}
