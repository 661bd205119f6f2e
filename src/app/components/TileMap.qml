import QtQuick
import QtQuick.Controls
import Kelvo

// A map over OpenStreetMap tiles, bound two ways to a region: setting it frames
// that region, panning and zooming write back what is shown. Pins come from
// `model` (a list of entries with `latitude` and `longitude`): one layer draws
// them all, and each gets an item made from `delegate`, centred on its
// coordinate, that takes the pin's clicks, hovering and accessible name and
// draws nothing itself; a delegate sees its entry as `modelData`.
Item {
    id: map
    property alias centerLatitude: tileLayer.centerLatitude
    property alias centerLongitude: tileLayer.centerLongitude
    property alias latitudeSpan: tileLayer.latitudeSpan
    property alias longitudeSpan: tileLayer.longitudeSpan
    readonly property alias zoom: tileLayer.zoom
    property var model
    property Component delegate

    // Frames the entries' coordinates; false when there are none.
    function fit(entries) { return tileLayer.fit(entries) }
    function pointOf(latitude, longitude) { return tileLayer.pointOf(latitude, longitude) }
    function coordinateAt(x, y) { return tileLayer.coordinateAt(Qt.point(x, y)) }
    function zoomBy(levels) { tileLayer.zoomAbout(tileLayer.zoom + levels, Qt.point(width / 2, height / 2)) }

    clip: true
    activeFocusOnTab: true
    implicitWidth: 400
    implicitHeight: 300
    Accessible.role: Accessible.Graphic
    Accessible.name: ""
    Accessible.focusable: true

    Keys.onPressed: event => {
        const step = 80
        switch (event.key) {
        case Qt.Key_Plus: case Qt.Key_Equal: map.zoomBy(1); break
        case Qt.Key_Minus: case Qt.Key_Underscore: map.zoomBy(-1); break
        case Qt.Key_Left: tileLayer.panBy(step, 0); break
        case Qt.Key_Right: tileLayer.panBy(-step, 0); break
        case Qt.Key_Up: tileLayer.panBy(0, step); break
        case Qt.Key_Down: tileLayer.panBy(0, -step); break
        default: return
        }
        event.accepted = true
    }

    TileLayer {
        id: tileLayer
        anchors.fill: parent
    }

    PinLayer {
        anchors.fill: parent
        tiles: tileLayer
        points: map.model || []
        color: Theme.accent
    }

    MouseArea {
        id: pointer
        property point last
        anchors.fill: parent
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        onPressed: mouse => { last = Qt.point(mouse.x, mouse.y); map.forceActiveFocus() }
        onPositionChanged: mouse => {
            tileLayer.panBy(mouse.x - last.x, mouse.y - last.y)
            last = Qt.point(mouse.x, mouse.y)
        }
        onWheel: wheel => tileLayer.zoomAbout(tileLayer.zoom + wheel.angleDelta.y / 240, Qt.point(wheel.x, wheel.y))
    }

    PinchHandler {
        property real startZoom
        property real startScale
        target: null
        onActiveChanged: if (active) { startZoom = tileLayer.zoom; startScale = scale }
        onScaleChanged: if (active) tileLayer.zoomAbout(startZoom + Math.log2(scale / startScale), centroid.position)
    }

    // The pins' input items in one layer: panning moves it alone.
    Item {
        id: pins
        x: tileLayer.anchorX - tileLayer.centerX + map.width / 2
        y: tileLayer.anchorY - tileLayer.centerY + map.height / 2

        Repeater {
            model: map.model
            delegate: Loader {
                required property var modelData
                x: tileLayer.worldX(modelData.longitude, tileLayer.zoom) - tileLayer.anchorX - width / 2
                y: tileLayer.worldY(modelData.latitude, tileLayer.zoom) - tileLayer.anchorY - height / 2
                sourceComponent: map.delegate
            }
        }
    }

    Column {
        anchors { top: parent.top; right: parent.right; margins: 8 }
        spacing: 4
        Repeater {
            model: [{ label: "+", name: "放大", levels: 1 }, { label: "−", name: "缩小", levels: -1 }]
            delegate: Button {
                required property var modelData
                width: 28
                height: 28
                padding: 0
                text: modelData.label
                font.pixelSize: 16
                focusPolicy: Qt.NoFocus
                Accessible.name: modelData.name
                onClicked: map.zoomBy(modelData.levels)
            }
        }
    }

    Rectangle {
        anchors { right: parent.right; bottom: parent.bottom }
        width: attribution.implicitWidth + 8
        height: attribution.implicitHeight + 4
        color: Qt.rgba(Theme.paper.r, Theme.paper.g, Theme.paper.b, 0.8)

        Row {
            id: attribution
            anchors.centerIn: parent
            spacing: 6
            LinkButton {
                objectName: "osmCopyright"
                text: "© OpenStreetMap 贡献者"
                url: "https://www.openstreetmap.org/copyright"
                pixelSize: 10
            }
            LinkButton {
                text: "纠正地图"
                url: "https://www.openstreetmap.org/fixthemap"
                pixelSize: 10
            }
        }
    }
}
