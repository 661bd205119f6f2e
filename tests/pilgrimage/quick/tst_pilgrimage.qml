import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo

Item {
    id: top
    width: 1160
    height: 790

    property kelvoCity uji
    property kelvoCity reykjavik

    Component {
        id: browserComponent
        AnitabiPilgrimageView { anchors.fill: parent }
    }
    Component {
        id: rootComponent
        KelvoRootView {}
    }
    Component {
        id: metricsComponent
        TextMetrics {}
    }
    Component {
        id: ringComponent
        FocusRing {}
    }


    TestCase {
        name: "Pilgrimage"
        when: windowShown

        function initTestCase() {
            uji.id = "uji"; uji.name = "宇治"; uji.lat = 34.884; uji.lon = 135.8
            reykjavik.id = "reykjavik"; reykjavik.name = "雷克雅未克"; reykjavik.lat = 64.146; reykjavik.lon = -21.94
        }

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
        function visibleNamed(item, name) {
            const found = findAll(item, name, []).filter(i => i.visible)
            return found.length > 0 ? found[0] : null
        }
        function browser(city) {
            return createTemporaryObject(browserComponent, top, { city: city })
        }
        function sheetOf(page) { return named(page, "workView").landmarkSheet }

        function test_1_worksOfTheCityAndPackagedLandmarks() {
            const page = browser(uji)
            tryVerify(() => named(page, "workRow-115908") !== null)
            verify(named(page, "workRow-115908").selected)
            tryVerify(() => visibleNamed(page, "bundledLine") !== null)
            verify(visibleNamed(page, "loadingLine") !== null)
            // The live work replaces the packaged one.
            tryVerify(() => named(page, "landmarkRow-p1") !== null, 3000)
            tryCompare(named(page, "bundledLine"), "visible", false)
            compare(named(page, "loadingLine").visible, false)
            const map = named(page, "landmarkMap")
            verify(map.visible)
            compare(map.Accessible.name, "Anitabi 取景地地图")
            // Without a screen reader the pins are drawn only; a click still finds its pin.
            // Close in, past the packaged landmarks around it.
            map.centerLatitude = 35.105; map.centerLongitude = 135.7664
            map.latitudeSpan = 0.002; map.longitudeSpan = 0.003
            const at = map.pointOf(35.105, 135.7664)
            waitForItemPolished(map)
            mouseClick(map, at.x, at.y)
            const sheet = sheetOf(page)
            tryCompare(sheet, "opened", true)
            compare(sheet.title, "地点2")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "opened", false)
            // The work has a curated walk of the catalog: its own section.
            mouseClick(named(page, "sectionWalk"))
            tryVerify(() => named(page, "routeFacts") !== null)
            compare(named(page, "landmarkMap"), null)
        }

        function test_2_aCityWithoutWorks() {
            const page = browser(reykjavik)
            tryCompare(named(page, "workStatusText"), "text", "雷克雅未克 暂无已索引的巡礼作品。")
            verify(named(page, "workPlaceholder").visible)
            mouseClick(named(page, "browseAllRegions"))
            tryVerify(() => named(page, "workRow-115908") !== null)
            compare(named(page, "workPlaceholder").visible, false)
        }

        function test_3_subjectNumber() {
            const page = browser(uji)
            const field = named(page, "pilgrimage-work-search")
            field.forceActiveFocus()
            // A work the package does not hold.
            keyClick(Qt.Key_9); keyClick(Qt.Key_8); keyClick(Qt.Key_7); keyClick(Qt.Key_6)
            tryCompare(named(page, "workStatusText"), "text", "按回车或点击搜索，查询 Bangumi #9876。")
            compare(named(page, "workList").visible, false)
            keyClick(Qt.Key_Return)
            tryVerify(() => named(page, "workRow-9876") !== null)
            verify(named(page, "workRow-9876").selected)
            // Nothing packaged and the service failing: the reason and a retry.
            tryVerify(() => visibleNamed(page, "workRetry") !== null, 3000)
            verify(named(page, "workFailure").text.length > 0)
            mouseClick(named(page, "clearWorkSearch"))
            compare(field.text, "")
        }

        function test_4_titleSearch() {
            const page = browser(uji)
            named(page, "pilgrimage-work-search").forceActiveFocus()
            keyClick(Qt.Key_Z); keyClick(Qt.Key_Z); keyClick(Qt.Key_Q); keyClick(Qt.Key_X)
            tryVerify(() => named(page, "workRow-777") !== null, 3000)
            verify(!named(page, "workRow-777").selected)
            keyClick(Qt.Key_Return)
            tryVerify(() => named(page, "workRow-777").selected)
        }

        function test_5_landmarkSheetAddsToThePlan() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p1") !== null, 3000)
            const row = named(page, "landmarkRow-p1")
            mouseClick(named(row, "openLandmark"))
            const sheet = sheetOf(page)
            tryCompare(sheet, "opened", true)
            compare(sheet.title, "地点1")
            verify(visibleNamed(sheet.contentItem, "pointCoordinate") !== null)
            waitForItemPolished(sheet.contentColumn)
            mouseClick(named(sheet.contentItem, "addToPlan"))
            tryVerify(() => visibleNamed(sheet.contentItem, "addedLabel") !== null)
            compare(named(row, "addSymbol").name, "checkmark.circle.fill")
            compare(named(page, "sectionPlan").text, "我的路线 · 1")
            mouseClick(visibleNamed(sheet.contentItem, "showPlan"))
            tryCompare(sheet, "opened", false)
            tryVerify(() => named(page, "planStop-p1") !== null)
            compare(named(page, "planStopCount").text, "1 站")
        }

        function test_6_walkingEstimates() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p2") !== null, 3000)
            mouseClick(named(named(page, "landmarkRow-p2"), "addLandmark"))
            mouseClick(named(page, "sectionPlan"))
            tryVerify(() => named(page, "planStop-p2") !== null)
            const first = named(page, "planStop-p1")
            compare(named(first, "moveUp").enabled, false)
            compare(named(first, "moveDown").enabled, true)
            compare(named(named(page, "planStop-p2"), "moveDown").enabled, false)
            const leg = named(first, "legRow")
            verify(leg.visible)
            compare(named(named(page, "planStop-p2"), "legRow").visible, false)
            mouseClick(named(leg, "estimateButton"))
            tryVerify(() => named(leg, "cancelEstimate").visible)
            verify(named(leg, "estimateProgress").visible)
            mouseClick(named(leg, "cancelEstimate"))
            tryVerify(() => named(leg, "estimateButton").visible)
            wait(600)
            compare(named(leg, "legEstimate").visible, false)
            mouseClick(named(leg, "estimateButton"))
            tryCompare(named(leg, "legEstimate"), "text", "OpenStreetMap 步行预估 · 850 米 · 约 11 分钟", 3000)
            verify(!named(leg, "legFailureReason").visible)
            // Moving a stop starts its legs afresh.
            mouseClick(named(named(page, "planStop-p2"), "moveUp"))
            tryVerify(() => named(named(page, "planStop-p2"), "estimateButton").visible)
            mouseClick(named(named(page, "planStop-p1"), "removeStop"))
            mouseClick(named(named(page, "planStop-p2"), "removeStop"))
            tryVerify(() => named(page, "emptyPlan").visible)
        }

        // Two windows share one store: a stop added in one shows in the other at once.
        function test_7_everyWindowSeesTheSamePlan() {
            const first = browser(uji)
            const second = browser(uji)
            tryVerify(() => named(first, "landmarkRow-p1") !== null && named(second, "landmarkRow-p1") !== null, 3000)
            compare(named(second, "sectionPlan").text, "我的路线")
            named(first, "workView").model.addToPlan("p1")
            compare(named(second, "sectionPlan").text, "我的路线 · 1")
            compare(named(named(second, "landmarkRow-p1"), "addSymbol").name, "checkmark.circle.fill")
            // The second page lies on top: it takes the clicks.
            mouseClick(named(second, "sectionPlan"))
            tryVerify(() => named(second, "planStop-p1") !== null)
            mouseClick(named(named(second, "planStop-p1"), "removeStop"))
            compare(named(first, "sectionPlan").text, "我的路线")
            compare(named(named(first, "landmarkRow-p1"), "addSymbol").name, "plus.circle")
        }

        function stopNamed(page, id) { return named(page, "planStop-" + id) }
        function planOrder(page) {
            return ["p1", "p2", "p3", "p4"].sort((a, b) => stopNamed(page, a).number - stopNamed(page, b).number)
        }

        // A plan of four stops as a new user would go through it.
        function test_8_planAsADayOut() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p4") !== null, 3000)
            for (const id of ["p1", "p2", "p3", "p4"])
                named(page, "workView").model.addToPlan(id)
            mouseClick(named(page, "sectionPlan"))
            tryVerify(() => stopNamed(page, "p4") !== null)
            const map = named(page, "planMap")
            verify(map.visible)
            const pins = named(map, "pins")
            compare(pins.count, 4)
            compare([0, 1, 2, 3].map(row => pins.entryAt(row).label), ["1", "2", "3", "4"])
            compare(map.paths.length, 0)

            // The whole walk: one leg after another, then the total of the summed seconds.
            mouseClick(named(page, "estimateAll"))
            compare(named(page, "estimateAllProgress").text, "正在估算 1 / 3 段…")
            tryCompare(named(page, "estimateAllProgress"), "text", "正在估算 2 / 3 段…", 3000)
            tryCompare(named(page, "planTotal"), "text", "全程 OpenStreetMap 步行预估 · 2.6 公里 · 约 31 分钟", 5000)
            verify(!named(page, "estimateAllProgress").visible)
            verify(!named(page, "estimateAll").visible)
            compare(named(page, "planMissing").visible, false)
            // Each leg's line is the route's own geometry, not a straight line.
            compare(map.paths.length, 3)
            const first = map.paths[0]
            compare(first.length, 4)
            fuzzyCompare(first[0].latitude, 35.1025, 1e-9)
            fuzzyCompare(first[1].longitude, 135.7679, 1e-9)
            fuzzyCompare(first[3].latitude, 35.105, 1e-9)

            // Alt+Down on stop 1: it becomes stop 2 and keeps the focus; the legs that changed start afresh.
            const row = named(stopNamed(page, "p1"), "stopRow")
            row.forceActiveFocus()
            keyClick(Qt.Key_Down, Qt.AltModifier)
            compare(planOrder(page), ["p2", "p1", "p3", "p4"])
            verify(named(stopNamed(page, "p1"), "stopRow").activeFocus)
            compare(named(stopNamed(page, "p1"), "stopRow").Accessible.name, "第 2 站，地点1")
            verify(named(stopNamed(page, "p2"), "estimateButton").visible)
            verify(named(stopNamed(page, "p1"), "estimateButton").visible)
            compare(named(stopNamed(page, "p3"), "legEstimate").text, "OpenStreetMap 步行预估 · 850 米 · 约 11 分钟")
            compare(map.paths.length, 1)
            compare(named(page, "planMissing").text, "另有 2 段暂未取得估算")
            compare(named(page, "estimateAll").text, "估算全程")

            // A pin clicked on the map at the end of the page shows its stop, focused.
            const list = named(page, "planPage")
            const inView = item => {
                const at = item.mapToItem(list, 0, 0)
                return at.y >= 0 && at.y + item.height <= list.height
            }
            list.contentY = list.contentHeight - list.height
            waitForItemPolished(list)
            const firstRow = named(stopNamed(page, "p2"), "stopRow")
            verify(!inView(firstRow))
            // Where the first stop's badge is drawn (badges close together spread apart).
            let pin = null
            for (let y = 0; y < map.height && !pin; y += 2)
                for (let x = 0; x < map.width && !pin; x += 2)
                    if (map.pinAt(x, y) === 0)
                        pin = Qt.point(x, y)
            verify(pin !== null)
            mouseClick(map, pin.x, pin.y)
            verify(firstRow.activeFocus)
            verify(inView(firstRow))

            // Stop 4 dragged to the top; the page scrolls while the pointer waits at its edge.
            const handle = named(stopNamed(page, "p4"), "dragHandle")
            // At the end of the page, once late answers (the other works along
            // the way) have stopped changing its height.
            let settled = false
            for (let turn = 0; turn < 50 && !settled; ++turn) {
                list.contentY = list.contentHeight - list.height
                const height = list.contentHeight
                wait(100)
                const bottom = handle.mapToItem(list, 0, handle.height).y
                settled = list.contentHeight === height && bottom <= list.height && bottom >= handle.height
            }
            verify(settled)
            verify(!list.atYBeginning)
            // The pointer comes over from the pin: the pin's help goes, and takes no press with it.
            mouseMove(handle, handle.width / 2, handle.height / 2)
            tryVerify(() => shownTips(page).length === 0)
            mousePress(handle, handle.width / 2, handle.height / 2)
            verify(handle.pressed)
            const above = list.mapToItem(handle, 10, -10)
            mouseMove(handle, above.x, above.y, -1, Qt.LeftButton)
            tryVerify(() => list.atYBeginning, 10000)
            const release = list.mapToItem(handle, 10, -10)
            mouseRelease(handle, release.x, release.y)
            compare(planOrder(page), ["p4", "p2", "p1", "p3"])

            // Removing a stop offers to undo it; undoing restores the stored plan exactly.
            mouseClick(named(stopNamed(page, "p2"), "removeStop"))
            tryVerify(() => stopNamed(page, "p2") === null)
            compare(named(page, "undoText").text, "已从路线移除 地点2")
            mouseClick(named(page, "undoButton"))
            tryVerify(() => stopNamed(page, "p2") !== null)
            compare(planOrder(page), ["p4", "p2", "p1", "p3"])
            verify(!named(page, "undoBar").visible)

            // The undo bar waits while the pointer rests on it, and runs out once it leaves.
            const bar = named(page, "undoBar")
            bar.timeout = 300
            mouseClick(named(stopNamed(page, "p2"), "removeStop"))
            tryVerify(() => bar.visible)
            mouseMove(bar, bar.width / 2, bar.height / 2)
            wait(700)
            verify(bar.visible)
            mouseMove(page, 5, 5)
            tryVerify(() => !bar.visible, 2000)
            verify(stopNamed(page, "p2") === null)

            // "按最短步行排序" with no table from the routing service: straight lines,
            // said so; "撤销排序" brings the order back.
            named(page, "workView").model.addToPlan("p2")
            tryVerify(() => stopNamed(page, "p2") !== null)
            const before = planOrder(page)
            verify(named(page, "keepLastStop").visible)
            mouseClick(named(page, "sortByWalk"))
            tryVerify(() => named(page, "sortNote").visible, 3000)
            if (named(page, "sortNote").text !== "当前顺序已是最短") {
                compare(named(page, "sortNote").text.split(" · ")[0], "未取得步行时间，已按直线距离排序")
                compare(named(page, "undoButton").text, "撤销排序")
                verify(JSON.stringify(planOrder(page)) !== JSON.stringify(before))
                mouseClick(named(page, "undoButton"))
                tryVerify(() => JSON.stringify(planOrder(page)) === JSON.stringify(before))
            }
        }
    
        function allItems(item, found) {
            found.push(item)
            const children = item.children !== undefined ? item.children : []
            for (let i = 0; i < children.length; ++i)
                allItems(children[i], found)
            return found
        }
        function sameLandmark(a, b) { return a !== undefined && a.workId === b.workId && a.pointId === b.pointId }

        // The card of another work's landmark holds that landmark, not its place
        // in the list: "估算全程" finds the landmarks along the way anew as each
        // leg's path arrives, which moves the card's landmark down the list, and
        // "加入这部作品的路线" still adds the card's landmark. A card whose
        // landmark is no longer found closes.
        function test_8b_alongTheWayCardHoldsItsLandmark() {
            // A plan in Uji, among the packaged landmarks of other works: three
            // of the packaged 吹响吧！上低音号 2, which Anitabi does not serve here.
            const page = browser(uji)
            tryVerify(() => named(page, "workRow-115908") !== null, 3000)
            page.model.select(152091)
            const work = named(page, "workView").model
            tryVerify(() => work.workId === 152091 && work.loader.hasWork, 5000)
            let rows = []
            tryVerify(() => (rows = allItems(page, []).filter(i => String(i.objectName).startsWith("landmarkRow-")))
                      .length >= 3, 5000)
            rows.sort((a, b) => a.y - b.y)
            for (const row of rows.slice(0, 3))
                work.addToPlan(row.objectName.substring("landmarkRow-".length))
            mouseClick(named(page, "sectionPlan"))
            let map = null
            tryVerify(() => (map = named(page, "planMap")) !== null && map.visible)
            let view = map
            while (view.alongTheWay === undefined)
                view = view.parent
            const along = view.alongTheWay
            if (!along.shown)
                mouseClick(named(page, "showAlongTheWay"))
            tryVerify(() => along.pins.count > 0, 5000)

            // While the walk is estimated, a landmark of a work no other case
            // plans is opened from its grey pin.
            mouseClick(named(page, "estimateAll"))
            let at = 0
            while (map.otherEntryAt(at).workId === 115908)
                ++at
            const landmark = map.otherEntryAt(at)
            map.otherPinClicked(at)
            const overlay = top.Overlay.overlay
            let name = null
            tryVerify(() => (name = named(overlay, "alongTheWayName")) !== null && name.visible)
            compare(name.text, landmark.landmarkName)
            const add = named(overlay, "addToAlongTheWayPlan")
            verify(add.visible)

            // The first path brings landmarks that go before it in the list.
            tryVerify(() => !sameLandmark(map.otherEntryAt(at), landmark), 5000)
            verify(along.isFound(landmark.workId, landmark.pointId))
            verify(name.visible)
            const nowAt = map.otherEntryAt(at)
            mouseClick(add)
            verify(along.inWorkPlan(landmark.workId, landmark.pointId))
            verify(!along.inWorkPlan(nowAt.workId, nowAt.pointId))
            verify(named(overlay, "alongTheWayAdded").visible)
            compare(name.text, landmark.landmarkName)

            // The plan emptied without a press beside the card (as from another
            // window): its landmark is found no more, and the card goes.
            while (view.model.stopCount > 0)
                view.model.remove(0)
            tryVerify(() => !name.visible)
            compare(along.pins.count, 0)
            along.shown = false // remembered: the other cases start without it
        }

        // Picking a work far down keeps the list where it is; back on the first
        // work, the plan's segment counts its stops again.
        function test_9_worksListKeepsItsPlaceAndThePlanItsCount() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p1") !== null, 3000)
            named(page, "workView").model.addToPlan("p1")
            const count = named(page, "sectionPlan").text
            verify(count.startsWith("我的路线 · "), count)
            mouseClick(named(page, "regionAll"))
            const list = named(page, "workList")
            tryVerify(() => list.count > 46)
            list.positionViewAtIndex(45, ListView.Beginning)
            waitForItemPolished(list)
            const y = list.contentY
            verify(y > 0)
            const row = list.itemAtIndex(45)
            mouseClick(row)
            tryVerify(() => row.selected)
            compare(list.contentY, y)
            compare(list.itemAtIndex(45), row)
            page.model.select(115908)
            tryCompare(named(page, "workView"), "workId", 115908)
            compare(named(page, "sectionPlan").text, count)
        }

        // Tab reaches the works at the selected one, scrolled into view; ↑ and
        // ↓ move the focus along the rows, Return or Space opens the focused work.
        function test_9a_worksListFromTheKeyboard() {
            const page = browser(uji)
            mouseClick(named(page, "regionAll"))
            const list = named(page, "workList")
            tryVerify(() => list.count > 46)
            list.positionViewAtIndex(40, ListView.Beginning)
            waitForItemPolished(list)
            const picked = list.itemAtIndex(40)
            mouseClick(picked)
            tryVerify(() => picked.selected)
            list.positionViewAtBeginning()
            waitForItemPolished(list)
            function isRow(item) { return item !== null && item.workId !== undefined }
            function inView(item) {
                const at = item.mapToItem(list, 0, 0)
                return at.y >= 0 && at.y + item.height <= list.height
            }
            const ring = createTemporaryObject(ringComponent, top.Window.window.Overlay.overlay)
            named(page, "pilgrimage-work-search").forceActiveFocus(Qt.TabFocusReason)
            // Past the region's two options, the list's one stop.
            for (let presses = 0; presses < 6 && !isRow(top.Window.activeFocusItem); ++presses)
                keyClick(Qt.Key_Tab)
            compare(top.Window.activeFocusItem, picked)
            tryVerify(() => inView(picked))
            tryVerify(() => ring.visible && ring.height > picked.height)
            keyClick(Qt.Key_Down)
            const next = list.itemAtIndex(41)
            compare(top.Window.activeFocusItem, next)
            tryVerify(() => inView(next))
            verify(picked.selected) // moving does not open
            keyClick(Qt.Key_Return)
            tryVerify(() => next.selected)
            compare(page.model.selectedID, next.workId)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            const before = list.itemAtIndex(39)
            compare(top.Window.activeFocusItem, before)
            keyClick(Qt.Key_Space)
            tryVerify(() => before.selected)
            // Tab leaves the list; Shift+Tab comes back to its current row.
            keyClick(Qt.Key_Tab)
            verify(!isRow(top.Window.activeFocusItem))
            keyClick(Qt.Key_Backtab)
            compare(top.Window.activeFocusItem, before)
            // Scrolled out of the list's view, the row keeps the focus but shows no ring.
            verify(ring.visible)
            // Once the focus has brought the row into view, again a frame later.
            waitForRendering(list)
            wait(50)
            list.positionViewAtBeginning()
            tryCompare(ring, "visible", false)
            compare(top.Window.activeFocusItem, before)
        }

        // Dragging the map in the list's header pans the map, not the list.
        function test_9b_landmarkMapPansInsideTheList() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p1") !== null, 3000)
            const map = named(page, "landmarkMap")
            const list = named(page, "landmarkList")
            waitForItemPolished(map)
            const y = list.contentY
            const latitude = map.centerLatitude
            const longitude = map.centerLongitude
            const x = map.width / 2
            mousePress(map, x, map.height / 2 + 60)
            for (let step = 1; step <= 12; ++step)
                mouseMove(map, x, map.height / 2 + 60 - 10 * step, -1, Qt.LeftButton)
            mouseRelease(map, x, map.height / 2 - 60)
            compare(list.contentY, y)
            // What lay at the centre is now 120 px higher.
            fuzzyCompare(map.pointOf(latitude, longitude).y, map.height / 2 - 120, 2)
        }

        // Other landmarks are shown from the top; the same ones keep the list's place.
        function test_9b2_otherLandmarksFromTheTop() {
            const root = createTemporaryObject(rootComponent, top, { width: 850, height: 620 })
            root.model.selection = 1
            root.model.chooseCity(uji)
            tryVerify(() => named(root, "landmarkRow-p1") !== null, 3000)
            const list = visibleNamed(root, "landmarkList")
            const work = named(root, "workView").model
            work.filter.query = "地点"
            list.positionViewAtEnd()
            waitForItemPolished(list)
            verify(!list.atYBeginning, "the list of " + list.count + " scrolls")
            work.filter.query = "地点 " // the same search key: the same rows
            waitForItemPolished(list)
            verify(!list.atYBeginning)
            work.filter.query = "地点1"
            waitForItemPolished(list)
            compare(list.count, 1)
            verify(list.atYBeginning)
            work.filter.query = ""
            waitForItemPolished(list)
            verify(list.count > 1)
            verify(list.atYBeginning)
        }

        function rightEdge(item, root) { return item.mapToItem(root, item.width, 0).x }

        // At the smallest window every pane keeps its padding and the search
        // field shows its whole placeholder.
        function test_9c_smallestWindow() {
            const root = createTemporaryObject(rootComponent, top, { width: 850, height: 620 })
            root.model.selection = 1
            root.model.chooseCity(uji)
            tryVerify(() => named(root, "landmarkRow-p1") !== null, 3000)
            waitForRendering(root)
            const field = named(root, "pilgrimage-work-search")
            const metrics = createTemporaryObject(metricsComponent, top,
                                                  { font: field.font, text: field.placeholderText })
            verify(metrics.advanceWidth <= field.width - field.leftPadding - field.rightPadding,
                   metrics.advanceWidth + " in " + field.width)
            for (const name of ["refreshLandmarks", "landmarkMap", "workSections", "landmarkCount"]) {
                const item = visibleNamed(root, name)
                verify(item !== null, name)
                verify(rightEdge(item, root) <= 850 - 20 + 0.5, name + " ends at " + rightEdge(item, root))
            }
            // The plan too.
            mouseClick(visibleNamed(root, "sectionPlan"))
            tryVerify(() => visibleNamed(root, "addLandmarks") !== null)
            waitForRendering(root)
            for (const name of ["addLandmarks", "exportPlan", "planMap"]) {
                const item = visibleNamed(root, name)
                verify(item !== null, name)
                verify(rightEdge(item, root) <= 850 - 20 + 0.5, name + " ends at " + rightEdge(item, root))
            }
            // Every stop's badge is drawn on the plan's map, where it can be clicked.
            const map = visibleNamed(root, "planMap")
            verify(map.pinCount > 1)
            const found = new Set()
            for (let y = 0; y < map.height; y += 3)
                for (let x = 0; x < map.width; x += 3)
                    found.add(map.pinAt(x, y))
            for (let i = 0; i < map.pinCount; ++i)
                verify(found.has(i), map.entryAt(i).name + " in " + map.width + " × " + map.height)
        }

        // The root view at that size on the plan of work 4242 (found by its
        // number), holding the landmarks `ids` in that order.
        function planOf4242(width, height, ids) {
            const root = createTemporaryObject(rootComponent, top, { width: width, height: height })
            root.model.selection = 1
            root.model.chooseCity(uji)
            let field = null
            tryVerify(() => (field = visibleNamed(root, "pilgrimage-work-search")) !== null)
            field.forceActiveFocus()
            field.selectAll()
            for (const key of [Qt.Key_4, Qt.Key_2, Qt.Key_4, Qt.Key_2])
                keyClick(key)
            keyClick(Qt.Key_Return)
            tryVerify(() => named(root, "workRow-4242") !== null && named(root, "workRow-4242").selected)
            const work = named(root, "workView").model
            tryVerify(() => work.workId === 4242 && work.loader.hasWork && !work.loader.loading, 3000)
            work.section = AnitabiWorkModel.Itinerary
            let list = null
            tryVerify(() => (list = named(root, "stopList")) !== null)
            const plan = list.model
            while (plan.stopCount > 0)
                plan.remove(0)
            for (const id of ids)
                work.addToPlan(id)
            tryCompare(list, "count", ids.length)
            waitForRendering(root)
            return { root: root, work: work, list: list, plan: plan, page: named(root, "planPage") }
        }
        // The stop rows wholly inside the view of the page.
        function stopRowsInView(page) {
            return findAll(page, "stopRow", []).filter(row => {
                const at = row.mapToItem(page, 0, 0)
                return row.visible && at.y >= 0 && at.y + row.height <= page.height
            })
        }
        // The heading's buttons lie inside the page, on none of each other nor on its title.
        function verifyHeadingFits(page) {
            const title = findAll(page.page, "", []).find(i => i.text === "我的步行路线")
            const boxes = [title.mapToItem(page.page, 0, 0)].map(at => ({ name: "title", x: at.x, y: at.y,
                                                                        width: title.contentWidth, height: title.height }))
            for (const name of ["planImportPhotos", "undoOrder", "copyPlan", "exportPlan", "addLandmarks"]) {
                const button = named(page.page, name)
                if (!button.visible)
                    continue
                const at = button.mapToItem(page.page, 0, 0)
                verify(at.x >= 20 - 0.5 && at.x + button.width <= page.page.width - 12 + 0.5, name + " at " + at.x)
                boxes.push({ name: name, x: at.x, y: at.y, width: button.width, height: button.height })
            }
            for (const a of boxes)
                for (const b of boxes)
                    verify(a === b || a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y
                           || b.y + b.height <= a.y, a.name + " on " + b.name)
        }
        function tenStops() {
            const ids = []
            for (let n = 1; n <= 10; ++n)
                ids.push("p" + n)
            return ids
        }

        // The plan's page puts its stops before the map: without scrolling,
        // three stops of ten show at the smallest window, five at the default size.
        function test_9f_stopsFirst_data() {
            return [{ tag: "850 × 620", width: 850, height: 620, least: 3 },
                    { tag: "1160 × 790", width: 1160, height: 790, least: 5 }]
        }
        function test_9f_stopsFirst(data) {
            const page = planOf4242(data.width, data.height, tenStops())
            compare(page.page.contentY, 0)
            verifyHeadingFits(page)
            const shown = stopRowsInView(page.page).length
            verify(shown >= data.least, shown + " stops in " + page.page.height)
            // The map after the stops: half the pane high, but not under 200.
            const map = named(page.page, "planMap")
            verify(map.mapToItem(page.list, 0, 0).y > page.list.height)
            compare(map.height, Math.max(200, page.page.parent.height / 2))
        }

        // Inside a page that scrolls, the plain wheel over a map scrolls the
        // page (said once on the map) and Ctrl+wheel zooms the map.
        function test_9g_wheelOverAMapInAPage_data() {
            // The plan's map ends its page, the landmarks' map begins its own.
            return [{ tag: "plan", section: AnitabiWorkModel.Itinerary, list: "planPage", map: "planMap", wheel: 120 },
                    { tag: "landmarks", section: AnitabiWorkModel.Landmarks, list: "landmarkList", map: "landmarkMap",
                      wheel: -120 }]
        }
        function test_9g_wheelOverAMapInAPage(data) {
            const page = planOf4242(850, 620, tenStops())
            page.work.section = data.section
            let list = null, map = null
            tryVerify(() => (list = visibleNamed(page.root, data.list)) !== null
                      && (map = visibleNamed(list, data.map)) !== null)
            // The map's middle brought as near the list's middle as the page goes.
            const middle = map.mapToItem(list.contentItem, 0, map.height / 2).y - list.height / 2 - list.originY
            list.contentY = list.originY + Math.max(0, Math.min(list.contentHeight - list.height, middle))
            waitForItemPolished(list)
            const hint = named(map, "wheelHint")
            verify(!hint.visible)
            const zoom = map.zoom
            const y = list.contentY
            const over = map.mapFromItem(list, list.width / 2, list.height / 2)
            verify(over.y > 0 && over.y < map.height, "the map under the pointer")
            mouseWheel(map, over.x, over.y, 0, data.wheel)
            tryVerify(() => list.contentY !== y)
            verify((list.contentY - y) * data.wheel < 0, "scrolled the other way: " + y + " to " + list.contentY)
            compare(map.zoom, zoom)
            verify(hint.visible)
            const scrolled = list.contentY
            mouseWheel(map, map.width / 2, map.height / 2, 0, 120, Qt.NoButton, Qt.ControlModifier)
            fuzzyCompare(map.zoom, zoom + 0.5, 1e-9)
            compare(list.contentY, scrolled)
            // "显示全部" frames the pins again.
            const all = named(map, "showAllPins")
            verify(all.visible)
            mouseClick(all)
            for (let i = 0; i < map.pinCount; ++i) {
                const at = map.pointOf(map.entryAt(i).latitude, map.entryAt(i).longitude)
                verify(at.x >= 0 && at.x <= map.width && at.y >= 0 && at.y <= map.height, map.entryAt(i).name)
            }
        }

        // "撤销排序" stays in the plan's heading after its bar has gone, until
        // the plan changes again.
        function test_9h_orderUndoStaysInTheHeading() {
            const page = planOf4242(850, 620, ["p5", "p1", "p9", "p3", "p7"])
            const before = ["p5", "p1", "p9", "p3", "p7"]
            // The stops' order, once the list shows every row (a new order remakes the rows).
            const order = () => before.some(id => stopNamed(page.root, id) === null) ? ""
                : JSON.stringify(before.slice().sort((a, b) => stopNamed(page.root, a).number - stopNamed(page.root, b).number))
            const bar = named(page.root, "undoBar")
            bar.timeout = 200
            const undoOrder = named(page.root, "undoOrder")
            verify(!undoOrder.visible)
            mouseClick(visibleNamed(page.root, "sortByWalk"))
            tryVerify(() => order() !== "" && order() !== JSON.stringify(before), 3000)
            verify(undoOrder.visible)
            waitForItemPolished(undoOrder.parent)
            waitForRendering(page.root)
            verifyHeadingFits(page)
            tryVerify(() => !bar.visible, 2000)
            verify(undoOrder.visible)
            mouseClick(undoOrder)
            tryCompare(page.plan, "canUndoOrder", false)
            tryVerify(() => order() === JSON.stringify(before))
            verify(!undoOrder.visible)
            // Sorted again, then a stop moved by hand: that order stands.
            mouseClick(visibleNamed(page.root, "sortByWalk"))
            tryVerify(() => undoOrder.visible, 3000)
            page.plan.reorder(0, 1)
            verify(!undoOrder.visible)
        }

        // Tab walks the plan's page as it reads: the heading's buttons, the
        // summary, each stop in order, then the map; what it reaches below the
        // fold comes into view.
        function test_9i_tabWalksThePage() {
            const page = planOf4242(850, 620, tenStops())
            named(page.root, "planImportPhotos").forceActiveFocus()
            const window = page.root.Window
            const reached = []
            for (let turn = 0; turn < 120 && reached.indexOf("planMap") < 0; ++turn) {
                keyClick(Qt.Key_Tab)
                const item = window.activeFocusItem
                let stop = item
                while (stop && !String(stop.objectName).startsWith("planStop-"))
                    stop = stop.parent
                if (stop && item.objectName === "stopRow") {
                    reached.push(stop.stopId)
                    const at = item.mapToItem(page.page, 0, 0)
                    verify(at.y >= 0 && at.y + item.height <= page.page.height, stop.stopId + " in view at " + at.y)
                } else if (!stop) {
                    reached.push(item.objectName)
                }
            }
            const at = name => reached.indexOf(name)
            verify(at("copyPlan") >= 0 && at("copyPlan") < at("sortByWalk"), reached.join(" "))
            verify(at("sortByWalk") < at("p1"), reached.join(" "))
            compare(reached.filter(name => /^p[0-9]+$/.test(name)), tenStops())
            verify(at("p10") < at("showAlongTheWay") && at("showAlongTheWay") < at("planMap"), reached.join(" "))
            verify(page.page.contentY > 0)
        }

        // "导出" holds GPX, the booklet in its two sizes and KML/KMZ.
        function test_9c2_exportMenu() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p1") !== null, 3000)
            named(page, "workView").model.addToPlan("p1")
            mouseClick(named(page, "sectionPlan"))
            tryVerify(() => visibleNamed(page, "exportPlan") !== null)
            const button = visibleNamed(page, "exportPlan")
            compare(button.text, "导出")
            verify(button.enabled)
            const menu = Array.from(button.data).find(o => o.objectName === "exportMenu")
            // Clicked where the page has laid it out.
            waitForRendering(button)
            mouseClick(button)
            tryVerify(() => menu.opened)
            compare(menu.count, 3)
            compare(menu.itemAt(0).text, "导出 GPX")
            compare(menu.itemAt(2).text, "导出 KML/KMZ")
            const booklet = menu.menuAt(1)
            compare(booklet.title, "导出巡礼手册")
            compare(booklet.itemAt(0).text, "手机阅读")
            compare(booklet.itemAt(1).text, "A4 打印")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
            compare(visibleNamed(page, "exportProgress"), null)
        }

        function shownTips(item) {
            return findAll(item, "", []).filter(i => i instanceof ToolTip && i.visible)
        }

        // A button's help leaves with the pointer: moving along a stop's
        // buttons, and down to the next stop's, shows only the help of the
        // button under the pointer, next to it.
        function test_9d_helpLeavesWithThePointer() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p1") !== null, 3000)
            mouseClick(named(page, "sectionPlan"))
            tryVerify(() => stopNamed(page, "p2") !== null)
            const order = planOrder(page)
            const path = [named(stopNamed(page, order[1]), "moveUp"), named(stopNamed(page, order[1]), "moveDown"),
                          named(stopNamed(page, order[1]), "removeStop"), named(stopNamed(page, order[2]), "removeStop")]
            for (const button of path) {
                button.hoverEnabled = true // off by default on the offscreen platform
                mouseMove(button, button.width / 2, button.height / 2)
                const tip = () => button.ToolTip.toolTip
                tryVerify(() => tip().visible && tip().text === button.help, 3000, button.help)
                const at = tip().contentItem.mapToItem(button, 0, 0)
                verify(Math.abs(at.y) < 60 && Math.abs(at.x) < 120, button.help + " at " + at.x + ", " + at.y)
            }
            // Passing over a button on the way elsewhere leaves no help behind.
            const row = named(stopNamed(page, order[0]), "stopRow")
            for (const button of path) {
                mouseMove(button, button.width / 2, button.height / 2)
                mouseMove(row, 4, 4)
            }
            wait(900)
            const left = shownTips(page.Window.window ? page.Window.window.contentItem : page)
            compare(left.length, 0, left.map(t => t.text).join(", "))
            for (const button of path)
                verify(!button.ToolTip.toolTip.visible, button.ToolTip.toolTip.text)
        }

        // A row's help leaves when the list scrolls the row away under a still pointer.
        function test_9e_helpLeavesWhenTheListScrolls() {
            const page = browser(uji)
            tryVerify(() => named(page, "landmarkRow-p1") !== null, 3000)
            named(page, "workSections").activated(0) // the work may open on another section
            tryVerify(() => visibleNamed(page, "landmarkList") !== null && named(page, "landmarkRow-p1") !== null)
            const list = visibleNamed(page, "landmarkList")
            const button = named(named(page, "landmarkRow-p1"), "addLandmark")
            button.hoverEnabled = true // off by default on the offscreen platform
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => button.ToolTip.toolTip.visible, 3000)
            const at = button.mapToItem(list, button.width / 2, button.height / 2)
            // Wheel until the row has left the still pointer.
            const under = () => Math.abs(button.mapToItem(list, 0, button.height / 2).y - at.y) < button.height
            for (let turn = 0; turn < 10 && under(); ++turn) {
                mouseWheel(list, at.x, at.y, 0, -240)
                wait(100)
            }
            verify(!under())
            tryVerify(() => !button.hovered)
            wait(500)
            compare(shownTips(page.Window.window ? page.Window.window.contentItem : page).length, 0)
        }
    }
}
