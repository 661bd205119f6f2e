import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// In a landmark's sheet: the user's own photo of the place, "生成对比图", and
// "不是这里" for a wrong match.
ColumnLayout {
    id: panel
    required property WorkPhotosModel photos
    signal compareRequested()

    visible: photos.photoPath.length > 0
    spacing: 6

    Label { text: "我的巡礼照片"; font.weight: Font.DemiBold }
    Image {
        id: photoImage
        objectName: "landmarkPhoto"
        Layout.fillWidth: true
        Layout.preferredHeight: status === Image.Error ? photoFailed.implicitHeight : Math.min(225, width * 0.75)
        source: panel.photos.photoUrl
        asynchronous: true
        autoTransform: true
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignTop
        sourceSize: Qt.size(900, 450)
        Accessible.name: "我的巡礼照片"
        Accessible.role: Accessible.Graphic
        Label {
            id: photoFailed
            objectName: "landmarkPhotoFailed"
            width: parent.width
            visible: photoImage.status === Image.Error
            text: visible ? PhotoFailures.of(photoImage.source) : ""
            wrapMode: Text.Wrap
            color: Theme.secondaryText
        }
    }
    Label {
        objectName: "landmarkPhotoLine"
        Layout.fillWidth: true
        elide: Text.ElideMiddle
        text: panel.photos.photoLine
        color: Theme.secondaryText
        font.pixelSize: Theme.fontSize.footnote
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        ProminentButton {
            objectName: "compareLandmark"
            text: "生成对比图"
            onClicked: panel.compareRequested()
        }
        Button {
            objectName: "unassignPhoto"
            text: "不是这里"
            flat: true
            onClicked: panel.photos.unassign(panel.photos.photoPath)
        }
    }
}
