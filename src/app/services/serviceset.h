#pragma once
#include "services/appservices.h"
#include "anime/animesearch.h"
#include "anime/anitabidata.h"
#include "kelvodata.h"
#include "packing/packingchecklist.h"
#include "places/placepictures.h"

// The services of one process, built over one store, one set of hosts and one
// clock and owned together: the app's default, or a test's over a settings file
// in a temporary folder and a loopback fake. GUI thread only.
class ServiceSet {
public:
    ServiceSet(KeyValueStore &store, const Endpoints &endpoints, const Clock &clock,
               const KelvoCatalog &catalog, KelvoData::DirectorySource directory);
    ServiceSet(const ServiceSet &) = delete;
    ServiceSet &operator=(const ServiceSet &) = delete;

    AppServices services();

private:
    KeyValueStore &m_store;
    Endpoints m_endpoints;
    const Clock &m_clock;
    const KelvoCatalog &m_catalog;
    PackingChecklistStore m_checklists;
    KelvoData m_data;
    AnitabiData m_anitabi;
    AnimeSearch m_animeSearch;
    PlacePictures m_pictures;
};
