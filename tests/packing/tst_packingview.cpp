#include "shell/enginesetup.h"
#include "forecastbodies.h"
#include "loopbackservices.h"

#include <QQmlEngine>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// The packing page with the real packaged data, a loopback forecast of
// sixteen days from today and the climate archive out of reach.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;

public slots:
    void applicationAvailable()
    {
        m_services = std::make_unique<LoopbackServices>();
        m_services->web.on(u"/v1/forecast"_qs, FakeWeb::Reply::json(ForecastBodies::days(QDate::currentDate())));
        // The archive out of reach, as without a network.
        m_services->web.on(u"/v1/archive"_qs, FakeWeb::Reply::cutOff(QByteArray(64, ' '), FakeWeb::Reply::Cut::Reset, 8));
    }
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
    void cleanupTestCase() { m_services.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(packingview, Setup)
#include "tst_packingview.moc"
