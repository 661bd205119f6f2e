import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The city's twelve months at a glance: per month the band from the usual low to
// the usual high, and the month's rain as a bar below it. Drawn from plain
// items, so it stays sharp at any scale. Hovering or focusing a month shows its
// figures; clicking it (or Return) picks it while `interactive`.
FocusScope {
    id: chart
    // Maps of month, label, known, low, high, rain (-1 without), highlighted, text.
    property var months: []
    property string description
    property bool interactive: true
    signal picked(int month)

    // The month whose figures show: hovered, else the keyboard's, else none. The
    // keyboard, when used, takes over from a pointer left resting on the chart.
    property int hovered: -1
    property int current: -1
    readonly property int shown: hovered >= 0 ? hovered : (activeFocus ? current : -1)

    readonly property var known: months.filter(m => m.known)
    readonly property real lowest: known.length > 0 ? Math.min(...known.map(m => m.low)) : 0
    readonly property real highest: known.length > 0 ? Math.max(...known.map(m => m.high)) : 1
    readonly property real wettest: Math.max(1, ...known.map(m => m.rain))
    readonly property bool hasRain: known.some(m => m.rain >= 0)

    readonly property real bandTop: 18
    readonly property real bandHeight: 72
    readonly property real rainHeight: hasRain ? 28 : 0
    function bandY(t) {
        const span = Math.max(1, highest - lowest)
        return bandTop + (highest - t) / span * bandHeight
    }
    function pick(index) {
        if (interactive && index >= 0 && index < months.length)
            chart.picked(months[index].month)
    }

    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Chart
    Accessible.name: description
    Accessible.focusable: true

    function step(by) {
        hovered = -1
        current = Math.max(0, Math.min(months.length - 1, current + by))
    }

    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)
    Keys.onReturnPressed: pick(current)
    Keys.onEnterPressed: pick(current)
    Keys.onSpacePressed: pick(current)
    onActiveFocusChanged: {
        if (!activeFocus)
            return
        hovered = -1
        if (current < 0)
            current = Math.max(0, months.findIndex(m => m.highlighted))
    }

    ColumnLayout {
        id: column
        width: chart.width
        spacing: 6

        // The figures of the month shown, or how to read the chart.
        Label {
            objectName: "yearReadout"
            Layout.fillWidth: true
            text: chart.shown >= 0 ? chart.months[chart.shown].text
                                   : "色带为月均日低温至高温，柱为月均降水量"
            color: chart.shown >= 0 ? Theme.text : Theme.secondaryText
            font.bold: chart.shown >= 0
            elide: Text.ElideRight
        }

        Row {
            id: columns
            Layout.fillWidth: true
            Layout.preferredHeight: chart.bandTop + chart.bandHeight + 18 + chart.rainHeight + 22

            Repeater {
                model: chart.months
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    objectName: "yearMonth:" + modelData.month
                    readonly property bool marked: modelData.highlighted
                    readonly property bool isShown: chart.shown === index
                    width: columns.width / 12
                    height: columns.height

                    // The chosen month (or the trip's) behind its column.
                    Rectangle {
                        objectName: "yearHighlight"
                        anchors.fill: parent
                        anchors.leftMargin: 1
                        anchors.rightMargin: 1
                        radius: 6
                        visible: cell.marked || cell.isShown
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, cell.marked ? 0.14 : 0.06)
                        border.width: cell.isShown && chart.activeFocus ? 2 : 0
                        border.color: Theme.accent
                    }

                    Label {
                        visible: cell.modelData.known
                        text: cell.modelData.high + "°"
                        font.pixelSize: Theme.fontSize.caption
                        color: Theme.secondaryText
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: band.y - height - 1
                    }
                    Rectangle {
                        id: band
                        visible: cell.modelData.known
                        width: Math.min(14, cell.width * 0.4)
                        radius: width / 2
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: cell.modelData.known ? chart.bandY(cell.modelData.high) : 0
                        height: cell.modelData.known
                                ? Math.max(width, chart.bandY(cell.modelData.low) - y) : 0
                        color: cell.marked ? Theme.accent
                                           : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
                    }
                    Label {
                        visible: cell.modelData.known
                        text: cell.modelData.low + "°"
                        font.pixelSize: Theme.fontSize.caption
                        color: Theme.secondaryText
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: band.y + band.height + 1
                    }

                    // Rain, from the bottom of its own strip.
                    Rectangle {
                        objectName: "yearRain"
                        visible: cell.modelData.known && cell.modelData.rain >= 0
                        width: Math.min(18, cell.width * 0.5)
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: visible ? Math.max(2, cell.modelData.rain / chart.wettest * chart.rainHeight) : 0
                        y: chart.bandTop + chart.bandHeight + 18 + chart.rainHeight - height
                        radius: 2
                        color: cell.marked ? Theme.text : Theme.secondaryText
                        opacity: 0.45
                    }

                    Label {
                        text: cell.modelData.label
                        font.pixelSize: Theme.fontSize.footnote
                        font.bold: cell.marked
                        color: cell.marked ? Theme.accent : Theme.secondaryText
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                    }

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: chart.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onContainsMouseChanged: {
                            if (containsMouse)
                                chart.hovered = cell.index
                            else if (chart.hovered === cell.index)
                                chart.hovered = -1
                        }
                        onClicked: {
                            chart.current = cell.index
                            chart.pick(cell.index)
                        }
                    }
                }
            }
        }
    }
}
