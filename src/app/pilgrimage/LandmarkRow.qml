import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// One landmark in a work's list: the row opens its sheet; the round button
// adds it to the walking plan (a check once it is in).
Rectangle {
    id: row
    required property string pointId
    required property string name
    required property string sceneLabel
    required property bool canAdd
    required property bool added
    required property bool visited
    signal opened()
    signal addRequested()

    objectName: "landmarkRow-" + pointId
    implicitHeight: content.implicitHeight + 8
    radius: 8
    color: Theme.surface

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 9

        AbstractButton {
            objectName: "openLandmark"
            Layout.fillWidth: true
            implicitHeight: Math.max(26, rowContent.implicitHeight)
            Accessible.name: row.name
            Accessible.role: Accessible.Button
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            onClicked: row.opened()
            contentItem: RowLayout {
                id: rowContent
                spacing: 10
                Symbol { name: "mappin.circle"; color: Theme.accent; size: 16 }
                Text {
                    Layout.fillWidth: true
                    color: Theme.text
                    text: row.name
                    font.pixelSize: Theme.fontSize.callout
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "visitedMark"
                    visible: row.visited
                    text: "已巡礼"
                    font.pixelSize: Theme.fontSize.footnote
                    color: Theme.accent
                }
                Text {
                    visible: row.sceneLabel.length > 0
                    text: row.sceneLabel
                    font.pixelSize: Theme.fontSize.footnote
                    color: Theme.secondaryText
                }
                Symbol { name: "chevron.right"; color: Theme.secondaryText; size: 12 }
            }
        }
        ToolButton {
            objectName: "addLandmark"
            visible: row.canAdd
            enabled: !row.added
            implicitWidth: 26
            implicitHeight: 26
            padding: 5
            Accessible.name: row.added ? row.name + "已加入路线" : "将" + row.name + "加入路线"
            ToolTip.text: row.added ? "已加入路线" : "加入我的路线"
            ToolTip.visible: hovered
            contentItem: Symbol {
                objectName: "addSymbol"
                name: row.added ? "checkmark.circle.fill" : "plus.circle"
                color: Theme.accent
                size: 16
            }
            onClicked: row.addRequested()
        }
    }
}
