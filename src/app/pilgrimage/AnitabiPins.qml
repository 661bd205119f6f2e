import QtQuick
import QtQuick.Controls
import Kelvo

// The landmarks of a work on the map, one pin each, from a list model with
// `pointId`, `name`, `latitude` and `longitude` roles (a page's landmarks). The
// map frames them when it appears and whenever their coordinates change; in
// between, the user's panning and zooming stay.
TileMap {
    id: pinsMap
    signal selected(string pointId)

    Accessible.name: "Anitabi 取景地地图"
    onPinClicked: index => pinsMap.selected(entryAt(index).pointId)
}
