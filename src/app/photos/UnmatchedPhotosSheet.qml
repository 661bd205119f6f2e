import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// "未匹配的照片": photos without a position or with no landmark near, each
// placed by hand at one of this work's landmarks found by name.
SheetLayout {
    id: sheet
    required property WorkPhotosModel photos

    title: "未匹配的照片"

    Label {
        visible: sheet.photos.unmatched.length === 0
        text: "所有照片都已匹配到取景地。"
        color: Theme.secondaryText
    }
    Repeater {
        model: sheet.photos.unmatched
        delegate: RowLayout {
            id: photoRow
            required property var modelData
            property var found: []
            Layout.fillWidth: true
            spacing: 10
            Image {
                Layout.preferredWidth: 96
                Layout.preferredHeight: 72
                source: photoRow.modelData.url
                asynchronous: true
                autoTransform: true
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(192, 144)
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: photoRow.modelData.name; elide: Text.ElideMiddle; Layout.fillWidth: true }
                TextField {
                    objectName: "landmarkSearch"
                    Layout.fillWidth: true
                    placeholderText: "按名称查找本作品的地标"
                    Accessible.name: "为 " + photoRow.modelData.name + " 查找地标"
                    onTextEdited: photoRow.found = sheet.photos.searchLandmarks(text).slice(0, 5)
                }
                Repeater {
                    model: photoRow.found
                    delegate: Button {
                        required property var modelData
                        objectName: "assignTo-" + modelData.pointId
                        flat: true
                        text: "放到「" + modelData.name + "」"
                        onClicked: sheet.photos.assign(photoRow.modelData.path, modelData.pointId)
                    }
                }
            }
        }
    }
}
