#pragma once
// The settings file, with the keys of every write that reached it.
#include "platform/keyvaluestore.h"

#include <QStringList>

class CountingStore final : public KeyValueStore {
public:
    explicit CountingStore(const QString &file) : m_settings(file) {}
    QJsonValue value(const QString &key) const override { return m_settings.value(key); }
    bool update(const QString &key, const Update &change) override
    {
        writes.append(key);
        return m_settings.update(key, change);
    }
    bool setAside(const QString &key, const QJsonValue &value) override
    {
        writes.append(key + QStringLiteral(".unreadable"));
        return m_settings.setAside(key, value);
    }
    bool writePending(std::chrono::milliseconds wait) override { return m_settings.writePending(wait); }
    QStringList keys() const { return m_settings.keys(); }
    QStringList writes;

private:
    SettingsStore m_settings;
};
