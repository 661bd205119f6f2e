#include "shell/enginesetup.h"
#include "anitabibodies.h"
#include "bangumibodies.h"
#include "routebodies.h"
#include "loopbackservices.h"

#include <QQmlEngine>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// The pilgrimage pages with the packaged index and snapshot, and loopback
// services:
//   Anitabi 115908   the live work (four landmarks) after 800 ms
//   Anitabi 9876     fails: nothing packaged, so the page offers a retry
//   Anitabi 4242     ten landmarks, not packaged: found by its number
//   Bangumi search   one remote work, 777 "Zzqx Remote"
//   OSRM             850 m in 610 s after 400 ms for every leg, along the
//                    fake's street grid (RouteBodies::gridWalk)
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;

public slots:
    void applicationAvailable()
    {
        setUpApplication(); // the app's font: texts take the room they take there
        m_services = std::make_unique<LoopbackServices>();
        FakeWeb &web = m_services->web;
        FakeWeb::Reply lite = FakeWeb::Reply::json(AnitabiBodies::lite(115908, 2, 4));
        lite.delayMs = 800;
        AnitabiBodies::serve(web, 115908, lite, FakeWeb::Reply::json(AnitabiBodies::detail(115908, 4)));
        AnitabiBodies::serve(web, 9876, FakeWeb::Reply::json("{}", 500), FakeWeb::Reply::json("[]", 500));
        AnitabiBodies::serve(web, 4242, FakeWeb::Reply::json(AnitabiBodies::lite(4242, 10, 10)),
                             FakeWeb::Reply::json(AnitabiBodies::detail(4242, 10)));
        web.on(u"/v0/search/subjects"_qs,
               FakeWeb::Reply::json(BangumiBodies::search({{777, 2, u"Zzqx Remote"_qs, {}}})));
        web.onPrefix(u"/routed-foot/route/v1/foot/"_qs, [](const FakeWeb::Request &request) {
            FakeWeb::Reply reply = FakeWeb::Reply::json(
                RouteBodies::osrmRoute(850, 610, RouteBodies::gridWalk(request.path)));
            reply.delayMs = 400;
            return reply;
        });
    }
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
    void cleanupTestCase() { m_services.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(pilgrimageview, Setup)
#include "tst_pilgrimageview.moc"
