import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// A dark bar at the bottom offering to undo what was just done, for `timeout`
// milliseconds of not being looked at: the time stands still while the
// pointer rests on it or it holds the focus. Hidden while `text` is empty.
Rectangle {
    id: bar
    property string text
    property string actionText: "撤销"
    // Long enough to notice the bar after the change it offers to undo.
    property int timeout: 10000
    signal undo()
    signal expired()

    readonly property bool held: hover.hovered || undoButton.activeFocus

    visible: text.length > 0
    width: Math.min(undoRow.implicitWidth + 28, parent ? parent.width - 40 : 400)
    height: undoRow.implicitHeight + 16
    radius: 8
    color: Theme.text
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    // A new text, or the bar let go of, starts the full time again.
    function resetCountdown() {
        if (visible && !held)
            countdown.restart()
        else
            countdown.stop()
    }
    onTextChanged: resetCountdown()
    onVisibleChanged: resetCountdown()
    onHeldChanged: resetCountdown()
    Component.onCompleted: resetCountdown()

    HoverHandler { id: hover }

    Timer {
        id: countdown
        objectName: "undoCountdown"
        interval: bar.timeout
        onTriggered: bar.expired()
    }

    RowLayout {
        id: undoRow
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 14
        Label {
            objectName: "undoText"
            Layout.fillWidth: true
            text: bar.text
            color: Theme.paper
            elide: Text.ElideRight
        }
        LinkButton {
            id: undoButton
            objectName: "undoButton"
            text: bar.actionText
            symbol: "arrow.uturn.backward"
            pixelSize: Theme.fontSize.callout
            color: Theme.invertedAccent
            focusPolicy: Qt.StrongFocus
            onClicked: bar.undo()
        }
    }
}
