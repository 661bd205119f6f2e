/*
 * Extends Qt's disk cache so that entries live at least a week and carry the names of their
 * holders. New entries and changed metadata both pass through kept(), which raises the expiry and
 * merges in the holders already on disk. hold() adds a name by the same path, and expire() reads
 * the names back from the files to decide what may go. m_size, -1 until the first count, spares
 * expire() a walk of the folder while the total stays below the maximum.
 */
#include "map/tilediskcache.h"

#include <QDateTime>
#include <QDirIterator>
#include <QMultiMap>

#include <algorithm>

namespace {
QStringList holdersOf(const QNetworkCacheMetaData &metaData)
{
    return metaData.attributes().value(TileDiskCache::holdersAttribute).toStringList();
}
}

QNetworkCacheMetaData TileDiskCache::kept(QNetworkCacheMetaData metaData)
{
    // Only a missing or earlier expiry is raised: one day ahead becomes seven, thirty days ahead
    // stays thirty.
    const QDateTime least = QDateTime::currentDateTimeUtc().addDays(minimumDays);
    if (!metaData.expirationDate().isValid() || metaData.expirationDate() < least)
        metaData.setExpirationDate(least);
    // A picture fetched anew comes with the server's metadata alone.
    QStringList holders = holdersOf(metaData);
    for (const QString &holder : holdersOf(QNetworkDiskCache::metaData(metaData.url())))
        if (!holders.contains(holder))
            holders.append(holder);
    if (!holders.isEmpty()) {
        QNetworkCacheMetaData::AttributesMap attributes = metaData.attributes();
        attributes.insert(holdersAttribute, holders);
        metaData.setAttributes(attributes);
    }
    return metaData;
}

QIODevice *TileDiskCache::prepare(const QNetworkCacheMetaData &metaData)
{
    return QNetworkDiskCache::prepare(kept(metaData));
}

void TileDiskCache::updateMetaData(const QNetworkCacheMetaData &metaData)
{
    QNetworkDiskCache::updateMetaData(kept(metaData));
}

void TileDiskCache::insert(QIODevice *device)
{
    // Read before the base insert, since the device belongs to the base cache and may be gone
    // afterwards.
    const qint64 added = device->size();
    QNetworkDiskCache::insert(device);
    // Counted generously (a replaced entry is not taken off): at worst the
    // files are counted anew a little early.
    if (m_size >= 0)
        m_size += added;
}

bool TileDiskCache::hold(const QUrl &url, const QString &holder)
{
    QNetworkCacheMetaData metaData = QNetworkDiskCache::metaData(url);
    if (!metaData.isValid())
        return false;
    QStringList holders = holdersOf(metaData);
    if (holders.contains(holder))
        return true;
    holders.append(holder);
    QNetworkCacheMetaData::AttributesMap attributes = metaData.attributes();
    attributes.insert(holdersAttribute, holders);
    metaData.setAttributes(attributes);
    // Goes through the override, so holding a picture also renews its minimum week.
    updateMetaData(metaData);
    return true;
}

QStringList TileDiskCache::holders(const QUrl &url)
{
    return holdersOf(QNetworkDiskCache::metaData(url));
}

bool TileDiskCache::isHeld(const QString &file) const
{
    // Without a callback nothing counts as held; calling an empty std::function would throw.
    if (!m_held)
        return false;
    const QStringList holders = holdersOf(fileMetaData(file));
    return std::ranges::any_of(holders, m_held);
}

// As Qt's own: the oldest entries go first until the files take 90 % of the
// maximum, except the held ones. Entries still being written are left alone.
qint64 TileDiskCache::expire()
{
    if (m_size >= 0 && m_size < maximumCacheSize())
        return m_size;
    if (cacheDirectory().isEmpty())
        return 0;
    const QString writing = cacheDirectory() + u"prepared/"_qs;
    QMultiMap<QDateTime, QString> byAge;
    qint64 total = 0;
    QDirIterator files(cacheDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info = files.nextFileInfo();
        if (!info.fileName().endsWith(u".d") || info.filePath().startsWith(writing))
            continue;
        const QDateTime born = info.fileTime(QFile::FileBirthTime);
        // A multimap, because several files can share one time. Where the file system records no
        // birth time, the metadata change time stands in.
        byAge.insert(born.isValid() ? born : info.fileTime(QFile::FileMetadataChangeTime), info.filePath());
        total += info.size();
    }
    // With a maximum of 200 MB, removal stops once the total is below 180 MB. If held entries
    // alone take more, the loop ends with the total still above the goal.
    const qint64 goal = maximumCacheSize() * 9 / 10;
    for (auto entry = byAge.cbegin(); entry != byAge.cend() && total >= goal; ++entry) {
        if (isHeld(entry.value()))
            continue;
        QFile file(entry.value());
        const qint64 size = file.size();
        // Only a file really removed lowers the total, so the stored size keeps matching the disk.
        if (file.remove())
            total -= size;
    }
    m_size = total;
    return total;
}
