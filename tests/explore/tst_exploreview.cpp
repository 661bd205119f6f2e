/*
 * Provides the main program for the explore page's Qt Quick tests and scripts the loopback servers
 * they talk to. Quick Test calls the slots of Setup by name: applicationAvailable creates the
 * services and scripts the map and geosearch answers, then qmlEngineAvailable adds the pictures
 * and sets up the engine. The handlers choose an answer from the latitude inside each request, so
 * a test picks its scenario just by the place it explores. The servers live in m_services, which
 * has to exist before servePictures runs and lasts until cleanupTestCase.
 */
#include "shell/enginesetup.h"
#include "loopbackservices.h"
#include "placesbodies.h"
#include "samplereply.h"
#include "tilebodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QQmlEngine>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

using namespace PlacesBodies;

// The explore page with the real packaged catalog and loopback Overpass and
// Wikipedia services, which answer by the city's latitude:
//   35.7148 (Ueno)          places from the map, after 600 ms
//   37.786971 (SF)          nothing on the map, two Wikipedia articles
//   10.5                    nothing anywhere
//   -20.5                   map refused; Wikipedia fails once, then answers
// English Wikipedia has a lead picture for every article but Arashiyama.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<LoopbackServices> m_services;
    // Geosearch requests seen so far for latitude -20.5. It is not reset between tests, so the
    // scripted failure happens once per run of the program.
    int m_flakyCalls = 0;

public slots:
    void applicationAvailable()
    {
        m_services = std::make_unique<LoopbackServices>();
        m_services->web.on(u"/api/interpreter"_qs, [](const FakeWeb::Request &r) {
            const QString ql = QUrl::fromPercentEncoding(r.body);
            // The latitude is matched with seven decimals and a comma on each side, so it must be
            // a complete argument of the query and not part of a longer number.
            if (ql.contains(u",35.7148000,"_qs)) {
                FakeWeb::Reply reply = FakeWeb::Reply::json(sampleReply(u"overpass/ueno.json"));
                reply.delayMs = 600;
                return reply;
            }
            if (ql.contains(u",-20.5000000,"_qs))
                return FakeWeb::Reply::json(sampleReply(u"overpass/rate-limited.html"), 429);
            return FakeWeb::Reply::json(sampleReply(u"overpass/empty.json"));
        });
        m_services->web.on(u"/w/api.php"_qs, [this](const FakeWeb::Request &r) {
            const QString at = r.query.queryItemValue(u"gscoord"_qs, QUrl::FullyDecoded);
            if (at.startsWith(u"37.786971|"_qs))
                return FakeWeb::Reply::json(sampleReply(u"wikipedia/geosearch-san-francisco.json"));
            // The counter advances only when the latitude matches, because && stops early. The
            // first such request sees 0 and gets the error body; the second sees 1 and falls
            // through to the article below.
            if (at.startsWith(u"-20.5|"_qs) && m_flakyCalls++ == 0)
                return FakeWeb::Reply::json(sampleReply(u"wikipedia/error.json"));
            if (at.startsWith(u"-20.5|"_qs)) {
                FakeWeb::Reply reply = FakeWeb::Reply::json(geosearch({{12345, u"Article"_qs, -20.5, 57.5}}));
                reply.delayMs = 300;
                return reply;
            }
            return FakeWeb::Reply::json(sampleReply(u"wikipedia/geosearch-nothing.json"));
        });
    }
    void servePictures()
    {
        FakeWeb &web = m_services->web;
        // json() serves here only to fill in the status and body; its JSON content type is
        // replaced on the next line.
        FakeWeb::Reply picture = FakeWeb::Reply::json(TileBodies::png(3, 1, 2));
        picture.headers = {{"Content-Type", "image/png"}};
        web.on(u"/pictures/lead.png"_qs, picture);
        QUrl source = web.base();
        source.setPath(u"/pictures/lead.png"_qs);
        // The address is captured by value because requests arrive long after this method has
        // returned.
        web.on(u"/en/w/api.php"_qs, [source](const FakeWeb::Request &r) {
            QJsonArray pages;
            // One request can ask for several titles joined by bars: "Arashiyama|Ueno" gives two
            // pages, and only the second has a thumbnail.
            for (const QString &title : r.query.queryItemValue(u"titles"_qs, QUrl::FullyDecoded).split(u'|')) {
                QJsonObject page{{u"title"_qs, title}};
                if (title != u"Arashiyama"_qs) {
                    page[u"thumbnail"_qs] = QJsonObject{{u"source"_qs, source.toString()}};
                    page[u"pageimage"_qs] = title + u"_2024.jpg"_qs;
                }
                pages.append(page);
            }
            return FakeWeb::Reply::json(
                QJsonDocument(QJsonObject{{u"query"_qs, QJsonObject{{u"pages"_qs, pages}}}}).toJson());
        });
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Scripted before the engine is set up, so the picture answers are in place before any
        // page can ask for them.
        servePictures();
        setUpEngine(*engine);
    }
    void cleanupTestCase() { m_services.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(exploreview, Setup)
#include "tst_exploreview.moc"
