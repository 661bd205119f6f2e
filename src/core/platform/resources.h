#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QFile;

// Lookup of packaged files. The app's files live in the Qt resource system;
// tests may point a Resources at a plain directory.
class Resources {
public:
    explicit Resources(QString root);
    static const Resources &shared();

    // Path of "<name>.<extension>", when packaged.
    std::optional<QString> find(const QString &name, const QString &extension) const;
    // Path of a picture by its exact file name (extension included, if any).
    std::optional<QString> findFile(const QString &fileName) const;
    // Path of the SVG drawn for a symbol name ("mappin.circle").
    std::optional<QString> symbol(const QString &name) const;
    // The whole file; absent when missing or unreadable.
    std::optional<QByteArray> read(const QString &name, const QString &extension) const;

    // A file's bytes where they lie: a packaged file stored uncompressed is
    // mapped, not copied. `bytes` stays valid while `file` lives.
    struct Mapped {
        QByteArray bytes;
        std::shared_ptr<QFile> file;
    };
    std::optional<Mapped> map(const QString &name, const QString &extension) const;

    const QString &root() const { return m_root; }

private:
    std::optional<QString> findIn(const QStringList &dirs, const QString &fileName) const;
    QString m_root;
};
