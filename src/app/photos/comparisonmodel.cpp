#include "photos/comparisonmodel.h"
#include "anime/anitabilandmarkpack.h"
#include "map/maptiles.h"
#include "photos/comparisonimage.h"
#include "photos/photofile.h"
#include "photos/photolibrary.h"
#include "platform/workerthread.h"
#include "services/appservices.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct PhotoPicture {
    QImage image;
    std::optional<PhotoFile::LoadError> failure;
    std::optional<PhotoExif> exif;
};

PhotoPicture loadPhoto(QString path)
{
    const auto exif = PhotoFile::readExif(path);
    const auto image = PhotoFile::load(path, QSize(ComparisonImage::maxWidth, ComparisonImage::maxWidth));
    return {image.value_or(QImage()), image ? std::nullopt : std::optional(image.error()),
            exif ? std::optional(*exif) : std::nullopt};
}

struct StillAndPhoto {
    std::expected<QImage, WebError> still;
    PhotoPicture photo;
};

// The larger still through the picture cache, then the photo read off the GUI thread.
QCoro::Task<StillAndPhoto> stillAndPhoto(MapTiles &pictures, ComparisonModel::Item item, CancelToken token)
{
    auto fetching = pictures.fetchPicture(ComparisonImage::largerStill(*item.point.imageURL), token);
    auto still = co_await fetching;
    if (token.isCancelled())
        co_return StillAndPhoto{std::move(still), {}};
    // Awaited on a line of its own: GCC 12 loses the still when a co_await sits
    // inside the braces that build the result.
    PhotoPicture photo = co_await onWorkerThread(PhotoFile::decodingPool(), &loadPhoto, item.photoPath);
    co_return StillAndPhoto{std::move(still), std::move(photo)};
}

ComparisonCaption captionOf(const AnitabiWork &work, const AnitabiPoint &point, const std::optional<PhotoExif> &exif)
{
    ComparisonCaption caption;
    caption.workTitle = work.title;
    caption.landmarkName = point.name;
    caption.sceneLabel = point.sceneLabel();
    if (exif && exif->takenAt)
        caption.photoDate = exif->takenAt->date();
    caption.stillCredit = point.origin ? QStringLiteral("剧照 · Anitabi · ") + *point.origin
                                       : QStringLiteral("剧照 · Anitabi");
    return caption;
}

// A file name from a landmark's name: no separators or characters file systems refuse.
QString fileStem(QString name)
{
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(refused, QStringLiteral("_"));
    return name.trimmed().isEmpty() ? QStringLiteral("对比图") : name.trimmed().left(80);
}

} // namespace

ComparisonModel::ComparisonModel(QObject *parent)
    : ComparisonModel(AppServices::current().photos, AppServices::current().tiles,
                      AppServices::current().endpoints.anitabiImages.host(), parent)
{
}

ComparisonModel::ComparisonModel(PhotoLibrary &library, MapTiles &pictures, QString imageHost, QObject *parent)
    : QObject(parent), m_library(library), m_pictures(pictures), m_imageHost(std::move(imageHost))
{
    connect(&m_library.visits(), &PhotoVisits::changed, this, &ComparisonModel::updateItems);
    connect(&m_library.visits(), &PhotoVisits::matchRadiusChanged, this, &ComparisonModel::updateItems);
}

void ComparisonModel::setWorkId(double id)
{
    if (qint64(id) == m_workId)
        return;
    m_workId = qint64(id);
    m_work = AnitabiLandmarkPack::shared().work(m_workId, m_imageHost);
    updateItems();
}

void ComparisonModel::setPointId(const QString &id)
{
    if (id == m_pointId)
        return;
    m_pointId = id;
    updateItems();
}

void ComparisonModel::setStacked(bool on)
{
    if (on == m_stacked)
        return;
    m_stacked = on;
    emit optionsChanged();
    recompose();
}

void ComparisonModel::setShift(double shift)
{
    shift = std::clamp(std::isfinite(shift) ? shift : 0.0, -1.0, 1.0);
    if (shift == m_shift)
        return;
    m_shift = shift;
    emit optionsChanged();
    recompose();
}

void ComparisonModel::updateItems()
{
    m_items.clear();
    if (m_work) {
        const QHash<QString, QList<PhotoVisit>> visited = m_library.visitedLandmarks(m_workId);
        for (const AnitabiPoint &point : m_work->points) {
            if (!m_pointId.isEmpty() && point.id != m_pointId)
                continue;
            const auto photos = visited.constFind(point.id);
            if (photos != visited.cend() && point.imageURL)
                m_items.append({point, photos->first().path});
        }
    }
    emit inputChanged();
}

QString ComparisonModel::suggestedName() const
{
    if (m_pointId.isEmpty() || m_items.isEmpty())
        return {};
    return fileStem(m_items.first().point.name) + QStringLiteral(" 对比.jpg");
}

void ComparisonModel::setState(bool busy, const QString &status)
{
    m_busy = busy;
    m_status = status;
    emit stateChanged();
}

void ComparisonModel::load()
{
    if (m_pointId.isEmpty() || m_items.isEmpty())
        return;
    const Item item = m_items.first();
    m_task.restart(QString::number(++m_runs),
                   [this, item](CancelToken token) { return loadPreview(std::move(token), item); });
}

QCoro::Task<> ComparisonModel::loadPreview(CancelToken token, Item item)
{
    setState(true, QStringLiteral("正在载入剧照和照片…"));
    auto loading = stillAndPhoto(m_pictures, item, token);
    const StillAndPhoto loaded = co_await loading;
    if (token.isCancelled())
        co_return;
    const auto &[still, photo] = loaded;
    m_still = still.value_or(QImage());
    m_photo = photo.image;
    m_photoExif = photo.exif;
    recompose();
    setState(false, !still ? QStringLiteral("无法载入剧照：请联网后再试。")
                  : photo.failure == PhotoFile::LoadError::TooLarge
                      ? PhotoFile::message(*photo.failure) + u'。'
                  : photo.image.isNull() ? QStringLiteral("无法读取照片。")
                                         : QString());
}

void ComparisonModel::recompose()
{
    if (m_still.isNull() || m_photo.isNull() || !m_work || m_items.isEmpty()) {
        m_preview = {};
    } else {
        m_preview = ComparisonImage::compose(m_still, m_photo, captionOf(*m_work, m_items.first().point, m_photoExif),
                                             m_stacked ? ComparisonLayout::Stacked : ComparisonLayout::SideBySide,
                                             m_shift);
    }
    emit stateChanged();
}

void ComparisonModel::save(const QUrl &target, bool png)
{
    if (!target.isLocalFile() || m_items.isEmpty())
        return;
    const bool folder = m_pointId.isEmpty();
    m_task.restart(QString::number(++m_runs), [this, items = m_items, path = target.toLocalFile(), folder,
                                               png](CancelToken token) {
        return write(std::move(token), items, path, folder, png);
    });
}

QCoro::Task<> ComparisonModel::write(CancelToken token, QList<Item> items, QString target, bool folder, bool png)
{
    int written = 0;
    QStringList failures;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        setState(true, QStringLiteral("正在生成对比图 %1 / %2…").arg(i + 1).arg(items.size()));
        auto loading = stillAndPhoto(m_pictures, item, token);
        const StillAndPhoto loaded = co_await loading;
        if (token.isCancelled() || !m_work)
            co_return;
        const auto &[still, photo] = loaded;
        if (!still || photo.image.isNull()) {
            failures.append(item.point.name);
            continue;
        }
        // One landmark: the options shown with its preview; a set: centred.
        const double shift = folder ? 0 : m_shift;
        const QImage image = ComparisonImage::compose(*still, photo.image, captionOf(*m_work, item.point, photo.exif),
                                                      m_stacked ? ComparisonLayout::Stacked
                                                                : ComparisonLayout::SideBySide,
                                                      shift);
        const bool asPng = png || (!folder && target.endsWith(u".png"_qs, Qt::CaseInsensitive));
        const QString path = folder ? QDir(target).filePath(QStringLiteral("%1 %2 对比.%3")
                                                                .arg(i + 1, 2, 10, QChar(u'0'))
                                                                .arg(fileStem(item.point.name), asPng ? u"png"_qs : u"jpg"_qs))
                                    : target;
        const auto position = m_keepPosition && photo.exif ? photo.exif->position : std::nullopt;
        const auto done = ComparisonImage::write(image, path, asPng ? ComparisonImage::Format::Png
                                                                    : ComparisonImage::Format::Jpeg, position);
        if (done)
            ++written;
        else
            failures.append(item.point.name);
    }
    QString status = QStringLiteral("已保存 %1 张对比图。").arg(written);
    if (!failures.isEmpty())
        status += QStringLiteral("未能生成：%1（剧照需联网载入一次）。").arg(failures.join(u"、"_qs));
    setState(false, status);
}
