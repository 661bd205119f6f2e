import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo
import PhotoFixtures

Item {
    id: top
    width: 1000
    height: 760

    property kelvoCity none

    Component {
        id: workComponent
        AnitabiWorkView {
            anchors.fill: parent
            workId: 115908
            entryTitle: "吹响吧！上低音号"
            entryRegion: "京都府宇治市"
            nearbyCity: top.none
            hasNearbyCity: false
            isKnownAnime: true
        }
    }
    Component {
        id: importComponent
        PhotoImportBar {}
    }

    TestCase {
        name: "Photos"
        when: windowShown

        function initTestCase() { none.id = "none"; none.name = "" }

        function findAll(item, name, found) {
            if (!item)
                return found
            if (item.objectName === name)
                found.push(item)
            const children = item.children !== undefined ? item.children : []
            for (let i = 0; i < children.length; ++i)
                findAll(children[i], name, found)
            return found
        }
        function named(item, name) {
            const found = findAll(item, name, [])
            return found.length > 0 ? found[0] : null
        }

        function test_importMarksLandmarksVisited() {
            compare(Fixtures.matchedPoints.length, 3)
            const page = createTemporaryObject(workComponent, top)
            const bar = createTemporaryObject(importComponent, top)
            tryVerify(() => page.model.hasWork, 10000)
            verify(!named(page, "workVisited").visible)

            bar.model.importUrls([Fixtures.folder])
            verify(bar.model.importing)
            tryVerify(() => !bar.model.importing, 20000)
            compare(bar.model.resultLine, "已导入 4 张照片：3 张在取景地附近，1 张未匹配。")
            const visited = "已巡礼 3 / " + Fixtures.pointCount
            tryCompare(named(page, "workVisited"), "text", visited)
            verify(named(page, "workVisited").visible)
            compare(named(page, "showUnmatched").text, "未匹配的照片（1）")

            const row = named(page, "landmarkRow-" + Fixtures.matchedPoints[0])
            verify(row !== null)
            verify(named(row, "visitedMark").visible)

            // The sheet shows the photo; a wrong match is taken away.
            page.model.openPoint(Fixtures.matchedPoints[0])
            tryVerify(() => page.landmarkSheet.opened)
            const photo = named(page.landmarkSheet.contentItem, "landmarkPhoto")
            verify(photo.visible)
            tryCompare(photo, "status", Image.Ready)
            compare(named(page.landmarkSheet.contentItem, "landmarkPhotoLine").text, "2024-04-20 · uji-0.jpg")
            named(page.landmarkSheet.contentItem, "unassignPhoto").clicked()
            tryCompare(named(page, "workVisited"), "text", "已巡礼 2 / " + Fixtures.pointCount)
            tryVerify(() => !named(named(page, "landmarkRow-" + Fixtures.matchedPoints[0]), "visitedMark").visible)
            compare(named(page, "showUnmatched").text, "未匹配的照片（2）")
        }
    }
}
