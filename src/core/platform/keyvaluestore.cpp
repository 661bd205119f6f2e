#include "platform/keyvaluestore.h"

#include <QSettings>

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("kelvo"), QStringLiteral("kelvo")))
{
}

SettingsStore::SettingsStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QVariant SettingsStore::value(const QString &key) const
{
    return m_settings->value(key);
}

bool SettingsStore::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    return flush();
}

bool SettingsStore::remove(const QString &key)
{
    m_settings->remove(key);
    return flush();
}

// Every change goes to disk at once: there is no shutdown step to rely on.
bool SettingsStore::flush()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
