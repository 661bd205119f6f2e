#pragma once
#include "services/appservices.h"
#include "anime/animesearch.h"
#include "anime/anitabidata.h"
#include "kelvodata.h"
#include "map/maptiles.h"
#include "packing/packingchecklist.h"
#include "photos/photolibrary.h"
#include "places/placepictures.h"
#include "plans/pilgrimageitineraries.h"
#include "plans/walkingroutes.h"

// The services of one process, built over one store, one set of hosts and one
// clock and owned together: the app's default, or a test's over a settings file
// in a temporary folder and a loopback fake. Map tiles and pictures are cached
// on disk below `cacheFolder`. GUI thread only.
class ServiceSet {
public:
    ServiceSet(KeyValueStore &store, const Endpoints &endpoints, const Clock &clock,
               const KelvoCatalog &catalog, KelvoData::DirectorySource directory,
               const QString &cacheFolder);
    ServiceSet(const ServiceSet &) = delete;
    ServiceSet &operator=(const ServiceSet &) = delete;

    AppServices services();

private:
    KeyValueStore &m_store;
    Endpoints m_endpoints;
    const Clock &m_clock;
    const KelvoCatalog &m_catalog;
    QString m_cacheFolder;
    PackingChecklistStore m_checklists;
    PilgrimageItineraries m_itineraries;
    WalkingRoutes m_walkingRoutes;
    KelvoData m_data;
    AnitabiData m_anitabi;
    AnimeSearch m_animeSearch;
    MapTiles m_tiles;
    PlacePictures m_pictures;
    PhotoLibrary m_photos;
};
