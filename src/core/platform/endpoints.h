#pragma once
#include <QStringList>
#include <QUrl>

// The outside hosts the app talks to or links to. Services take an Endpoints so
// tests can point them at a loopback fake.
struct Endpoints {
    QUrl geocodingApi;
    QUrl archiveApi;
    QUrl forecastApi;
    QUrl openMeteoSite;
    QUrl wikipediaApi;
    QUrl overpassApi;
    QUrl osrmApi;
    QUrl tileServer; // a template: {z}, {x}, {y} in its path
    QUrl anitabiApi;
    QUrl anitabiImages;
    QUrl anitabiWeb;
    QUrl bangumiApi;
    QUrl bangumiWeb;
    QUrl appleMaps;
    QUrl openStreetMapWeb; // directions pages
    QUrl creativeCommons;
    QUrl bangumiDataHome;
    QUrl wikimediaHome;
    QUrl contactUrl;
    QUrl anitabiFullMap; // the whole web map, linked from the pilgrimage page
    // Web hosts whose links name a work (lower case, bare and "www." forms).
    QStringList anitabiWebHosts;
    QStringList bangumiWebHosts;
    // The Wikipedia of each language: "{lang}" stands for the language code.
    QString wikipediaSites;

    // Who a request introduces itself as; each service has its own value.
    enum class Client { Kelvo, Anitabi, Bangumi };

    static const Endpoints &defaults();
    // Kelvo: "kelvo-mac/1.0 (<contact>)", for Open-Meteo, Wikipedia, Overpass and
    // OSRM; the anime services get the fixed values they know the app by.
    QByteArray userAgent(Client client = Client::Kelvo) const;
    // The Wikipedia site of one language; empty for a code that is not one.
    QUrl wikipediaSite(const QString &language) const;
    // Every endpoint pointed at one base, for tests against a loopback fake;
    // tiles under "/tiles/".
    static Endpoints allAt(const QUrl &base);
};
