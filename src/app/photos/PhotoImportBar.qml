import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// "导入巡礼照片": photos or a folder from the desktop's chooser, the progress
// line with its cancel, what the last import did with the files it skipped,
// and the match distance.
ColumnLayout {
    id: bar
    readonly property PhotoImportModel model: PhotoImportModel {}
    spacing: 6

    PhotoImportButton {
        objectName: "importPhotos"
        model: bar.model
    }
    RowLayout {
        spacing: 8
        Label { text: "匹配距离"; color: Theme.secondaryText }
        ComboBox {
            objectName: "matchRadius"
            implicitWidth: 90
            model: bar.model.radiusChoices
            displayText: currentValue + " 米"
            currentIndex: bar.model.radiusChoices.indexOf(bar.model.matchRadius)
            Accessible.name: "照片与取景地的匹配距离"
            onActivated: index => bar.model.matchRadius = bar.model.radiusChoices[index]
        }
    }
    RowLayout {
        visible: bar.model.importing
        spacing: 8
        BusyIndicator { implicitWidth: 18; implicitHeight: 18; padding: 0; running: parent.visible }
        Label { objectName: "importProgress"; text: bar.model.progressLine }
        Button { objectName: "cancelImport"; text: "取消"; flat: true; onClicked: bar.model.cancel() }
    }
    Label {
        objectName: "importResult"
        visible: !bar.model.importing && text.length > 0
        Layout.fillWidth: true
        text: bar.model.resultLine
        color: Theme.secondaryText
        wrapMode: Text.Wrap
    }
    LinkButton {
        objectName: "showSkipped"
        visible: !bar.model.importing && bar.model.skippedFiles.count > 0
        text: "查看跳过的文件"
        pixelSize: Theme.fontSize.callout
        onClicked: skipped.open()
    }

    SkippedFilesSheet { id: skipped; files: bar.model.skippedFiles }
}
