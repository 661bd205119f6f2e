#pragma once
#include "export/bookletmap.h"
#include "export/plandocument.h"

#include <QHash>
#include <QImage>

#include <atomic>

class QIODevice;

// What a booklet draws besides its texts, fetched or read beforehand.
struct BookletPictures {
    QHash<QString, QImage> stills; // by stop ID; a stop without one gets a placeholder
    QHash<QString, QImage> photos; // by stop ID: the user's photo of the place
    QHash<TileId, QImage> tiles;   // of the overview map; missing ones leave it plain
    QString tilesMissing;          // why tiles are missing ("未联网"), for the map's note
};

// The pilgrimage booklet: a PDF of a plan written with QPdfWriter and
// QPainter, its text real text in the embedded CJK font. A cover with the
// overview map, then a block per stop: name, scene, still (and the user's photo
// beside it), coordinates, the walk on, and a QR code of the stop on
// OpenStreetMap. The data's credit is on every page. Any thread.
namespace Booklet {
enum class Format {
    Phone, // "手机阅读": 90 × 160 mm, one stop a page, large type
    A4,    // "A4 打印": three stops a page
};

inline constexpr QStringView credit =
    u"取景地数据 Anitabi（CC BY-NC-SA 4.0）· 剧照版权归原作品所有 · 地图 © OpenStreetMap 贡献者";

// The overview map the format draws: the tiles to fetch for it.
BookletMap map(const PlanDocument &document, Format format);

// False when `stop` was set meanwhile (checked between pages) or the device
// did not take every byte.
bool write(const PlanDocument &document, const BookletPictures &pictures, Format format, QIODevice *out,
           const std::atomic_bool *stop = nullptr);
}
