#pragma once
// Requests for any host but this machine fail as without a network (through a
// proxy that is not there), for code that asks real hosts, such as a landmark's
// still: so no test reaches the internet, and "offline" is what it finds.
#include <QHostAddress>
#include <QNetworkProxyFactory>

class NoInternet : public QNetworkProxyFactory {
public:
    // For the whole process; Qt owns the factory.
    static void install() { QNetworkProxyFactory::setApplicationProxyFactory(new NoInternet); }

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        if (host == u"localhost" || QHostAddress(host).isLoopback())
            return {QNetworkProxy::NoProxy};
        return {QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_qs, 9)}; // the discard port: refused
    }
};
