#include "shell/enginesetup.h"
#include "loopbackservices.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// What a case needs to see the settings as the next launch reads them.
class Launcher : public QObject {
    Q_OBJECT
    LoopbackServices &m_services;

public:
    explicit Launcher(LoopbackServices &services) : m_services(services) {}
    // Views created afterwards read the settings file anew.
    Q_INVOKABLE void relaunch() { m_services.relaunch(); }
};

// Views see the real packaged data; settings go to a throw-away file, web
// services to a loopback fake that knows no paths.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;
    std::unique_ptr<Launcher> m_launcher;

public slots:
    void applicationAvailable()
    {
        m_services = std::make_unique<LoopbackServices>();
        m_launcher = std::make_unique<Launcher>(*m_services);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUpEngine(*engine);
        engine->rootContext()->setContextProperty(u"launcher"_qs, m_launcher.get());
    }
    void cleanupTestCase()
    {
        m_launcher.reset();
        m_services.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "tst_views.moc"
