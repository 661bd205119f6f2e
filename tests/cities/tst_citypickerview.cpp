/*
 * Runs the QML tests of the picker against a server on this machine. The setup object starts the
 * server before an engine exists, passes each engine to the application's own setup, and stops the
 * server after the tests.
 */
#include "shell/enginesetup.h"
#include "loopbackservices.h"
#include "samplereply.h"

#include <QQmlEngine>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// The picker with the real packaged data and a loopback geocoding service:
// "paris" answers after 600 ms, "zzqxq" fails, anything else finds nothing.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;

public slots:
    void applicationAvailable()
    {
        m_services = std::make_unique<LoopbackServices>();
        m_services->web.on(u"/v1/search"_qs, [](const FakeWeb::Request &r) {
            // Decoding and lower-casing come first, so "Paris" and "PARIS" both get the slow
            // reply.
            const QString name = r.query.queryItemValue(u"name"_qs, QUrl::FullyDecoded).toLower();
            if (name == u"zzqxq")
                return FakeWeb::Reply::json(sampleReply(u"geocoding/bad-request.json"), 400);
            if (name != u"paris")
                return FakeWeb::Reply::json(sampleReply(u"geocoding/nothing-found.json"));
            FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json"));
            // The delay gives the QML tests time to see the picker while it is still searching.
            reply.delayMs = 600;
            return reply;
        });
    }
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
    void cleanupTestCase() { m_services.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(citypicker, Setup)
#include "tst_citypickerview.moc"
