#pragma once
#include <QByteArray>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <atomic>

// The network of the views' pictures: introduced by the app's User-Agent, kept
// in a disk cache in the user's cache folder so a picture is fetched once.
// The engine calls create() from its loader threads; each network gets a
// cache folder of its own, as a disk cache is not shared.
class PictureNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    PictureNetworkFactory(QByteArray userAgent, QString cacheFolder);
    QNetworkAccessManager *create(QObject *parent) override;

    static constexpr qint64 cacheBytes = 200 * 1024 * 1024;

private:
    const QByteArray m_userAgent;
    const QString m_cacheFolder;
    std::atomic<int> m_made{0};
};
