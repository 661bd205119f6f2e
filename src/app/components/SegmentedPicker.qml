import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Mutually exclusive options drawn as one rounded control; the current one is
// filled with the accent colour. Its children are Segments, numbered in order.
Rectangle {
    id: picker
    property int currentIndex: 0
    default property alias segments: row.data
    signal activated(int index)

    implicitWidth: row.implicitWidth + 6
    implicitHeight: 32
    radius: 8
    color: Theme.surface
    border.color: Theme.separator
    Accessible.role: Accessible.PageTabList

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 3
        spacing: 2
    }

    Component.onCompleted: {
        for (let i = 0; i < row.children.length; ++i) {
            const segment = row.children[i]
            segment.index = i
            segment.picker = picker
        }
    }
}
