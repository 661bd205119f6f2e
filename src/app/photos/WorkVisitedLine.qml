import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelvo

// Under a work's title: "已巡礼 N / M", the comparison images of every visited
// landmark, and the photos that match no landmark.
RowLayout {
    id: line
    required property WorkPhotosModel photos
    signal compareAll()
    signal showUnmatched()

    visible: photos.visitedLine.length > 0 || photos.unmatchedCount > 0
    spacing: 14

    RowLayout {
        visible: line.photos.visitedLine.length > 0
        spacing: 5
        Symbol { name: "checkmark.circle.fill"; color: Theme.accent; size: 14 }
        Label { objectName: "workVisited"; text: line.photos.visitedLine; font.pixelSize: Theme.fontSize.callout }
    }
    LinkButton {
        objectName: "compareAllVisited"
        visible: line.photos.visitedLine.length > 0
        text: "生成对比图"
        pixelSize: Theme.fontSize.callout
        onClicked: line.compareAll()
    }
    LinkButton {
        objectName: "showUnmatched"
        visible: line.photos.unmatchedCount > 0
        text: "未匹配的照片（" + line.photos.unmatchedCount + "）"
        pixelSize: Theme.fontSize.callout
        onClicked: line.showUnmatched()
    }
}
