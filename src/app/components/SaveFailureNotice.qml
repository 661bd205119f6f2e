import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// The line shown when a change could not be saved; hidden while `text` is empty.
Rectangle {
    id: notice
    property string text
    property real maximumWidth: 600
    signal closed()

    visible: text.length > 0
    width: Math.min(noticeRow.implicitWidth + 24, maximumWidth)
    implicitWidth: width
    height: noticeRow.implicitHeight + 14
    implicitHeight: height
    radius: 8
    color: Theme.surface
    border.color: Theme.separator
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    RowLayout {
        id: noticeRow
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        spacing: 8
        Symbol { name: "exclamationmark.circle"; color: Theme.accent }
        Label {
            objectName: "saveFailureText"
            text: notice.text
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "saveFailureClose"
            Accessible.name: "关闭"
            contentItem: Symbol { name: "xmark"; color: Theme.secondaryText }
            onClicked: notice.closed()
        }
    }
}
