import QtQuick
import QtQuick.Controls
import Kelvo

// The one ring, in the accent, around whatever the keyboard gave the focus to
// (buttons, links, rows, segments, fields, the map), over the pages and the
// sheets alike. A click's focus shows none. Placed again on every frame, so it
// follows its item while a list scrolls or a sheet opens; it rings only the part
// its lists show, and nothing once the item is scrolled out of them.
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
        let left = corner.x
        let top = corner.y
        let right = left + item.width
        let bottom = top + item.height
        for (let up = item.parent; up; up = up.parent) {
            if (!up.clip)
                continue
            const shown = up.mapToItem(parent, 0, 0)
            left = Math.max(left, shown.x)
            top = Math.max(top, shown.y)
            right = Math.min(right, shown.x + up.width)
            bottom = Math.min(bottom, shown.y + up.height)
        }
        if (right <= left || bottom <= top) {
            visible = false
            return
        }
        const outset = gap + border.width
        x = left - outset
        y = top - outset
        width = right - left + 2 * outset
        height = bottom - top + 2 * outset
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
