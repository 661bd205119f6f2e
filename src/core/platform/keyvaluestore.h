#pragma once
#include "platform/clock.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The per-user store of a few whole documents under text keys, each one JSON value.
class KeyValueStore : public QObject {
    Q_OBJECT
public:
    // Undefined when nothing is stored under the key.
    virtual QJsonValue value(const QString &key) const = 0;
    // False when the change could not be written out; then it has not taken effect.
    virtual bool setValue(const QString &key, const QJsonValue &value) = 0;
    virtual bool remove(const QString &key) = 0;
    // Keeps a stored value that could not be read under a key of its own,
    // "<key>.unreadable-<time>", never one already taken; the newest few stay.
    virtual bool setAside(const QString &key, const QJsonValue &value) = 0;

    // True once after the settings file was found damaged, copied aside and
    // replaced by the defaults: the first view that asks tells the user.
    bool takeDamageNotice();

    // The line the user reads when a change was not saved.
    static QString writeFailedMessage();
    // The line the user reads once a damaged settings file was set aside.
    static QString damagedFileMessage();

signals:
    // takeDamageNotice() has a notice to give.
    void damageNoticed();

protected:
    void noticeDamage();

private:
    bool m_damageNotice = false;
};

// The user's settings file, one JSON object in the settings format, read when
// the store is made and again only when the file changed under us. Each change
// is written at once with an atomic save under a lock that waits `lockWait` at
// most. A damaged file is copied beside itself ("kelvo.json.unreadable-<time>",
// the newest `keptCopies`, never overwritten) and replaced by the defaults:
// when made, or by the next change when the damage is found later.
class SettingsStore final : public KeyValueStore {
public:
    static constexpr std::chrono::milliseconds lockWait{100};
    static constexpr int keptCopies = 5;

    // "kelvo/kelvo.json" in the user's config folder.
    SettingsStore();
    explicit SettingsStore(const QString &file, const Clock &clock = Clock::system());

    QJsonValue value(const QString &key) const override;
    bool setValue(const QString &key, const QJsonValue &value) override;
    bool remove(const QString &key) override;
    bool setAside(const QString &key, const QJsonValue &value) override;
    QStringList keys() const;

    // "<name>.unreadable-20261216T184500" in local time; "-2", "-3"... after
    // the copies of the same second in `taken`.
    static QString setAsideName(const QString &name, const QDateTime &time, const QStringList &taken);
    // Of `names`, the copies set aside from `name` beyond the newest `keptCopies`.
    static QStringList surplusCopies(const QString &name, const QStringList &names);

private:
    // What identifies one version of the file: a save replaces the file.
    struct Stamp {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    Stamp stamp() const;
    // Reads the file again when it changed since we last read or wrote it.
    void refresh() const;
    // Under the lock: copies a damaged file aside, unless its newest copy holds it already.
    bool setAsideDamaged();
    bool writeDocument(const QJsonObject &document);
    // Under the lock, on the file as it is now; false when it could not be written.
    bool change(const std::function<void(QJsonObject &)> &apply);
    // Removed only under the lock, when no live writer has one.
    QStringList staleTemporaries() const;

    QString m_file;
    const Clock &m_clock;
    mutable QJsonObject m_document;
    mutable std::optional<Stamp> m_read; // the file as last read or written
    mutable bool m_damaged = false; // found so, not yet set aside
};
