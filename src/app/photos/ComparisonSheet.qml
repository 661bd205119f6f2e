import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kelvo

// "生成对比图": the still beside the user's photo for one landmark (with a
// preview and the crop shift), or for every visited landmark of a work at once
// into a folder. The photo's position stays out unless "保留照片位置信息" is ticked.
SheetLayout {
    id: sheet
    required property double workId
    property string pointId // empty: every visited landmark
    readonly property ComparisonModel model: ComparisonModel { workId: sheet.workId; pointId: sheet.pointId }
    readonly property bool single: pointId.length > 0

    title: single ? "生成对比图" : "为已巡礼的地标生成对比图"
    width: 640
    height: 560
    onOpened: model.load()

    ComparisonPreview {
        objectName: "comparisonPreview"
        visible: sheet.single
        Layout.fillWidth: true
        Layout.preferredHeight: 260
        image: sheet.model.preview
    }
    Label {
        visible: !sheet.single
        text: "将为 " + sheet.model.landmarkCount + " 个已巡礼的地标各生成一张对比图。"
    }
    SegmentedPicker {
        objectName: "comparisonLayout"
        Layout.fillWidth: true
        Layout.maximumWidth: 300
        Accessible.name: "排列方式"
        currentIndex: sheet.model.stacked ? 1 : 0
        onActivated: index => sheet.model.stacked = index === 1
        Segment { text: "左右并排" }
        Segment { text: "上下排列" }
    }
    RowLayout {
        visible: sheet.single
        spacing: 8
        Label { text: "照片裁切位置" }
        Slider {
            objectName: "comparisonShift"
            Layout.fillWidth: true
            from: -1
            to: 1
            value: sheet.model.shift
            Accessible.name: "照片裁切位置"
            onMoved: sheet.model.shift = value
        }
    }
    CheckBox {
        objectName: "keepPosition"
        text: "保留照片位置信息"
        checked: sheet.model.keepPosition
        onToggled: sheet.model.keepPosition = checked
    }
    RowLayout {
        spacing: 8
        Label { text: "格式" }
        ComboBox {
            id: format
            objectName: "comparisonFormat"
            model: ["JPEG", "PNG"]
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "saveComparison"
            text: "保存…"
            highlighted: true
            enabled: !sheet.model.busy && sheet.model.landmarkCount > 0
            onClicked: sheet.single ? fileDialog.open() : folderDialog.open()
        }
    }
    Label {
        objectName: "comparisonStatus"
        visible: text.length > 0
        Layout.fillWidth: true
        text: sheet.model.statusLine
        color: Theme.secondaryText
        wrapMode: Text.Wrap
    }

    FileDialog {
        id: fileDialog
        title: "保存对比图"
        fileMode: FileDialog.SaveFile
        acceptLabel: "保存"
        rejectLabel: "取消"
        defaultSuffix: format.currentIndex === 1 ? "png" : "jpg"
        nameFilters: format.currentIndex === 1 ? ["PNG 图片 (*.png)"] : ["JPEG 图片 (*.jpg *.jpeg)"]
        onAccepted: sheet.model.save(selectedFile, format.currentIndex === 1)
    }
    FolderDialog {
        id: folderDialog
        title: "选择保存对比图的文件夹"
        acceptLabel: "保存"
        rejectLabel: "取消"
        onAccepted: sheet.model.save(selectedFolder, format.currentIndex === 1)
    }
}
