#include "photos/comparisonmodel.h"
#include "anime/anitabilandmarkpack.h"
#include "map/maptiles.h"
#include "photos/comparisonimage.h"
#include "photos/photofile.h"
#include "photos/photolibrary.h"
#include "plans/planstills.h"
#include "platform/workerthread.h"
#include "services/appservices.h"
#include "shell/portaldialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>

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

// The larger still through the picture cache (held there while the landmark
// is a stop of the work's plan), then the photo read off the GUI thread.
QCoro::Task<StillAndPhoto> stillAndPhoto(MapTiles &pictures, qint64 workId, ComparisonModel::Item item,
                                         CancelToken token)
{
    auto fetching = pictures.fetchPicture(ComparisonImage::largerStill(*item.point.imageURL), token,
                                          PlanStills::holder(workId, item.point.id));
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

// Why a still did not come, as the user reads it.
QString stillReason(const WebError &error)
{
    return error.kind == WebErrorKind::Transport ? QStringLiteral("剧照需联网载入一次")
                                                 : QStringLiteral("剧照无法载入");
}

const QString unreadablePhoto = QStringLiteral("照片无法读取");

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
    reset();
}

void ComparisonModel::setPointId(const QString &id)
{
    if (id == m_pointId)
        return;
    m_pointId = id;
    updateItems();
    reset();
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

void ComparisonModel::reset()
{
    // What was loaded or counted was for other landmarks: load() starts again.
    m_task.cancel();
    m_still = {};
    m_photo = {};
    m_photoExif.reset();
    m_preview = {};
    m_ready = 0;
    setState(false, QString(), QString());
}

bool ComparisonModel::canSave() const
{
    if (m_busy)
        return false;
    return m_pointId.isEmpty() ? m_ready > 0 : !m_preview.isNull();
}

QUrl ComparisonModel::saveFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath());
}

QUrl ComparisonModel::suggestedFile(const QUrl &folder, bool png) const
{
    if (m_items.isEmpty() || chosenLocalPath(folder).isEmpty())
        return {};
    const QString stem = (m_work && !m_work->title.trimmed().isEmpty() ? fileStem(m_work->title) + u'-' : QString())
        + fileStem(m_items.first().point.name) + u"-对比"_qs;
    const QString suffix = png ? u".png"_qs : u".jpg"_qs;
    // A name of its own, so that nothing is replaced unless the user picks a file.
    const QDir dir(chosenLocalPath(folder));
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(dir.filePath(name)) && n < 1000; ++n)
        name = stem + u' ' + QString::number(n) + suffix;
    return QUrl::fromLocalFile(dir.filePath(name));
}

QUrl ComparisonModel::folderOf(const QUrl &file) const
{
    const QString path = chosenLocalPath(file);
    return path.isEmpty() ? saveFolder() : QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

QString ComparisonModel::fileInFolder(const QString &folder, qsizetype index, bool png) const
{
    return QDir(folder).filePath(QStringLiteral("%1 %2 对比.%3")
                                     .arg(index + 1, 2, 10, QChar(u'0'))
                                     .arg(fileStem(m_items[index].point.name), png ? u"png"_qs : u"jpg"_qs));
}

QString ComparisonModel::replaceQuestion(const QUrl &target, bool png) const
{
    const QString path = chosenLocalPath(target);
    if (path.isEmpty())
        return {};
    if (!m_pointId.isEmpty()) {
        return QFileInfo(path).isFile()
            ? QStringLiteral("「%1」已存在。要替换它吗？").arg(QFileInfo(path).fileName())
            : QString();
    }
    qsizetype existing = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        existing += QFileInfo::exists(fileInFolder(path, i, png)) ? 1 : 0;
    return existing == 0 ? QString()
                         : QStringLiteral("这个文件夹里已有 %1 张同名的对比图。要替换它们吗？").arg(existing);
}

void ComparisonModel::setState(bool busy, const QString &status, const QString &problem)
{
    m_busy = busy;
    m_status = status;
    m_problem = problem;
    emit stateChanged();
}

void ComparisonModel::load()
{
    if (m_items.isEmpty())
        return;
    if (m_pointId.isEmpty()) {
        m_task.restart(QString::number(++m_runs),
                       [this, items = m_items](CancelToken token) { return check(std::move(token), items); });
        return;
    }
    const Item item = m_items.first();
    m_task.restart(QString::number(++m_runs),
                   [this, item](CancelToken token) { return loadPreview(std::move(token), item); });
}

QCoro::Task<> ComparisonModel::loadPreview(CancelToken token, Item item)
{
    setState(true, QStringLiteral("正在载入剧照和照片…"), QString());
    auto loading = stillAndPhoto(m_pictures, m_workId, item, token);
    const StillAndPhoto loaded = co_await loading;
    if (token.isCancelled())
        co_return;
    const auto &[still, photo] = loaded;
    m_still = still.value_or(QImage());
    m_photo = photo.image;
    m_photoExif = photo.exif;
    recompose();
    QStringList reasons;
    if (!still)
        reasons.append(stillReason(still.error()));
    if (photo.failure == PhotoFile::LoadError::TooLarge)
        reasons.append(PhotoFile::message(*photo.failure));
    else if (photo.image.isNull())
        reasons.append(unreadablePhoto);
    setState(false, QString(),
             reasons.isEmpty() ? QString() : QStringLiteral("无法生成对比图：%1。").arg(reasons.join(u"；"_qs)));
}

// Stills seen before are there; of the others, the first asked for tells
// whether the network is: if it comes, the rest will come too.
QCoro::Task<> ComparisonModel::check(CancelToken token, QList<Item> items)
{
    setState(true, QStringLiteral("正在查看哪些剧照已载入…"), QString());
    int ready = 0;
    QMap<QString, int> missing; // by reason
    enum class Network { Unknown, There, Out } network = Network::Unknown;
    for (const Item &item : std::as_const(items)) {
        const QUrl still = ComparisonImage::largerStill(*item.point.imageURL);
        if (!QFileInfo(item.photoPath).isReadable()) {
            ++missing[unreadablePhoto];
        } else if (m_pictures.isOnDisk(still) || network == Network::There) {
            ++ready;
        } else if (network == Network::Out) {
            ++missing[QStringLiteral("剧照需联网载入一次")];
        } else {
            auto fetching = m_pictures.fetchPicture(still, token);
            const auto fetched = co_await fetching;
            if (token.isCancelled())
                co_return;
            if (fetched) {
                network = Network::There;
                ++ready;
            } else {
                if (fetched.error().kind == WebErrorKind::Transport)
                    network = Network::Out;
                ++missing[stillReason(fetched.error())];
            }
        }
    }
    m_ready = ready;
    QStringList reasons;
    for (auto reason = missing.cbegin(); reason != missing.cend(); ++reason)
        reasons.append(reason.key());
    setState(false, QString(),
             reasons.isEmpty() ? QString()
                               : QStringLiteral("%1 个中有 %2 个可生成：%3")
                                     .arg(items.size())
                                     .arg(ready)
                                     .arg(reasons.join(u"；"_qs)));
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
    if (m_items.isEmpty())
        return;
    const QString path = chosenLocalPath(target);
    if (path.isEmpty()) {
        setState(false, QStringLiteral("未保存：只能保存到这台电脑上的文件夹。"), m_problem);
        return;
    }
    if (!m_pointId.isEmpty()) {
        writeOne(path);
        return;
    }
    m_task.restart(QString::number(++m_runs), [this, items = m_items, folder = path, png](CancelToken token) {
        return write(std::move(token), items, folder, png);
    });
}

// The preview is the image at full size: it is what is written.
void ComparisonModel::writeOne(const QString &file)
{
    if (m_preview.isNull()) {
        setState(false, QStringLiteral("未保存：%1").arg(m_problem.isEmpty() ? u"剧照和照片尚未载入。"_qs : m_problem),
                 m_problem);
        return;
    }
    const bool png = file.endsWith(u".png"_qs, Qt::CaseInsensitive);
    const auto position = m_keepPosition && m_photoExif ? m_photoExif->position : std::nullopt;
    const auto done = ComparisonImage::write(m_preview, file, png ? ComparisonImage::Format::Png
                                                                  : ComparisonImage::Format::Jpeg, position);
    setState(false, done ? QStringLiteral("已保存到 %1。").arg(QFileInfo(file).fileName())
                         : QStringLiteral("未保存 %1：%2。").arg(QFileInfo(file).fileName(), done.error()),
             m_problem);
}

QCoro::Task<> ComparisonModel::write(CancelToken token, QList<Item> items, QString folder, bool png)
{
    int written = 0;
    QMap<QString, QStringList> failures; // landmark names by reason
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        setState(true, QStringLiteral("正在生成对比图 %1 / %2…").arg(i + 1).arg(items.size()), m_problem);
        auto loading = stillAndPhoto(m_pictures, m_workId, item, token);
        const StillAndPhoto loaded = co_await loading;
        if (token.isCancelled() || !m_work)
            co_return;
        const auto &[still, photo] = loaded;
        if (!still || photo.image.isNull()) {
            failures[photo.image.isNull() ? unreadablePhoto : stillReason(still.error())].append(item.point.name);
            continue;
        }
        // A set is cropped centred: no preview showed another crop.
        const QImage image = ComparisonImage::compose(*still, photo.image, captionOf(*m_work, item.point, photo.exif),
                                                      m_stacked ? ComparisonLayout::Stacked
                                                                : ComparisonLayout::SideBySide,
                                                      0);
        const auto position = m_keepPosition && photo.exif ? photo.exif->position : std::nullopt;
        const auto done = ComparisonImage::write(image, fileInFolder(folder, i, png),
                                                 png ? ComparisonImage::Format::Png : ComparisonImage::Format::Jpeg,
                                                 position);
        if (done)
            ++written;
        else
            failures[done.error()].append(item.point.name);
    }
    QString status = QStringLiteral("已保存 %1 张对比图。").arg(written);
    for (auto failure = failures.cbegin(); failure != failures.cend(); ++failure)
        status += QStringLiteral("未能生成：%1（%2）。").arg(failure.value().join(u"、"_qs), failure.key());
    setState(false, status, m_problem);
}
