#pragma once
#include <QDateTime>
#include <QHash>
#include <optional>

// A cached value, fresh while its expiry lies strictly after now.
template<typename T>
struct CacheItem {
    T value;
    QDateTime expiry;
    bool isFresh(const QDateTime &now) const { return expiry > now; }
};

// A map of cache items that are only ever overwritten, never evicted.
template<typename T>
class ExpiringCache {
public:
    std::optional<T> fresh(const QString &key, const QDateTime &now) const
    {
        const auto it = m_items.constFind(key);
        if (it == m_items.constEnd() || !it->isFresh(now))
            return std::nullopt;
        return it->value;
    }
    void store(const QString &key, T value, const QDateTime &now, qint64 lifetimeSeconds)
    {
        m_items.insert(key, CacheItem<T>{std::move(value), now.addSecs(lifetimeSeconds)});
    }
    qsizetype size() const { return m_items.size(); }

private:
    QHash<QString, CacheItem<T>> m_items;
};
