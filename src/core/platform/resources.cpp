#include "platform/resources.h"

#include <QFile>
#include <QFileInfo>

Resources::Resources(QString root) : m_root(std::move(root)) {}

const Resources &Resources::shared()
{
    static const Resources resources(QStringLiteral(":/kelvo"));
    return resources;
}

std::optional<QString> Resources::find(const QString &name, const QString &extension) const
{
    return findFile(extension.isEmpty() ? name : name + u'.' + extension);
}

std::optional<QString> Resources::findFile(const QString &fileName) const
{
    return findIn({m_root, m_root + QStringLiteral("/images")}, fileName);
}

std::optional<QString> Resources::symbol(const QString &name) const
{
    return findIn({m_root + QStringLiteral("/icons")}, name + QStringLiteral(".svg"));
}

std::optional<QString> Resources::findIn(const QStringList &dirs, const QString &fileName) const
{
    // A name is one path component: nothing may climb out of the root.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\')
        || fileName == u"." || fileName == u"..")
        return std::nullopt;
    for (const QString &dir : dirs) {
        const QString path = dir + u'/' + fileName;
        const QFileInfo info(path);
        if (info.exists() && info.isFile())
            return path;
    }
    return std::nullopt;
}

std::optional<QByteArray> Resources::read(const QString &name, const QString &extension) const
{
    const auto path = find(name, extension);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<Resources::Mapped> Resources::map(const QString &name, const QString &extension) const
{
    const auto path = find(name, extension);
    if (!path)
        return std::nullopt;
    auto file = std::make_shared<QFile>(*path);
    if (!file->open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file->size();
    uchar *mapped = size > 0 ? file->map(0, size) : nullptr;
    if (!mapped)
        return Mapped{file->readAll(), nullptr};
    return Mapped{QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size), std::move(file)};
}
