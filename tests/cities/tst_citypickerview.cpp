#include "shell/enginesetup.h"
#include "testsupport.h"
#include "samplereply.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// The picker with the real packaged data and a loopback geocoding service:
// "paris" answers after 600 ms, "zzqxq" fails, anything else finds nothing.
class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    std::unique_ptr<LoopbackData> m_loopback;

public:
    Setup() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setUpEngine(*engine);
        if (m_loopback)
            return;
        m_loopback = std::make_unique<LoopbackData>();
        m_loopback->web.on(u"/v1/search"_qs, [](const FakeWeb::Request &r) {
            const QString name = r.query.queryItemValue(u"name"_qs, QUrl::FullyDecoded).toLower();
            if (name == u"zzqxq")
                return FakeWeb::Reply::json(sampleReply(u"geocoding/bad-request.json"), 400);
            if (name != u"paris")
                return FakeWeb::Reply::json(sampleReply(u"geocoding/nothing-found.json"));
            FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"geocoding/paris.json"));
            reply.delayMs = 600;
            return reply;
        });
        KelvoData::setShared(&m_loopback->data);
    }
    void cleanupTestCase() { KelvoData::setShared(nullptr); }
};

QUICK_TEST_MAIN_WITH_SETUP(citypicker, Setup)
#include "tst_citypickerview.moc"
