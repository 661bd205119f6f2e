#pragma once
// A settings folder where every write fails, for root too (chmod does not stop
// root): while blocked, the folder is moved aside and a regular file stands at
// its path, so Qt's atomic save cannot create its temporary file there.
#include <QDir>
#include <QFile>

class BlockedFolder {
public:
    explicit BlockedFolder(const QString &path) : m_path(path)
    {
        QDir().rename(m_path, aside());
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot block %s", qPrintable(m_path));
    }
    ~BlockedFolder()
    {
        QFile::remove(m_path);
        QDir().rename(aside(), m_path);
    }
    Q_DISABLE_COPY_MOVE(BlockedFolder)

private:
    QString aside() const { return m_path + QStringLiteral(".away"); }
    QString m_path;
};
