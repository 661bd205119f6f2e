# Every outside host is a setting of the build, compiled into Endpoints::defaults().
# Tests point services at a loopback fake instead.
set(KELVO_GEOCODING_API      "https://geocoding-api.open-meteo.com" CACHE STRING "Open-Meteo geocoding API")
set(KELVO_ARCHIVE_API        "https://archive-api.open-meteo.com"   CACHE STRING "Open-Meteo historical archive API")
set(KELVO_FORECAST_API       "https://api.open-meteo.com"           CACHE STRING "Open-Meteo weather forecast API")
set(KELVO_OPEN_METEO_SITE    "https://open-meteo.com"               CACHE STRING "Open-Meteo web site")
set(KELVO_WIKIPEDIA_API      "https://en.wikipedia.org"             CACHE STRING "English-language Wikipedia")
# The Wikipedia of each language, "{lang}" standing for its code.
set(KELVO_WIKIPEDIA_SITES    "https://{lang}.wikipedia.org"         CACHE STRING "Wikipedia of each language")
set(KELVO_OVERPASS_API       "https://overpass-api.de"              CACHE STRING "Overpass API (points of interest)")
set(KELVO_OSRM_API           "https://routing.openstreetmap.de"     CACHE STRING "OSRM routing server (foot profile)")
# Tile URL template: {z}, {x} and {y} stand for the zoom level, column and row.
set(KELVO_TILE_URL           "https://tile.openstreetmap.org/{z}/{x}/{y}.png" CACHE STRING "OpenStreetMap raster tiles")
set(KELVO_ANITABI_API        "https://api.anitabi.cn"               CACHE STRING "Anitabi public API")
set(KELVO_ANITABI_IMAGES     "https://image.anitabi.cn"             CACHE STRING "Anitabi image host")
set(KELVO_ANITABI_WEB        "https://anitabi.cn"                   CACHE STRING "Anitabi web site")
set(KELVO_BANGUMI_API        "https://api.bgm.tv"                   CACHE STRING "Bangumi API")
set(KELVO_BANGUMI_WEB        "https://bgm.tv"                       CACHE STRING "Bangumi web site")
# Hosts whose links carry a Bangumi subject ID (separated by ";").
set(KELVO_ANITABI_WEB_HOSTS  "anitabi.cn;www.anitabi.cn"            CACHE STRING "Anitabi web hosts")
set(KELVO_BANGUMI_WEB_HOSTS  "bgm.tv;www.bgm.tv;bangumi.tv;www.bangumi.tv;chii.in;www.chii.in" CACHE STRING "Bangumi web hosts")
set(KELVO_OSM_WEB            "https://www.openstreetmap.org"        CACHE STRING "OpenStreetMap web site (directions links)")
set(KELVO_APPLE_MAPS         "https://maps.apple.com"               CACHE STRING "Apple Maps web links")
set(KELVO_CREATIVE_COMMONS   "https://creativecommons.org"          CACHE STRING "Creative Commons site")
set(KELVO_BANGUMI_DATA_HOME  "https://github.com/bangumi-data/bangumi-data" CACHE STRING "bangumi-data project page")
set(KELVO_WIKIMEDIA_HOME     "https://commons.wikimedia.org"        CACHE STRING "Wikimedia Commons home page")
set(KELVO_CONTACT_URL        "https://github.com/kelvo-app/kelvo"   CACHE STRING "Contact URL sent in the User-Agent")
set(KELVO_ANITABI_FULL_MAP   "https://www.anitabi.cn/map"           CACHE STRING "Anitabi web map of all works")
