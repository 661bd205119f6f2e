import QtQuick
import QtQuick.Controls
import Kelvo

// The landmarks of a work on the map, one pin each. The map frames them when it
// appears and whenever the landmarks shown (their IDs, in order) change; in
// between, the user's panning and zooming stay.
TileMap {
    id: pinsMap
    // {pointId, name, latitude, longitude} of the landmarks that have coordinates
    property var points: []
    // What names the points shown: a page's model makes it in C++ (read when the
    // points change, so it is never behind them); the IDs joined otherwise.
    property var keyOf: points => JSON.stringify(points.map(p => p.pointId))
    signal selected(string pointId)

    function frameIfChanged() { fitOnChange(keyOf(points || []), points || []) }

    model: points
    Accessible.name: "Anitabi 取景地地图"
    onPointsChanged: frameIfChanged()
    Component.onCompleted: frameIfChanged()

    onPinClicked: index => pinsMap.selected(points[index].pointId)
}
