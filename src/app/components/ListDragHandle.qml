import QtQuick
import Kelvo

// The handle that drags a row of a list to another place. Each time the
// pointer crosses another row it asks for a move (moveRequested), so the other
// rows make room through the list's move transition; on release it reports
// where the row began and where it ended (dropped). Near the ends of
// `scroller` (the list, or the page the list lies in) it scrolls.
MouseArea {
    id: handle
    // The row the handle sits in (a delegate with an `index`), and its list.
    required property Item listItem
    required property ListView listView
    property Flickable scroller: listView
    signal moveRequested(int oldIndex, int newIndex)
    signal dropped(int oldIndex, int newIndex)

    property int startIndex: -1
    // The pointer's height in the scroller's view.
    property real pointerY
    readonly property bool dragging: startIndex >= 0

    implicitWidth: 18
    implicitHeight: 26
    preventStealing: true
    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
    Accessible.ignored: true

    Symbol {
        anchors.centerIn: parent
        name: "line.3.horizontal"
        color: Theme.secondaryText
        size: 14
    }

    // The row under the pointer; above the rows the first, below them the last.
    function follow() {
        const y = listView.contentItem.mapFromItem(scroller, 0, pointerY).y
        let row = listView.indexAt(listItem.x + 1, y)
        if (row < 0 && listView.count > 0)
            row = y < listView.originY ? 0 : y > listView.originY + listView.contentHeight ? listView.count - 1 : -1
        if (row >= 0 && row !== listItem.index)
            moveRequested(listItem.index, row)
    }
    function finish() {
        if (startIndex < 0)
            return
        const from = startIndex
        startIndex = -1
        dropped(from, listItem.index)
    }

    onPressed: mouse => {
        startIndex = listItem.index
        pointerY = mapToItem(scroller, mouse.x, mouse.y).y
    }
    onPositionChanged: mouse => {
        pointerY = mapToItem(scroller, mouse.x, mouse.y).y
        follow()
    }
    onReleased: finish()
    onCanceled: finish()

    Timer {
        readonly property int edge: 28
        readonly property real step: handle.pointerY < edge ? -8
                                   : handle.pointerY > handle.scroller.height - edge ? 8 : 0
        interval: 16
        repeat: true
        running: handle.dragging && step !== 0
        onTriggered: {
            const view = handle.scroller
            const top = view.originY
            const bottom = Math.max(top, top + view.contentHeight - view.height)
            view.contentY = Math.max(top, Math.min(bottom, view.contentY + step))
            handle.follow()
        }
    }
}
