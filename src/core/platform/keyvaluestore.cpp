#include "platform/keyvaluestore.h"
#include "platform/settingsformat.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

QString KeyValueStore::writeFailedMessage()
{
    return QStringLiteral("设置无法保存，更改未生效。");
}

SettingsStore::SettingsStore()
    : SettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/kelvo/kelvo.json"))
{
}

SettingsStore::SettingsStore(const QString &file) : m_file(file) {}

// Each operation takes a QSettings of its own: a QSettings keeps its first error
// for good, so a long-lived one would report every write after a failure as failed.
QJsonValue SettingsStore::value(const QString &key) const
{
    const QVariant stored = QSettings(m_file, SettingsFormat::format()).value(key);
    return stored.isValid() ? stored.toJsonValue() : QJsonValue(QJsonValue::Undefined);
}

bool SettingsStore::setValue(const QString &key, const QJsonValue &value)
{
    return write(key, value);
}

bool SettingsStore::remove(const QString &key)
{
    return write(key, std::nullopt);
}

// Every change goes to disk at once, through Qt's atomic save: there is no
// shutdown step to rely on.
bool SettingsStore::write(const QString &key, const std::optional<QJsonValue> &value)
{
    if (!setAsideUnreadable())
        return false;
    QSettings settings(m_file, SettingsFormat::format());
    const QVariant previous = settings.value(key);
    if (value)
        settings.setValue(key, QVariant(*value));
    else
        settings.remove(key);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // Qt keeps an unsaved change in a cache shared by every QSettings of the
    // file and would write it out with the next change; put the old value back.
    if (previous.isValid())
        settings.setValue(key, previous);
    else
        settings.remove(key);
    return false;
}

// Checked at every write, not once at start: another store over the same file
// may have replaced it since, and its copy must not be overwritten.
bool SettingsStore::setAsideUnreadable() const
{
    QFile file(m_file);
    if (file.size() == 0 || !file.open(QIODevice::ReadOnly))
        return true; // nothing to keep, or Qt's own read fails and nothing is written
    if (file.size() <= SettingsFormat::maxBytes && SettingsFormat::read(file.readAll()))
        return true;
    file.close();
    const QString copy = m_file + QStringLiteral(".unreadable");
    QFile::remove(copy);
    return QFile::copy(m_file, copy);
}
