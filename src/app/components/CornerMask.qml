import QtQuick

// Paints the corners outside a rounded rectangle in the colour behind it, so
// what lies below looks clipped to the rounded shape (Qt Quick 6.4 has no
// rounded clipping of its own).
Canvas {
    id: mask
    property real radius: 12
    property color color: Theme.paper

    Accessible.ignored: true
    onRadiusChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = Math.min(radius, width / 2, height / 2)
        ctx.fillStyle = color
        ctx.fillRule = Qt.OddEvenFill
        ctx.beginPath()
        ctx.rect(0, 0, width, height)
        ctx.roundedRect(0, 0, width, height, r, r)
        ctx.fill()
    }
}
