#pragma once
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class KeyValueStore;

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
// document written at every change. GUI thread only.
class PackingChecklistStore : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView storageKey{"packing.checklists.v1"};

    // Reads the stored ticks; entries of any other shape are left out.
    explicit PackingChecklistStore(KeyValueStore &defaults, QObject *parent = nullptr);

    // "clothing:<name>" / "items:<name>"
    static QString itemKey(const QString &name, PackingChecklistCategory category);

    bool isComplete(const QString &name, PackingChecklistCategory category,
                    const PackingChecklistScope &scope) const;
    void setComplete(bool ticked, const QString &name, PackingChecklistCategory category,
                     const PackingChecklistScope &scope);
    bool hasProgress(const PackingChecklistScope &scope) const;
    void resetProgress(const PackingChecklistScope &scope);

signals:
    void changed();

private:
    void save();

    KeyValueStore &m_defaults;
    QHash<QString, QSet<QString>> m_checkmarks; // scope key -> item keys; no empty sets
};
