import QtQuick
import QtQuick.Controls
import Kelvo

// A map over OpenStreetMap tiles, bound two ways to a region: setting it frames
// that region, panning and zooming write back what is shown. Pins come from
// `model`: a list model with `latitude`, `longitude` and `name` roles, or a list
// of entries with those keys. One layer draws them all and frames the map on
// them whenever their coordinates change; the map's pointer finds the pin
// clicked or hovered (its name as the tooltip), and while an assistive
// technology listens each pin has a bare item, centred on its coordinate, that
// carries its accessible name and press action (a thousand such items cost
// megabytes nobody else needs). An entry with a `label` is drawn as a numbered
// badge; one whose `pointId` is among `visitedIds` carries a check. `paths` are
// lines under the pins. "显示全部" (or Home) frames all the pins again. Inside a
// page that scrolls, the wheel scrolls the page and Ctrl+wheel zooms.
Item {
    id: map
    property alias centerLatitude: tileLayer.centerLatitude
    property alias centerLongitude: tileLayer.centerLongitude
    property alias latitudeSpan: tileLayer.latitudeSpan
    property alias longitudeSpan: tileLayer.longitudeSpan
    readonly property alias zoom: tileLayer.zoom
    property var model
    // The role (or key) of `model` that names a pin to the user, as its tooltip and accessible name.
    property string pinNameRole: "name"
    // How many pins are drawn.
    readonly property alias pinCount: pinLayer.count
    // Lists of entries with `latitude` and `longitude`, each drawn as a line.
    property var paths: []
    // A list model like `model`, drawn smaller and grey behind its pins.
    property var otherPins: null
    // `pointId`s of the pins drawn with a visited mark.
    property var visitedIds: []
    // Each pin gets an accessible item: while an assistive technology listens.
    property bool accessiblePins: Desktop.assistiveTechnology
    // Corners drawn round with this radius in `cornerColor` (what lies behind the map).
    property real cornerRadius: 0
    property color cornerColor: Theme.paper
    // The map lies in a page that scrolls: the plain wheel is the page's.
    property bool wheelScrollsPage: false
    // `index` in `model` of the pin clicked (or pressed through accessibility).
    signal pinClicked(int index)
    // `index` in `otherPins` of the grey pin clicked.
    signal otherPinClicked(int index)

    // The pin entry at `index` of the model (a row's roles by name).
    function entryAt(index) { return pinLayer.entryAt(index) }
    // Likewise of `otherPins`.
    function otherEntryAt(index) { return otherPinLayer.entryAt(index) }
    // `index` in `model` of the pin drawn at (x, y); -1 where none is.
    function pinAt(x, y) { return pinLayer.pinAt(Qt.point(x, y)) }
    function pointOf(latitude, longitude) { return tileLayer.pointOf(latitude, longitude) }
    function coordinateAt(x, y) { return tileLayer.coordinateAt(Qt.point(x, y)) }
    function zoomBy(levels) { tileLayer.zoomAbout(tileLayer.zoom + levels, Qt.point(width / 2, height / 2)) }
    function showAll() { pinLayer.showAll() }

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
        case Qt.Key_Home: map.showAll(); break
        default: return
        }
        event.accepted = true
    }

    TileLayer {
        id: tileLayer
        anchors.fill: parent
    }

    PathLayer {
        anchors.fill: parent
        tiles: tileLayer
        paths: map.paths || []
        color: Theme.accent
    }

    PinLayer {
        id: otherPinLayer
        objectName: "otherPins"
        anchors.fill: parent
        tiles: tileLayer
        model: map.otherPins
        frames: false
        color: Theme.secondaryText
        pinDiameter: 15
        onPinsChanged: pointer.hoveredOther = -1
    }

    PinLayer {
        id: pinLayer
        objectName: "pins"
        anchors.fill: parent
        tiles: tileLayer
        model: map.model
        color: Theme.accent
        visitedIds: map.visitedIds || []
        // Indexes of the pins before are no longer theirs.
        onPinsChanged: pointer.hoveredPin = -1
    }

    MouseArea {
        id: pointer
        property point last
        property real travelled
        property int hoveredPin: -1
        property int hoveredOther: -1
        anchors.fill: parent
        hoverEnabled: true
        // A map inside a list pans both ways: the list does not take the drag over.
        preventStealing: true
        cursorShape: pressed ? Qt.ClosedHandCursor : hoveredPin >= 0 || hoveredOther >= 0 ? Qt.PointingHandCursor : Qt.OpenHandCursor
        onPressed: mouse => { last = Qt.point(mouse.x, mouse.y); travelled = 0; map.forceActiveFocus() }
        onPositionChanged: mouse => {
            if (!pressed) {
                hoveredPin = pinLayer.pinAt(Qt.point(mouse.x, mouse.y))
                hoveredOther = hoveredPin < 0 && otherPinLayer.count > 0 ? otherPinLayer.pinAt(Qt.point(mouse.x, mouse.y)) : -1
                return
            }
            travelled += Math.abs(mouse.x - last.x) + Math.abs(mouse.y - last.y)
            tileLayer.panBy(mouse.x - last.x, mouse.y - last.y)
            last = Qt.point(mouse.x, mouse.y)
        }
        onExited: { hoveredPin = -1; hoveredOther = -1 }
        // A press that did not pan is a click on whatever pin lies there.
        onClicked: mouse => {
            if (travelled > 4)
                return
            const pin = pinLayer.pinAt(Qt.point(mouse.x, mouse.y))
            if (pin >= 0) {
                map.pinClicked(pin)
                return
            }
            const other = otherPinLayer.count > 0 ? otherPinLayer.pinAt(Qt.point(mouse.x, mouse.y)) : -1
            if (other >= 0)
                map.otherPinClicked(other)
        }
        onWheel: wheel => {
            if (map.wheelScrollsPage && !(wheel.modifiers & Qt.ControlModifier)) {
                wheel.accepted = false
                wheelHint.tell()
                return
            }
            tileLayer.zoomAbout(tileLayer.zoom + wheel.angleDelta.y / 240, Qt.point(wheel.x, wheel.y))
        }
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
            model: map.accessiblePins ? pinLayer.model : 0
            delegate: Item {
                required property int index
                readonly property var entry: pinLayer.entryAt(index)
                x: tileLayer.worldX(entry.longitude, tileLayer.zoom) - tileLayer.anchorX - width / 2
                y: tileLayer.worldY(entry.latitude, tileLayer.zoom) - tileLayer.anchorY - height / 2
                width: pinLayer.pinDiameter
                height: pinLayer.pinDiameter
                Accessible.role: Accessible.Button
                Accessible.name: (entry[map.pinNameRole] ?? "") + (pinLayer.visitedIds.indexOf(entry.pointId) >= 0 ? "，已巡礼" : "")
                Accessible.onPressAction: map.pinClicked(index)
            }
        }
    }

    ToolTip {
        readonly property var entry: pointer.hoveredPin >= 0 ? pinLayer.entryAt(pointer.hoveredPin)
                                   : pointer.hoveredOther >= 0 ? otherPinLayer.entryAt(pointer.hoveredOther) : null
        parent: pins
        visible: entry !== null && !pointer.pressed
        delay: 400
        text: entry ? entry[pointer.hoveredPin >= 0 ? map.pinNameRole : "name"] ?? "" : ""
        x: entry ? tileLayer.worldX(entry.longitude, tileLayer.zoom) - tileLayer.anchorX - width / 2 : 0
        y: entry ? tileLayer.worldY(entry.latitude, tileLayer.zoom) - tileLayer.anchorY - height
                   - (pointer.hoveredPin >= 0 ? pinLayer : otherPinLayer).pinDiameter / 2 - 4 : 0
    }

    Column {
        anchors { top: parent.top; right: parent.right; margins: 8 }
        spacing: 4
        Repeater {
            model: [{ label: "+", name: "放大", levels: 1 }, { label: "−", name: "缩小", levels: -1 }]
            delegate: Button {
                required property var modelData
                anchors.right: parent.right
                width: 28
                height: 28
                padding: 0
                text: modelData.label
                font.pixelSize: Theme.fontSize.title3
                focusPolicy: Qt.NoFocus
                Accessible.name: modelData.name
                onClicked: map.zoomBy(modelData.levels)
            }
        }
        Button {
            objectName: "showAllPins"
            anchors.right: parent.right
            visible: pinLayer.count > 0
            height: 28
            topPadding: 0
            bottomPadding: 0
            leftPadding: 8
            rightPadding: 8
            text: "显示全部"
            font.pixelSize: Theme.fontSize.footnote
            focusPolicy: Qt.NoFocus
            onClicked: map.showAll()
        }
    }

    // Said once, at the first plain wheel over a map in a page that scrolls.
    Rectangle {
        id: wheelHint
        objectName: "wheelHint"
        property bool told: false
        function tell() {
            if (told)
                return
            told = true
            hintTime.start()
        }
        visible: hintTime.running
        anchors.centerIn: parent
        width: hintLine.implicitWidth + 20
        height: hintLine.implicitHeight + 12
        radius: 6
        color: Theme.text
        Label {
            id: hintLine
            anchors.centerIn: parent
            text: "按住 Ctrl 滚动以缩放地图"
            color: Theme.paper
            font.pixelSize: Theme.fontSize.body
        }
        Timer { id: hintTime; interval: 2500 }
    }

    // Why tiles are missing, in one quiet line.
    Rectangle {
        objectName: "mapOutage"
        visible: tileLayer.outageText.length > 0
        anchors { left: parent.left; top: parent.top; margins: 8 }
        width: Math.min(outageLine.implicitWidth + 12, map.width - 56)
        height: outageLine.implicitHeight + 6
        radius: 4
        color: Qt.rgba(Theme.paper.r, Theme.paper.g, Theme.paper.b, 0.85)
        Label {
            id: outageLine
            objectName: "mapOutageText"
            anchors.centerIn: parent
            width: parent.width - 12
            text: tileLayer.outageText
            font.pixelSize: Theme.fontSize.caption
            color: Theme.text
            elide: Text.ElideRight
        }
    }

    Rectangle {
        anchors { right: parent.right; bottom: parent.bottom }
        width: attribution.implicitWidth + 8
        height: attribution.implicitHeight + 4
        // Nearly opaque: the links keep their contrast over the lightest and darkest tiles.
        color: Qt.rgba(Theme.paper.r, Theme.paper.g, Theme.paper.b, 0.9)

        Row {
            id: attribution
            anchors.centerIn: parent
            spacing: 6
            LinkButton {
                objectName: "osmCopyright"
                text: "© OpenStreetMap 贡献者"
                url: "https://www.openstreetmap.org/copyright"
                pixelSize: Theme.fontSize.credit
            }
            LinkButton {
                text: "纠正地图"
                url: "https://www.openstreetmap.org/fixthemap"
                pixelSize: Theme.fontSize.credit
            }
        }
    }

    CornerMask {
        anchors.fill: parent
        visible: map.cornerRadius > 0
        radius: map.cornerRadius
        color: map.cornerColor
    }
}
