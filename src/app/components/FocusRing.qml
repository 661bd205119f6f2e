import QtQuick
import QtQuick.Controls
import Kelvo

// The one ring, in the accent, around whatever the keyboard gave the focus to
// (buttons, links, rows, segments, fields, the map), over the pages and the
// sheets alike. A click's focus shows none. Placed again on every frame, so it
// follows its item while a list scrolls or a sheet opens.
Rectangle {
    id: ring
    readonly property Item target: Desktop.keyboardFocusItem
    readonly property real gap: 2

    z: 1e6
    visible: false
    color: "transparent"
    border.width: 2
    border.color: Theme.accent

    function place() {
        const item = target
        if (!item || !item.visible || !parent || item.width <= 0 || item.height <= 0) {
            visible = false
            return
        }
        const corner = item.mapToItem(parent, 0, 0)
        const outset = gap + border.width
        x = corner.x - outset
        y = corner.y - outset
        width = item.width + 2 * outset
        height = item.height + 2 * outset
        const shape = item.background !== undefined && item.background !== null ? item.background : null
        radius = (shape && shape.radius !== undefined ? shape.radius : 4) + outset
        visible = true
    }

    onTargetChanged: place()
    Connections {
        target: ring.Window.window
        function onAfterAnimating() { ring.place() }
    }
}
