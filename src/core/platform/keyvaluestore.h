#pragma once
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

// The per-user store of a few whole documents under text keys.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual QVariant value(const QString &key) const = 0;
    // False when the value could not be written out.
    virtual bool setValue(const QString &key, const QVariant &value) = 0;
    virtual bool remove(const QString &key) = 0;
};

// QSettings-backed store: the user's "kelvo" settings, or a file (tests).
class SettingsStore final : public KeyValueStore {
public:
    SettingsStore();
    explicit SettingsStore(const QString &iniFile);
    ~SettingsStore() override;

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;

private:
    bool flush();
    std::unique_ptr<QSettings> m_settings;
};
