#pragma once
#include "platform/clock.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// The per-user store of a few whole documents under text keys, each one JSON value.
class KeyValueStore : public QObject {
    Q_OBJECT
public:
    // What a change makes of the value stored under its key (undefined when
    // there is none); an undefined result removes the key. It may be applied
    // more than once, to what the file holds each time, so it depends on
    // nothing but its argument.
    using Update = std::function<QJsonValue(const QJsonValue &stored)>;

    // Undefined when nothing is stored under the key.
    virtual QJsonValue value(const QString &key) const = 0;
    // Applies `change` to the value as the file holds it when written, under
    // the writers' lock, so that what another window saved under the same key
    // is kept. False when the change could not be written out; then it has not
    // taken effect. A change kept waiting for another writer's lock counts as made.
    virtual bool update(const QString &key, const Update &change) = 0;
    bool setValue(const QString &key, const QJsonValue &value);
    bool remove(const QString &key);
    // Keeps a stored value that could not be read under a key of its own,
    // "<key>.unreadable-<time>", never one already taken; the newest few stay.
    virtual bool setAside(const QString &key, const QJsonValue &value) = 0;

    // Writes the changes still waiting for the lock, waiting `wait` at most
    // (before quitting); false when some are still waiting.
    virtual bool writePending(std::chrono::milliseconds wait);
    // Changes made that still wait for another writer's lock.
    virtual bool hasPending() const { return false; }
    // Drops the changes still waiting: the user quits without them.
    virtual void discardPending() {}

    // Changes made have waited too long for the lock: shown as not saved
    // until they are written.
    bool saveOverdue() const { return m_saveOverdue; }

    // The line to tell once after the settings file was found damaged or
    // empty and replaced: the first view that asks tells the user. Empty
    // when there is nothing to tell.
    QString takeDamageNotice();

    // The line the user reads when a change was not saved.
    static QString writeFailedMessage();
    // The line the user reads once a damaged settings file was set aside and replaced.
    static QString damagedFileMessage();
    // The line the user reads once an empty settings file was replaced.
    static QString emptyFileMessage();

signals:
    // takeDamageNotice() has a notice to give.
    void damageNoticed();
    void saveOverdueChanged();
    void pendingChanged();
    // Another writer (another kelvo) changed the file: values read before may
    // have changed.
    void changedElsewhere();

protected:
    void noticeDamage(const QString &message);
    void setSaveOverdue(bool overdue);

private:
    QString m_damageNotice;
    bool m_saveOverdue = false;
};

// The user's settings file, one JSON object in the settings format, read when
// the store is made and again only when the file changed under us. Each change
// is written at once with an atomic save under a lock that waits `lockWait` at
// most. While another live writer holds the lock, changes take effect in memory
// and wait: written on a timer, merged with what that writer saved, shown as
// overdue after `overdueAfter`, and written before the store goes. The folder
// is watched: what another writer saves is read and told of (changedElsewhere).
// A damaged file is copied beside itself ("kelvo.json.unreadable-<time>",
// the newest `keptCopies`, never overwritten) and replaced by the defaults:
// when made, or by the next change when the damage is found later. An empty
// file is replaced the same way, with nothing to copy. Every replacement is told.
class SettingsStore final : public KeyValueStore {
public:
    // A frame's worth: a lock a killed writer left is stale by then.
    static constexpr std::chrono::milliseconds lockWait{16};
    static constexpr std::chrono::milliseconds firstRetry{50};
    static constexpr std::chrono::milliseconds lastRetry{250};
    static constexpr std::chrono::milliseconds overdueAfter{3000};
    static constexpr std::chrono::milliseconds quitWait{2000};
    static constexpr int keptCopies = 5;

    // "kelvo/kelvo.json" in the user's config folder.
    SettingsStore();
    explicit SettingsStore(const QString &file, const Clock &clock = Clock::system());
    ~SettingsStore() override;

    QJsonValue value(const QString &key) const override;
    bool update(const QString &key, const Update &change) override;
    bool setAside(const QString &key, const QJsonValue &value) override;
    bool writePending(std::chrono::milliseconds wait) override;
    bool hasPending() const override { return !m_pending.isEmpty(); }
    void discardPending() override;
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
    using Change = std::function<void(QJsonObject &)>;
    enum class Outcome { Written, LockHeld, Failed };
    // The file as last read; our own saves never leave it empty.
    enum class Found { Whole, Empty, Damaged };

    Stamp stamp() const;
    // Reads the file again when it changed since we last read or wrote it.
    void refresh() const;
    // The folder changed: tells of what another writer saved.
    void folderChanged();
    void watchFolder();
    // Under the lock: copies a damaged file aside, unless its newest copy holds it already.
    bool setAsideDamaged();
    // Under the lock: `document` in place of the file, a damaged one set aside
    // first; the user is told when it replaced a damaged or empty file.
    bool save(const QJsonObject &document);
    bool writeDocument(const QJsonObject &document);
    // Under the lock, `changes` on the file as it is now.
    Outcome write(const QList<Change> &changes, std::chrono::milliseconds wait);
    bool change(const Change &apply);
    void retryPending();
    void pendingWritten();
    // A lock no live writer holds that has stayed longer than any writer
    // takes, which we could not remove: no change can be written.
    bool lockStuck() const;
    // Removed only under the lock, when no live writer has one.
    QStringList staleTemporaries() const;

    QString m_file;
    const Clock &m_clock;
    mutable QJsonObject m_saved; // the file as last read or written
    mutable QJsonObject m_document; // with the changes still pending
    QList<Change> m_pending;
    QTimer m_retry;
    QElapsedTimer m_pendingSince;
    mutable std::optional<Stamp> m_read; // the file as last read or written
    mutable Found m_found = Found::Whole; // until our save replaces it
    // Another writer's version was read and not yet told of.
    mutable bool m_changedElsewhere = false;
    QFileSystemWatcher m_watcher;
};
