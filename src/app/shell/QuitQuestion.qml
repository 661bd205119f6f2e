import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// Asked when the last window closes while changes wait for another kelvo's lock.
Dialog {
    id: question
    objectName: "quitQuestion"
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent.width - 60, 420)
    closePolicy: Popup.CloseOnEscape
    padding: 20
    onClosed: QuitGuard.stay()
    // Quitting, not closing: the windows would ask again.
    Connections {
        target: QuitGuard
        function onReadyToQuit() { Qt.exit(0) }
    }
    background: Rectangle {
        radius: 10
        color: Theme.surface
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: 14
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSize.headline
            font.weight: Font.DemiBold
            text: "另一个 kelvo 窗口正在写设置，尚有更改未保存"
        }
        Label {
            Layout.fillWidth: true
            visible: QuitGuard.saving
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            text: "正在等待另一个窗口写完，保存后即退出…"
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "discardAndQuit"
                text: "放弃更改并退出"
                onClicked: QuitGuard.discardAndQuit()
            }
            ProminentButton {
                objectName: "saveThenQuit"
                text: "等待并保存"
                enabled: !QuitGuard.saving
                focus: true
                onClicked: QuitGuard.saveThenQuit()
            }
        }
    }
}
