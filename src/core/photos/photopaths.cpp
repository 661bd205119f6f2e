/*
 * Expands the chosen files and folders into a list of photo paths without repeats, and notes
 * reasons for entries left out. photoPaths sorts the choices into folders and single files,
 * resolves the folders to canonical roots, then lets one Walk go through them and adds the single
 * files last. The Walk needs the complete list of roots before it starts, since it decides by them
 * whether a link leads outside. Its sets of skipped paths and linked files span the folders, so a
 * thing met twice counts once.
 */
#include "photos/photoimport.h"
#include "photos/photofile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

// The walk reads native names: Qt's own would turn a name that is no UTF-8
// into one that opens nothing, and follows links wherever they lead.
namespace {

QString notAPhoto() { return QStringLiteral("不是 JPEG、PNG、WebP 或 HEIC 照片"); }

// Callers deal with folders and links first, so what is neither a regular file nor a device can
// only be a pipe or a socket.
std::optional<QString> notARegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("设备文件");
    return QStringLiteral("管道或套接字");
}

QString whyNoTarget(int error)
{
    switch (error) {
    case ELOOP: return QStringLiteral("链接循环");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("链接指向的文件不存在");
    case EACCES: return QStringLiteral("没有读取此链接的权限");
    default: return QStringLiteral("无法读取此链接");
    }
}

std::optional<QByteArray> canonical(const QByteArray &native)
{
    // With a null buffer realpath allocates the result, which must go back through free. On
    // failure errno is left for whyNoTarget.
    char *resolved = ::realpath(native.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray path(resolved);
    std::free(resolved);
    return path;
}

// `path` is `folder` or lies below it (both canonical).
bool within(const QByteArray &path, const QByteArray &folder)
{
    // Below "/" the next character is already part of a name, so the slash test further down would
    // fail.
    if (folder == "/")
        return true;
    // The slash keeps /a/bc from lying in /a/b: the prefix fits, but the character at index 4 is
    // c. The equality test comes first, so a path that gets past it with the prefix is longer, and
    // at() stays in range.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == '/');
}

struct Folder {
    QString path;         // as the user reaches it
    QByteArray canonical; // no link in it
};

class Walk {
public:
    Walk(QList<QByteArray> roots, QList<SkippedPhoto> &skipped) : m_roots(std::move(roots)), m_skipped(skipped) {}

    // Every photo below `root`, by path.
    QStringList photosIn(Folder root)
    {
        QStringList found;
        // A list of folders still to open instead of recursion: depth costs no call stack, and one
        // directory is open at a time.
        QList<Folder> pending{std::move(root)};
        while (!pending.isEmpty()) {
            const Folder folder = pending.takeLast();
            DIR *dir = ::opendir(QFile::encodeName(folder.path).constData());
            if (!dir) {
                skip(folder.path, errno == EACCES ? QStringLiteral("没有打开此文件夹的权限")
                                                  : QStringLiteral("无法打开此文件夹"), true);
                continue;
            }
            QList<QByteArray> names;
            while (const dirent *entry = ::readdir(dir)) {
                const QByteArray name(entry->d_name);
                if (name != "." && name != "..")
                    names.append(name);
            }
            // readdir gives no fixed order. Sorted names make the outcome repeatable, for instance
            // which of two links to one outside file is taken.
            std::ranges::sort(names);
            // The directory stays open for this loop because entry() looks names up relative to
            // its descriptor.
            for (const QByteArray &name : std::as_const(names))
                entry(::dirfd(dir), folder, name, found, pending);
            ::closedir(dir);
        }
        found.sort();
        return found;
    }

    void skip(const QString &path, const QString &reason, bool folder = false)
    {
        if (!m_skippedPaths.contains(path)) {
            m_skippedPaths.insert(path);
            m_skipped.append({path, reason, folder});
        }
    }

private:
    bool inRoots(const QByteArray &path) const
    {
        return std::ranges::any_of(m_roots, [&](const QByteArray &root) { return within(path, root); });
    }

    void entry(int dir, const Folder &folder, const QByteArray &name, QStringList &found, QList<Folder> &pending)
    {
        const QString path = (folder.path.endsWith(u'/') ? folder.path : folder.path + u'/') + QString::fromUtf8(name);
        struct stat own {};
        // Links are not followed here, so a link to a folder shows as a link and never enters
        // `pending`.
        if (::fstatat(dir, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
            skip(path, QStringLiteral("无法读取此文件"));
            return;
        }
        const bool isFolder = S_ISDIR(own.st_mode);
        // A path Qt cannot spell opens nothing, nor does what lies below it.
        if (!QByteArrayView(name).isValidUtf8()) {
            skip(path, isFolder ? QStringLiteral("文件夹名编码无效") : QStringLiteral("文件名编码无效"), isFolder);
            return;
        }
        // Thumbnails, caches and other programs' files, never the user's photos.
        if (name.startsWith('.')) {
            skip(path, isFolder ? QStringLiteral("隐藏文件夹") : QStringLiteral("隐藏文件"), isFolder);
            return;
        }
        if (isFolder) {
            // The entry is a real folder, so adding its name to a canonical path gives a canonical
            // path without asking realpath.
            pending.append({path, folder.canonical + (folder.canonical == "/" ? "" : "/") + name});
            return;
        }
        if (S_ISLNK(own.st_mode)) {
            link(dir, folder, name, path, found);
            return;
        }
        if (const auto reason = notARegularFile(own.st_mode))
            skip(path, *reason);
        else if (!PhotoFile::isPhotoName(path))
            skip(path, notAPhoto());
        else
            found.append(path);
    }

    void link(int dir, const Folder &folder, const QByteArray &name, const QString &path, QStringList &found)
    {
        struct stat target {};
        // Flags of 0 follow the link, so this is the mode of the target, and a broken link fails
        // here with its errno.
        if (::fstatat(dir, name.constData(), &target, 0) != 0) {
            skip(path, whyNoTarget(errno));
            return;
        }
        const auto resolved = canonical(QFile::encodeName(path));
        if (!resolved) {
            skip(path, whyNoTarget(errno));
            return;
        }
        // A link in /p/a to /p is a loop, as /p/a lies within /p. With /p chosen, one in /p/a to
        // /p/c gets no entry in either list.
        if (S_ISDIR(target.st_mode)) {
            if (!inRoots(*resolved))
                skip(path, QStringLiteral("链接指向所选文件夹之外"));
            else if (within(folder.canonical, *resolved))
                skip(path, QStringLiteral("链接循环"));
            // Else the folder is walked where it lies.
            return;
        }
        // A file inside is taken where it lies; one outside once, by its first link.
        if (inRoots(*resolved))
            return;
        if (const auto reason = notARegularFile(target.st_mode))
            skip(path, *reason);
        else if (!PhotoFile::isPhotoName(path))
            skip(path, notAPhoto());
        else if (!m_linkedFiles.contains(*resolved)) {
            // Keyed by the target: if x.jpg and y.jpg both point to the same outside photo, the
            // second is dropped silently.
            m_linkedFiles.insert(*resolved);
            found.append(path);
        }
    }

    QList<QByteArray> m_roots;
    QList<SkippedPhoto> &m_skipped;
    QSet<QString> m_skippedPaths;
    QSet<QByteArray> m_linkedFiles;
};

} // namespace

QStringList PhotoImport::photoPaths(const QStringList &chosen, QList<SkippedPhoto> *skipped)
{
    QList<SkippedPhoto> ignored;
    QList<SkippedPhoto> &out = skipped ? *skipped : ignored;

    // The chosen folders first: a link from one into another stays inside.
    QList<Folder> folders;
    QList<QByteArray> roots;
    QList<std::pair<QString, std::optional<QString>>> files; // path, why it is skipped
    for (const QString &name : chosen) {
        // Absolute but not resolved: a chosen link keeps its own name and place in the result.
        const QString path = QFileInfo(name).absoluteFilePath();
        const QByteArray native = QFile::encodeName(path);
        struct stat target {};
        if (::stat(native.constData(), &target) != 0) {
            // Saved at once, before a later call can change errno.
            const int error = errno;
            files.append({path, error == ENOENT || error == ENOTDIR ? QStringLiteral("找不到此文件")
                                                                    : whyNoTarget(error)});
            continue;
        }
        if (S_ISDIR(target.st_mode)) {
            if (const auto resolved = canonical(native)) {
                folders.append({path, *resolved});
                roots.append(*resolved);
                continue;
            }
            files.append({path, QStringLiteral("无法打开此文件夹")});
        } else if (const auto reason = notARegularFile(target.st_mode)) {
            files.append({path, reason});
        } else {
            files.append({path, PhotoFile::isPhotoName(path) ? std::nullopt : std::optional(notAPhoto())});
        }
    }

    Walk walk(roots, out);
    QStringList paths;
    QSet<QString> seen;
    auto take = [&](const QString &path) {
        if (!seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    };
    // Catches one folder chosen twice, or once directly and once through a link, since both have
    // the same canonical path.
    QSet<QByteArray> walked;
    for (const Folder &folder : std::as_const(folders)) {
        // A folder inside another chosen one is walked with it.
        const bool inAnother = std::ranges::any_of(roots, [&](const QByteArray &root) {
            // A folder is within itself, so without the first test none would be walked.
            return root != folder.canonical && within(folder.canonical, root);
        });
        if (inAnother || walked.contains(folder.canonical))
            continue;
        walked.insert(folder.canonical);
        for (const QString &path : walk.photosIn(folder))
            take(path);
    }
    for (const auto &[path, reason] : std::as_const(files)) {
        if (reason)
            walk.skip(path, *reason);
        else
            take(path);
    }
    return paths;
}
