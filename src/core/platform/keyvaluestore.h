#pragma once
#include <QJsonValue>
#include <QString>

#include <optional>

// The per-user store of a few whole documents under text keys, each one JSON value.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // Undefined when nothing is stored under the key.
    virtual QJsonValue value(const QString &key) const = 0;
    // False when the change could not be written out; then it has not taken effect.
    virtual bool setValue(const QString &key, const QJsonValue &value) = 0;
    virtual bool remove(const QString &key) = 0;

    // The line the user reads when a change was not saved.
    static QString writeFailedMessage();
};

// The user's settings file through QSettings in the JSON settings format. A file
// that cannot be read counts as empty and is copied beside itself, with
// ".unreadable" added to its name, before the first write replaces it.
class SettingsStore final : public KeyValueStore {
public:
    // "kelvo/kelvo.json" in the user's config folder.
    SettingsStore();
    explicit SettingsStore(const QString &file);

    QJsonValue value(const QString &key) const override;
    bool setValue(const QString &key, const QJsonValue &value) override;
    bool remove(const QString &key) override;

private:
    // Absent value: remove the key.
    bool write(const QString &key, const std::optional<QJsonValue> &value);
    bool setAsideUnreadable() const;

    QString m_file;
};
