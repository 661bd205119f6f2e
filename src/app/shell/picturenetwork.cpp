#include "shell/picturenetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>

namespace {

class PictureNetwork : public QNetworkAccessManager {
public:
    PictureNetwork(QByteArray userAgent, QObject *parent)
        : QNetworkAccessManager(parent), m_userAgent(std::move(userAgent))
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *body) override
    {
        QNetworkRequest request(original);
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::PreferCache);
        return QNetworkAccessManager::createRequest(op, request, body);
    }

private:
    const QByteArray m_userAgent;
};

} // namespace

PictureNetworkFactory::PictureNetworkFactory(QByteArray userAgent, QString cacheFolder)
    : m_userAgent(std::move(userAgent)), m_cacheFolder(std::move(cacheFolder))
{
}

QNetworkAccessManager *PictureNetworkFactory::create(QObject *parent)
{
    auto *network = new PictureNetwork(m_userAgent, parent);
    const int made = ++m_made;
    auto *cache = new QNetworkDiskCache(network);
    cache->setCacheDirectory(made == 1 ? m_cacheFolder
                                       : m_cacheFolder + u'-' + QString::number(made));
    cache->setMaximumCacheSize(cacheBytes);
    network->setCache(cache);
    return network;
}
