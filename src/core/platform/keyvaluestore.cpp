#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <tuple>
#include <utility>

namespace {

// A writer holds its lock file with a lock of the system as well, and Qt checks
// that before it removes a lock it takes for stale: so every lock older than
// this that no live writer holds (an empty one, one of a killed writer, one
// naming a reused process ID) goes at once, and no save waits Qt's 30 s.
constexpr int staleLockMs = 10;

QString lockName(const QString &file)
{
    return file + QStringLiteral(".lock");
}

bool takeLock(QLockFile &lock, std::chrono::milliseconds wait = SettingsStore::lockWait)
{
    lock.setStaleLockTime(staleLockMs);
    // Qt's own wait sleeps 100 ms between tries; asking often takes a lock
    // that turns stale (an empty one a killed writer left) as soon as it does.
    const QDeadlineTimer deadline(wait);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The copies set aside from `name` among `names`, oldest first; other names are left out.
QStringList copiesOldestFirst(const QString &name, const QStringList &names)
{
    static const QRegularExpression copy(QStringLiteral("^\\.unreadable-(\\d{8}T\\d{6})(?:-(\\d+))?$"));
    QList<std::tuple<QString, int, QString>> found;
    for (const QString &candidate : names) {
        if (!candidate.startsWith(name))
            continue;
        const QRegularExpressionMatch match = copy.match(candidate.mid(name.size()));
        if (match.hasMatch())
            found.append({match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 1, candidate});
    }
    std::sort(found.begin(), found.end());
    QStringList ordered;
    for (const auto &entry : found)
        ordered.append(std::get<2>(entry));
    return ordered;
}

// The whole file, or absent when it cannot be read.
std::optional<QByteArray> readFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QString KeyValueStore::takeDamageNotice()
{
    return std::exchange(m_damageNotice, {});
}

bool KeyValueStore::writePending(std::chrono::milliseconds)
{
    return true;
}

bool KeyValueStore::setValue(const QString &key, const QJsonValue &value)
{
    return update(key, [value](const QJsonValue &) { return value; });
}

bool KeyValueStore::remove(const QString &key)
{
    return update(key, [](const QJsonValue &) { return QJsonValue(QJsonValue::Undefined); });
}

void KeyValueStore::setSaveOverdue(bool overdue)
{
    if (std::exchange(m_saveOverdue, overdue) != overdue)
        emit saveOverdueChanged();
}

void KeyValueStore::noticeDamage(const QString &message)
{
    m_damageNotice = message;
    emit damageNoticed();
}

QString KeyValueStore::writeFailedMessage()
{
    return QStringLiteral("设置无法保存，更改未生效。");
}

QString KeyValueStore::damagedFileMessage()
{
    return QStringLiteral("设置文件已损坏，已另存一份并恢复默认。");
}

QString KeyValueStore::emptyFileMessage()
{
    return QStringLiteral("设置文件为空，已恢复默认。");
}

SettingsStore::SettingsStore()
    : SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/kelvo/kelvo.json"))
{
}

SettingsStore::SettingsStore(const QString &file, const Clock &clock) : m_file(file), m_clock(clock)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SettingsStore::retryPending);
    // A save replaces the file, which a watch of the file would not follow.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SettingsStore::folderChanged);
    watchFolder();
    refresh();
    m_changedElsewhere = false;
    if (m_found == Found::Whole && staleTemporaries().isEmpty())
        return;
    QLockFile lock(lockName(m_file));
    if (!takeLock(lock))
        return; // another writer: the next change settles it
    for (const QString &name : staleTemporaries())
        QFile::remove(name);
    refresh();
    if (m_found != Found::Whole)
        save(m_saved);
}

SettingsStore::~SettingsStore()
{
    writePending(quitWait);
}

QJsonValue SettingsStore::value(const QString &key) const
{
    refresh();
    return m_document.value(key);
}

QStringList SettingsStore::keys() const
{
    refresh();
    return m_document.keys();
}

bool SettingsStore::update(const QString &key, const Update &change)
{
    // Kept by value: a change may wait for the lock.
    return this->change([key, change](QJsonObject &document) {
        const QJsonValue next = change(document.value(key));
        if (next.isUndefined())
            document.remove(key);
        else
            document.insert(key, next);
    });
}

bool SettingsStore::setAside(const QString &key, const QJsonValue &value)
{
    const QDateTime now = m_clock.now();
    return change([key, value, now](QJsonObject &document) {
        document.insert(setAsideName(key, now, document.keys()), value);
        for (const QString &old : surplusCopies(key, document.keys()))
            document.remove(old);
    });
}

QString SettingsStore::setAsideName(const QString &name, const QDateTime &time, const QStringList &taken)
{
    const QString first = name + QStringLiteral(".unreadable-")
                          + time.toLocalTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    // After the last of this second, even when older ones are gone.
    int last = 0;
    for (const QString &name : taken) {
        if (name == first)
            last = std::max(last, 1);
        else if (name.startsWith(first + u'-'))
            last = std::max(last, QStringView(name).mid(first.size() + 1).toInt());
    }
    return last == 0 ? first : first + u'-' + QString::number(last + 1);
}

QStringList SettingsStore::surplusCopies(const QString &name, const QStringList &names)
{
    const QStringList copies = copiesOldestFirst(name, names);
    return copies.first(std::max<qsizetype>(0, copies.size() - keptCopies));
}

SettingsStore::Stamp SettingsStore::stamp() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(m_file).constData(), &info) != 0)
        return {};
    return {true, quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void SettingsStore::watchFolder()
{
    const QString folder = QFileInfo(m_file).absolutePath();
    if (m_watcher.directories().isEmpty() && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
}

void SettingsStore::folderChanged()
{
    refresh();
    if (std::exchange(m_changedElsewhere, false))
        emit changedElsewhere();
}

void SettingsStore::refresh() const
{
    const Stamp now = stamp();
    if (m_read == now)
        return;
    m_read = now;
    m_changedElsewhere = true;
    m_found = Found::Whole;
    // Damaged or emptied under us: what we hold stays and goes out with the next change.
    if (!now.exists) {
        m_saved = {};
    } else if (now.size == 0) {
        m_found = Found::Empty;
    } else {
        const auto bytes = now.size <= SettingsFormat::maxBytes ? readFile(m_file) : std::nullopt;
        const auto document = bytes ? SettingsFormat::read(*bytes) : std::nullopt;
        if (document)
            m_saved = *document;
        else
            m_found = Found::Damaged;
    }
    m_document = m_saved;
    for (const Change &apply : m_pending)
        apply(m_document);
}

bool SettingsStore::setAsideDamaged()
{
    const QFileInfo info(m_file);
    const QDir folder = info.dir();
    const auto copies = [&] {
        return folder.entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files | QDir::Hidden);
    };
    const QStringList before = copies();
    const QStringList ordered = copiesOldestFirst(info.fileName(), before);
    const auto bytes = readFile(m_file);
    if (!bytes)
        return false;
    // Its newest copy holds it already when replacing it failed before, or
    // when the same damage came again.
    if (ordered.isEmpty() || readFile(folder.filePath(ordered.last())) != bytes) {
        QSaveFile copy(folder.filePath(setAsideName(info.fileName(), m_clock.now(), before)));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(*bytes) != bytes->size() || !copy.commit())
            return false;
    }
    for (const QString &old : surplusCopies(info.fileName(), copies()))
        QFile::remove(folder.filePath(old));
    return true;
}

bool SettingsStore::save(const QJsonObject &document)
{
    const Found found = m_found;
    if (found == Found::Damaged && !setAsideDamaged())
        return false;
    if (!writeDocument(document))
        return false;
    // Told at every replacement, also when no new copy was needed.
    if (found != Found::Whole)
        noticeDamage(found == Found::Empty ? emptyFileMessage() : damagedFileMessage());
    return true;
}

bool SettingsStore::writeDocument(const QJsonObject &document)
{
    const auto bytes = SettingsFormat::write(document);
    if (!bytes)
        return false;
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return false;
    m_saved = document;
    m_document = document;
    m_read = stamp();
    m_found = Found::Whole;
    return true;
}

SettingsStore::Outcome SettingsStore::write(const QList<Change> &changes, std::chrono::milliseconds wait)
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    watchFolder();
    QLockFile lock(lockName(m_file));
    if (!takeLock(lock, wait))
        return lock.error() == QLockFile::LockFailedError && !lockStuck() ? Outcome::LockHeld : Outcome::Failed;
    // What the other writer saved meanwhile is read here and kept.
    refresh();
    QJsonObject next = m_saved;
    for (const Change &apply : changes)
        apply(next);
    return save(next) ? Outcome::Written : Outcome::Failed;
}

bool SettingsStore::change(const Change &apply)
{
    QList<Change> changes = m_pending;
    changes.append(apply);
    switch (write(changes, lockWait)) {
    case Outcome::Written:
        pendingWritten();
        return true;
    case Outcome::LockHeld: {
        // Another live writer: the change takes effect now and is written
        // later, unless the file could not hold it.
        QJsonObject next = m_document;
        apply(next);
        if (!SettingsFormat::write(next))
            return false;
        const bool first = m_pending.isEmpty();
        if (first) {
            m_pendingSince.start();
            m_retry.start(firstRetry);
        }
        m_pending.append(apply);
        m_document = next;
        if (first)
            emit pendingChanged();
        return true;
    }
    case Outcome::Failed:
        break;
    }
    return false; // refused; what was waiting still waits
}

void SettingsStore::retryPending()
{
    if (m_pending.isEmpty())
        return;
    if (write(m_pending, std::chrono::milliseconds(0)) == Outcome::Written) {
        pendingWritten();
        return;
    }
    if (m_pendingSince.elapsed() >= overdueAfter.count())
        setSaveOverdue(true);
    // Backing off, up to a few times a second, and on for as long as the app runs.
    const auto next = std::min(lastRetry, std::chrono::milliseconds(m_retry.interval()) * 3 / 2);
    m_retry.start(next);
}

bool SettingsStore::writePending(std::chrono::milliseconds wait)
{
    if (m_pending.isEmpty())
        return true;
    if (write(m_pending, wait) != Outcome::Written)
        return false;
    pendingWritten();
    return true;
}

void SettingsStore::pendingWritten()
{
    const bool had = !m_pending.isEmpty();
    m_pending.clear();
    m_retry.stop();
    setSaveOverdue(false);
    if (had)
        emit pendingChanged();
}

void SettingsStore::discardPending()
{
    m_document = m_saved;
    pendingWritten();
}

bool SettingsStore::lockStuck() const
{
    // A writer takes the lock and its system lock at once and holds them for
    // a save's few milliseconds.
    constexpr qint64 longestHoldMs = 1000;
    const QByteArray name = QFile::encodeName(lockName(m_file));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // gone meanwhile: the next try takes it
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    struct stat info {};
    if (held || ::stat(name.constData(), &info) != 0)
        return false;
    const qint64 modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    return QDateTime::currentMSecsSinceEpoch() - modifiedMs > longestHoldMs;
}

// The atomic save's temporary files, of the file and of its copies, left by a
// writer killed before it renamed them: Qt names them "<name>.XXXXXX" with six
// letters drawn from A-Z and a-z ("kelvo.json.qRsTuv", "kelvo.json.backup"),
// never digits. A name a person gave of that shape cannot be told from them.
QStringList SettingsStore::staleTemporaries() const
{
    const QFileInfo info(m_file);
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName())
        + QStringLiteral("(?:\\.unreadable-\\d{8}T\\d{6}(?:-\\d+)?)?\\.[A-Za-z]{6}")));
    const QDir folder = info.dir();
    QStringList found;
    for (const QString &name : folder.entryList({info.fileName() + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden))
        if (temporary.match(name).hasMatch())
            found.append(folder.filePath(name));
    return found;
}
