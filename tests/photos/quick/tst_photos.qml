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
    Component {
        id: planComponent
        PilgrimageItineraryModel {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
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
            tryVerify(() => page.model.loader.hasWork, 10000)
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
            // Its pin on the map carries the mark too.
            const pins = named(named(page, "landmarkMap"), "pins")
            tryVerify(() => Fixtures.matchedPoints.every(p => pins.visitedIds.indexOf(p) >= 0))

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
            compare(bar.model.resultLine, "已导入 4 张照片：2 张在取景地附近，2 张未匹配。")
            verify(pins.visitedIds.indexOf(Fixtures.matchedPoints[0]) < 0)
        }

        // "查看跳过的文件": each file the import left out, under its reason, the most common first.
        function test_skippedFilesListed() {
            const bar = createTemporaryObject(importComponent, top)
            bar.model.importUrls([Fixtures.skippedFolder])
            tryVerify(() => !bar.model.importing, 20000)
            compare(bar.model.resultLine, "已导入 0 张照片：0 张在取景地附近，0 张未匹配。4 个文件已跳过。")
            const show = named(bar, "showSkipped")
            verify(show.visible)
            compare(show.text, "查看跳过的文件")
            mouseClick(show)

            const overlay = top.Overlay.overlay
            let list = null
            tryVerify(() => (list = named(overlay, "skippedList")) !== null && list.visible && list.count === 4)
            verify(waitForItemPolished(list))
            const inOrder = name => findAll(list, name, []).filter(item => item.visible)
                .sort((a, b) => a.mapToItem(list, 0, 0).y - b.mapToItem(list, 0, 0).y).map(item => item.text)
            compare(inOrder("skippedReason"), ["不是 JPEG、PNG、WebP 或 HEIC 照片（2）", "无法读取此照片（1）", "隐藏文件（1）"])
            compare(inOrder("skippedName"), ["notes.txt", "route.gpx", "broken.jpg", ".hidden.jpg"])
            keyClick(Qt.Key_Escape)
            tryVerify(() => !list.visible)
        }

        function planOf(page) {
            page.model.section = AnitabiWorkModel.Itinerary
            let map = null
            tryVerify(() => (map = named(page, "planMap")) !== null && map.visible && map.width > 0)
            return map
        }

        // The plan's heading imports photos as the browser's bar does.
        function test_planSectionImportsPhotos() {
            const page = createTemporaryObject(workComponent, top)
            tryVerify(() => page.model.loader.hasWork, 10000)
            page.model.addToPlan(Fixtures.matchedPoints[1])
            planOf(page)
            const button = named(page, "planImportPhotos")
            verify(button.visible)
            mouseClick(button)
            const overlay = top.Overlay.overlay
            tryVerify(() => named(overlay, "choosePhotos") !== null && named(overlay, "choosePhotos").visible)
            keyClick(Qt.Key_Escape)

            // Disabled while it imports, which on a busy machine may end within the call.
            const toggled = createTemporaryObject(spyComponent, top, { target: button, signalName: "enabledChanged" })
            button.model.importUrls([Fixtures.folder])
            verify(toggled.count >= 1)
            tryVerify(() => button.enabled && toggled.count === 2, 20000)
            verify(button.model.resultLine.startsWith("已导入 4 张照片"), button.model.resultLine)
            verify(named(page, "workVisited").visible)
        }

        // A grey pin of another work opens its card: still area, name, work;
        // its work's page asked for; the landmark put in that work's plan;
        // the buttons reached by Tab; Escape closes it.
        function test_alongTheWayCard() {
            const page = createTemporaryObject(workComponent, top)
            tryVerify(() => page.model.loader.hasWork, 10000)
            page.model.addToPlan(Fixtures.matchedPoints[0])
            const map = planOf(page)
            const toggle = named(page, "showAlongTheWay")
            if (!toggle.checked)
                mouseClick(toggle)
            tryVerify(() => map.otherPins.count > 0, 10000)
            waitForRendering(map)

            // A grey pin in the map's middle, clear of the plan's badges and on top of other grey pins.
            const others = named(map, "otherPins"), badges = named(map, "pins")
            let index = -1, at = null
            for (let i = 0; i < map.otherPins.count && index < 0; ++i) {
                const p = map.pointOf(map.otherEntryAt(i).latitude, map.otherEntryAt(i).longitude)
                if (p.x > 30 && p.x < map.width - 60 && p.y > 30 && p.y < map.height - 30
                        && badges.pinAt(p) < 0 && others.pinAt(p) === i) {
                    index = i
                    at = p
                }
            }
            verify(index >= 0, "a grey pin to click")
            const pin = map.otherEntryAt(index)
            verify(others.pinDiameter < badges.pinDiameter)

            const overlay = top.Overlay.overlay
            mouseClick(map, at.x, at.y)
            let name = null
            tryVerify(() => (name = named(overlay, "alongTheWayName")) !== null && name.visible)
            compare(name.text, pin.landmarkName)
            compare(named(overlay, "alongTheWayWork").text, pin.workTitle)
            verify(named(overlay, "alongTheWayStill").visible)
            const open = named(overlay, "openAlongTheWayWork"), add = named(overlay, "addToAlongTheWayPlan")
            verify(open.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(add.activeFocus)

            // Into that work's plan, with a word that it is there.
            const otherPlan = createTemporaryObject(planComponent, top, { workId: pin.workId })
            const before = otherPlan.stopCount
            keyClick(Qt.Key_Space)
            tryCompare(otherPlan, "stopCount", before + 1)
            verify(named(overlay, "alongTheWayAdded").visible)
            verify(!add.visible)

            keyClick(Qt.Key_Escape)
            tryVerify(() => !name.visible)

            // The work's page asked for.
            const spy = createTemporaryObject(spyComponent, top, { target: page, signalName: "openWorkRequested" })
            mouseClick(map, at.x, at.y)
            tryVerify(() => name.visible)
            verify(named(overlay, "alongTheWayAdded").visible) // that plan holds it already
            mouseClick(open)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], pin.workId)
            tryVerify(() => !name.visible)
        }
    }
}
