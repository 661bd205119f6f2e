#pragma once
#include <QNetworkDiskCache>
#include <QNetworkRequest>

#include <functional>

// The disk cache of tiles and pictures: every entry kept at least a week,
// longer when the server's expiry says so. A picture may be held (a plan's
// stop holds its still): when the cache must make room, it removes the oldest
// entries as usual but passes over those a holder still holds, as `held` says,
// however old. Holders stay with a picture when it is fetched anew.
class TileDiskCache : public QNetworkDiskCache {
public:
    static constexpr int minimumDays = 7;
    // The holders of an entry, a QStringList in its metadata.
    static constexpr auto holdersAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

    using QNetworkDiskCache::QNetworkDiskCache;

    void setHeld(std::function<bool(const QString &holder)> held) { m_held = std::move(held); }
    // Adds `holder` to the entry of `url`; false when the URL has none.
    bool hold(const QUrl &url, const QString &holder);
    QStringList holders(const QUrl &url);

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    void updateMetaData(const QNetworkCacheMetaData &metaData) override;
    void insert(QIODevice *device) override;

protected:
    qint64 expire() override;

private:
    QNetworkCacheMetaData kept(QNetworkCacheMetaData metaData);
    bool isHeld(const QString &file) const;

    std::function<bool(const QString &)> m_held;
    qint64 m_size = -1; // what the files take, once counted; grows with each insert
};
