import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One option of a SegmentedPicker.
AbstractButton {
    id: segment
    property int index: -1
    property Item picker
    readonly property bool current: picker !== null && index === picker.currentIndex

    Layout.fillWidth: visible
    Layout.fillHeight: true
    leftPadding: 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.selected: current
    background: Rectangle {
        radius: 6
        color: segment.current ? Theme.accent : segment.hovered ? Theme.separator : "transparent"
    }
    contentItem: Label {
        text: segment.text
        color: segment.current ? Theme.textOnAccent : Theme.text
        font.pixelSize: Theme.fontSize.callout
        font.weight: segment.current ? Font.DemiBold : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    onClicked: if (picker) picker.activated(index)
}
