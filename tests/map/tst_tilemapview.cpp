/*
 * Runs the tilemapview Qt Quick tests with tile requests answered over loopback. Setup builds the
 * services once the application exists, then gives the engine a tileServer object through which
 * QML reads request counts and expected colours and switches failures on. The engine hook hands
 * out that object, so applicationAvailable has to run first.
 */
#include "shell/enginesetup.h"
#include "loopbackservices.h"
#include "tilebodies.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// What the QML tests may ask of the loopback tile server.
class TileServer : public QObject {
    Q_OBJECT
public:
    explicit TileServer(FakeWeb &web) : m_web(web) {}
    Q_INVOKABLE int count(const QString &path) const { return m_web.count(path); }
    Q_INVOKABLE QColor colour(int z, int x, int y) const { return TileBodies::colour(z, x, y); }
    // Every tile answers 503 while failing holds.
    Q_INVOKABLE void setFailing(bool on) { failing = on; }
    bool failing = false;

private:
    FakeWeb &m_web;
};

// The map and the landmark pins over a loopback tile server on which tile
// 2/2/1 is blocked (403).
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;
    std::unique_ptr<TileServer> m_server;

public slots:
    void applicationAvailable()
    {
        m_services = std::make_unique<LoopbackServices>();
        m_server = std::make_unique<TileServer>(m_services->web);
        // The handler holds a plain pointer and reads failing at the time of a request, so a test
        // can start and end an outage midway.
        m_services->web.onPrefix(u"/tiles/"_qs, [server = m_server.get(), tiles = TileBodies::server()](
                                                    const FakeWeb::Request &r) {
            return server->failing ? FakeWeb::Reply::json("{}", 503) : tiles(r);
        });
        m_services->web.on(u"/tiles/2/2/1.png"_qs,
                           FakeWeb::Reply{403, "Access blocked", {{"Content-Type", "text/plain"}}});
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUpEngine(*engine);
        engine->rootContext()->setContextProperty(u"tileServer"_qs, m_server.get());
    }
    void cleanupTestCase()
    {
        // The server refers to the web inside the services, so it has to go first.
        m_server.reset();
        m_services.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tilemapview, Setup)
#include "tst_tilemapview.moc"
