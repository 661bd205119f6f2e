#pragma once
#include <QString>

class AnimeSearch;
class AnitabiData;
class Clock;
class KelvoData;
class KeyValueStore;
class MapTiles;
class PackingChecklistStore;
class PhotoLibrary;
class PilgrimageItineraries;
class PlacePictures;
class WalkingRoutes;
struct Endpoints;
struct KelvoCatalog;

// The one route from view models to services: each view model's QML-side
// constructor takes what it needs from current(). The process default is built
// on first use over the user's settings, the real hosts and the system clock;
// tests and tools install another before any view is created.
struct AppServices {
    KelvoData &data;
    AnitabiData &anitabi;
    AnimeSearch &animeSearch;
    PackingChecklistStore &checklists;
    PilgrimageItineraries &itineraries;
    WalkingRoutes &walkingRoutes;
    MapTiles &tiles;
    KeyValueStore &store;
    const Endpoints &endpoints;
    const Clock &clock;
    const KelvoCatalog &catalog;
    PlacePictures &pictures;
    const QString &cacheFolder; // map tiles and pictures are kept on disk below it
    PhotoLibrary &photos;

    static AppServices current();
    // Views created afterwards use `services`, which must outlive them.
    static void install(const AppServices &services);
};
