#include "anime/anitabiwork.h"
#include "platform/hashing.h"

namespace {
QUrl siteUrl(const QUrl &base, const QString &path)
{
    QUrl url;
    url.setScheme(base.scheme());
    url.setHost(base.host());
    url.setPort(base.port());
    url.setPath(path);
    return url;
}

QString queryItem(const QString &name, const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'='
        + QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

QString AnitabiWork::fallbackTitle(qint64 subjectID)
{
    return u"Bangumi #"_qs + QString::number(subjectID);
}

QUrl AnitabiWork::mapURL(qint64 subjectID, const std::optional<QString> &pointID, const QUrl &web)
{
    QUrl url = siteUrl(web, u"/map"_qs);
    QString query = queryItem(u"bangumiId"_qs, QString::number(subjectID));
    if (pointID)
        query += u'&' + queryItem(u"pid"_qs, *pointID);
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QUrl AnitabiWork::licenseURL(const QUrl &site)
{
    return siteUrl(site, u"/licenses/by-nc-sa/4.0/deed.zh-hans"_qs);
}

size_t qHash(const AnitabiWork &w, size_t seed)
{
    seed = qHashMulti(seed, w.id, w.title, optionalHash(w.originalTitle), optionalHash(w.city),
                      optionalHash(w.reportedPointCount), optionalHash(w.updatedAt),
                      int(w.source), optionalHash(w.fetchedAt), w.isPartial);
    return qHashRange(w.points.begin(), w.points.end(), seed);
}
