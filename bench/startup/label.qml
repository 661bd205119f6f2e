import QtQuick
import QtQuick.Window

Window {
    width: 1160
    height: 790
    visible: true

    Text {
        anchors.centerIn: parent
        text: "旅行 kelvo"
    }
}
