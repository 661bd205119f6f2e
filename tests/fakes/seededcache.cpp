#include "seededcache.h"

#include <QDateTime>
#include <QIODevice>
#include <QNetworkDiskCache>
#include <QNetworkRequest>

void seedCache(const QString &folder, const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    QNetworkDiskCache cache;
    cache.setCacheDirectory(folder);
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc().addDays(-1));
    meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
    meta.setRawHeaders({{"Content-Type", contentType}});
    meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200},
                        {QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("OK")}});
    if (QIODevice *device = cache.prepare(meta)) {
        device->write(body);
        cache.insert(device);
    }
}
