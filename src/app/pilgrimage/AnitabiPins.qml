import QtQuick
import QtQuick.Controls
import Kelvo

// The landmarks of a work on the map, one pin each. The map frames them when it
// appears and whenever the landmarks shown (their IDs, in order) change; in
// between, the user's panning and zooming stay.
TileMap {
    id: pinsMap
    // {id, name, latitude, longitude} of the landmarks that have coordinates
    property var points: []
    signal selected(string pointId)

    property string framedIds
    function frameIfChanged() {
        const ids = JSON.stringify((points || []).map(p => p.id))
        if (ids === framedIds)
            return
        framedIds = ids
        fit(points || [])
    }

    model: points
    Accessible.name: "Anitabi 取景地地图"
    onPointsChanged: frameIfChanged()
    Component.onCompleted: frameIfChanged()

    delegate: AbstractButton {
        id: pin
        width: 23
        height: 23
        padding: 0
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: modelData.name
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: modelData.name
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        onClicked: pinsMap.selected(modelData.id)

        background: null
        contentItem: Item {
            Symbol {
                // A soft shadow just below the pin.
                name: "mappin.circle.fill"
                color: "black"
                opacity: 0.22
                size: 25
                x: -1
                y: 0
            }
            Rectangle {
                // Shows through the pin's hole.
                color: "white"
                width: 7
                height: 7
                radius: 3.5
                x: 23 * 12 / 24 - 3.5
                y: 23 * 11 / 24 - 3.5
            }
            Symbol {
                name: "mappin.circle.fill"
                color: Theme.accent
                size: 23
            }
        }
    }
}
