#include "platform/endpoints.h"
#include "endpoints_defaults.h"

#include <QRegularExpression>

const Endpoints &Endpoints::defaults()
{
    static const Endpoints endpoints{
        QUrl(QStringLiteral(KELVO_GEOCODING_API)),   QUrl(QStringLiteral(KELVO_ARCHIVE_API)),
        QUrl(QStringLiteral(KELVO_FORECAST_API)),
        QUrl(QStringLiteral(KELVO_OPEN_METEO_SITE)), QUrl(QStringLiteral(KELVO_WIKIPEDIA_API)),
        QUrl(QStringLiteral(KELVO_OVERPASS_API)),    QUrl(QStringLiteral(KELVO_OSRM_API)),
        QUrl(QStringLiteral(KELVO_TILE_URL)),        QUrl(QStringLiteral(KELVO_ANITABI_API)),
        QUrl(QStringLiteral(KELVO_ANITABI_IMAGES)),  QUrl(QStringLiteral(KELVO_ANITABI_WEB)),
        QUrl(QStringLiteral(KELVO_BANGUMI_API)),     QUrl(QStringLiteral(KELVO_BANGUMI_WEB)),
        QUrl(QStringLiteral(KELVO_APPLE_MAPS)),      QUrl(QStringLiteral(KELVO_OSM_WEB)),
        QUrl(QStringLiteral(KELVO_CREATIVE_COMMONS)),
        QUrl(QStringLiteral(KELVO_BANGUMI_DATA_HOME)), QUrl(QStringLiteral(KELVO_WIKIMEDIA_HOME)),
        QUrl(QStringLiteral(KELVO_CONTACT_URL)),     QUrl(QStringLiteral(KELVO_ANITABI_FULL_MAP)),
        QStringLiteral(KELVO_ANITABI_WEB_HOSTS).split(u';', Qt::SkipEmptyParts),
        QStringLiteral(KELVO_BANGUMI_WEB_HOSTS).split(u';', Qt::SkipEmptyParts),
        QStringLiteral(KELVO_WIKIPEDIA_SITES),
    };
    return endpoints;
}

QByteArray Endpoints::userAgent(Client client) const
{
    switch (client) {
    case Client::Kelvo:
        break;
    case Client::Anitabi:
        return "kelvo-mac/0.2 (Anitabi public API; noncommercial)";
    case Client::Bangumi:
        return "kelvo/kelvo-macOS (0.2.1)";
    }
    return "kelvo-mac/1.0 (" + contactUrl.toEncoded() + ')';
}

Endpoints Endpoints::allAt(const QUrl &base)
{
    Endpoints e = defaults();
    for (QUrl *u : {&e.geocodingApi, &e.archiveApi, &e.forecastApi, &e.openMeteoSite, &e.wikipediaApi,
                    &e.overpassApi, &e.osrmApi, &e.tileServer, &e.anitabiApi, &e.anitabiImages,
                    &e.anitabiWeb, &e.bangumiApi, &e.bangumiWeb, &e.appleMaps, &e.openStreetMapWeb})
        *u = base;
    e.tileServer.setPath(QStringLiteral("/tiles/{z}/{x}/{y}.png"), QUrl::DecodedMode);
    // Each language under a path of its own, so a test tells them apart.
    e.wikipediaSites = base.toString(QUrl::StripTrailingSlash) + QStringLiteral("/{lang}");
    return e;
}

QUrl Endpoints::wikipediaSite(const QString &language) const
{
    static const QRegularExpression code(QStringLiteral("^[a-z][a-z0-9-]{1,15}$"));
    if (!code.match(language).hasMatch())
        return {};
    QUrl site(QString(wikipediaSites).replace(QStringLiteral("{lang}"), language), QUrl::StrictMode);
    if (!site.isValid() || site.host().isEmpty())
        return {};
    return site;
}
