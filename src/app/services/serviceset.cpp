#include "services/serviceset.h"
#include "places/mapservice.h"
#include "plans/planstills.h"

ServiceSet::ServiceSet(KeyValueStore &store, const Endpoints &endpoints, const Clock &clock,
                       const KelvoCatalog &catalog, KelvoData::DirectorySource directory,
                       const QString &cacheFolder)
    : m_store(store),
      m_endpoints(endpoints),
      m_clock(clock),
      m_catalog(catalog),
      m_cacheFolder(cacheFolder),
      m_checklists(store),
      m_itineraries(store),
      m_walkingRoutes(endpoints, clock),
      m_data({.endpoints = endpoints,
              .clock = &clock,
              .catalog = &catalog,
              .directory = std::move(directory),
              .mapService = std::make_shared<OverpassMapService>(endpoints)}),
      m_anitabi({.endpoints = endpoints, .clock = &clock}),
      m_animeSearch({.endpoints = endpoints, .clock = &clock}),
      m_tiles(endpoints, cacheFolder + QStringLiteral("/tiles")),
      m_pictures(endpoints, clock),
      m_photos(store, PhotoLibrary::packaged())
{
    m_tiles.setKeptWhile([this](const QString &holder) { return PlanStills::held(m_itineraries, holder); });
}

AppServices ServiceSet::services()
{
    return {m_data,          m_anitabi, m_animeSearch, m_checklists, m_itineraries,
            m_walkingRoutes, m_tiles,   m_store,       m_endpoints,  m_clock,
            m_catalog,       m_pictures,    m_cacheFolder, m_photos};
}
