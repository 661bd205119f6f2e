#pragma once
#include "platform/storeddocument.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

// The city and month a checklist belongs to.
struct PackingChecklistScope {
    QString cityID;
    int month = 0;
    // "kyoto:4"
    QString key() const { return cityID + u':' + QString::number(month); }
    friend bool operator==(const PackingChecklistScope &, const PackingChecklistScope &) = default;
};
size_t qHash(const PackingChecklistScope &scope, size_t seed = 0);

// What to wear and what to bring.
enum class PackingChecklistCategory { Clothing, Items };

// The user's ticks per city and month, kept in the key-value store as one
// document written at every change. A change (this tick, this reset) is
// applied to the ticks as the file holds them, so another kelvo's ticks are
// kept, and are read when it saves them. A change that cannot be written does
// not take effect. GUI thread only.
class PackingChecklistStore : public QObject {
    Q_OBJECT
    // The last change could not be saved (KeyValueStore::writeFailedMessage());
    // cleared by the next change that is saved.
    Q_PROPERTY(bool writeFailed READ writeFailed NOTIFY writeFailedChanged)
public:
    static constexpr QLatin1StringView storageKey{"packing.checklists.v1"};

    // Reads the stored ticks; entries of any other shape are left out.
    explicit PackingChecklistStore(KeyValueStore &defaults, QObject *parent = nullptr);

    // "clothing:<name>" / "items:<name>"
    static QString itemKey(const QString &name, PackingChecklistCategory category);

    bool isComplete(const QString &name, PackingChecklistCategory category,
                    const PackingChecklistScope &scope) const;
    bool hasProgress(const PackingChecklistScope &scope) const;
    bool writeFailed() const { return m_writeFailed; }

    // False when the change could not be saved; then nothing changed.
    bool setComplete(bool ticked, const QString &name, PackingChecklistCategory category,
                     const PackingChecklistScope &scope);
    bool resetProgress(const PackingChecklistScope &scope);

signals:
    void changed();
    void writeFailedChanged();

private:
    using Checkmarks = QHash<QString, QSet<QString>>; // scope key -> item keys; no empty sets
    static std::optional<Checkmarks> decodeStored(const QJsonValue &stored);
    static QJsonValue encodeStored(const Checkmarks &checkmarks);
    // Applies `change` to the stored ticks and takes them on when saved.
    bool save(StoredDocument<Checkmarks>::Change change);
    void reload();
    void setWriteFailed(bool failed);

    StoredDocument<Checkmarks> m_stored;
    bool m_writeFailed = false;
};
