import QtQuick
import QtTest
import Kelvo

Item {
    id: root
    width: 600
    height: 400

    // At 600 × 400 pixels this longitude span is exactly zoom 2.
    readonly property real zoomTwoSpan: 600 * 360 / (256 * 4)
    readonly property var kyoto: [
        { pointId: "p1", name: "宇治桥", latitude: 34.8915, longitude: 135.8078 },
        { pointId: "p2", name: "京阪宇治站", latitude: 34.8940, longitude: 135.8100 },
        { pointId: "p3", name: "大吉山展望台", latitude: 34.8950, longitude: 135.8170 }
    ]

    Component {
        id: mapComponent
        TileMap { width: 600; height: 400 }
    }
    Component {
        id: pinsComponent
        // As with a screen reader listening: every pin has its accessible item.
        AnitabiPins { width: 600; height: 400; accessiblePins: true }
    }
    Component {
        id: entriesComponent
        // A plan's pins: a list of entries rather than a list model.
        TileMap { width: 600; height: 400; accessiblePins: true }
    }
    Component {
        id: rowsComponent
        ListModel {}
    }

    function find(item, test) {
        if (test(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], test)
            if (found)
                return found
        }
        return null
    }
    function pinNamed(map, name) {
        return find(map, item => item.Accessible.name === name && item.Accessible.role === Accessible.Button)
    }
    function near(a, b, tolerance) { return Math.abs(a - b) <= tolerance }
    // Colours as 8-bit pixels hold them.
    function sameColour(a, b) { return near(a.r, b.r, 0.01) && near(a.g, b.g, 0.01) && near(a.b, b.b, 0.01) }

    TestCase {
        name: "TileMap"
        when: windowShown

        // The entries as rows of a list model.
        function rowsOf(entries) {
            const rows = createTemporaryObject(rowsComponent, root)
            for (const entry of entries)
                rows.append(entry)
            return rows
        }

        function test_pinsSitOnTheirCoordinates_data() {
            return [{ tag: "rows of a list model", rows: true }, { tag: "entries of a list", rows: false }]
        }
        function test_pinsSitOnTheirCoordinates(data) {
            const map = data.rows ? createTemporaryObject(pinsComponent, root, { model: rowsOf(root.kyoto) })
                                  : createTemporaryObject(entriesComponent, root, { model: root.kyoto })
            verify(map)
            compare(map.pinCount, 3)
            for (const p of root.kyoto) {
                const pin = pinNamed(map, p.name)
                verify(pin, p.name)
                const centre = pin.mapToItem(map, pin.width / 2, pin.height / 2)
                const expected = map.pointOf(p.latitude, p.longitude)
                verify(near(centre.x, expected.x, 0.5) && near(centre.y, expected.y, 0.5),
                       `${p.name}: ${centre} vs ${expected}`)
                compare(pin.width, 23)
            }
            // The framing holds every pin inside the view.
            for (const p of root.kyoto) {
                const at = map.pointOf(p.latitude, p.longitude)
                verify(at.x > 0 && at.x < map.width && at.y > 0 && at.y < map.height)
            }
        }

        function test_dragPansTheRegion() {
            const map = createTemporaryObject(mapComponent, root,
                { centerLatitude: 35, centerLongitude: 135, latitudeSpan: 0.05, longitudeSpan: 0.1 })
            const before = map.coordinateAt(300, 200)
            mousePress(map, 300, 200)
            mouseMove(map, 330, 210)
            mouseMove(map, 360, 230)
            mouseRelease(map, 360, 230)
            // What was under the pointer went with it.
            const after = map.coordinateAt(360, 230)
            verify(near(after.latitude, before.latitude, 1e-9) && near(after.longitude, before.longitude, 1e-9))
            verify(map.centerLongitude < 135)
            verify(map.centerLatitude > 35)
            // The region now tells what is shown: 600 pixels across at this zoom.
            verify(near(map.longitudeSpan, 600 * 360 / (256 * Math.pow(2, map.zoom)), 1e-9))
        }

        function test_wheelZoomsAboutThePointer() {
            const map = createTemporaryObject(mapComponent, root,
                { centerLatitude: 35, centerLongitude: 135, latitudeSpan: 0.05, longitudeSpan: 0.1 })
            const zoom = map.zoom
            const before = map.coordinateAt(120, 80)
            mouseWheel(map, 120, 80, 0, 120)
            verify(near(map.zoom, zoom + 0.5, 1e-9), map.zoom)
            let after = map.coordinateAt(120, 80)
            verify(near(after.latitude, before.latitude, 1e-9) && near(after.longitude, before.longitude, 1e-9))
            mouseWheel(map, 120, 80, 0, -360)
            verify(near(map.zoom, zoom - 1, 1e-9), map.zoom)
            after = map.coordinateAt(120, 80)
            verify(near(after.latitude, before.latitude, 1e-9) && near(after.longitude, before.longitude, 1e-9))
        }

        function test_keysAndButtons() {
            const map = createTemporaryObject(mapComponent, root,
                { centerLatitude: 35, centerLongitude: 135, latitudeSpan: 0.05, longitudeSpan: 0.1 })
            const zoom = map.zoom
            map.forceActiveFocus()
            verify(map.activeFocus)
            keyClick(Qt.Key_Plus)
            verify(near(map.zoom, zoom + 1, 1e-9))
            keyClick(Qt.Key_Minus)
            verify(near(map.zoom, zoom, 1e-9))
            const longitude = map.centerLongitude
            keyClick(Qt.Key_Right)
            verify(map.centerLongitude > longitude)
            const latitude = map.centerLatitude
            keyClick(Qt.Key_Up)
            verify(map.centerLatitude > latitude)

            const zoomIn = find(map, item => item.Accessible.name === "放大")
            const zoomOut = find(map, item => item.Accessible.name === "缩小")
            verify(zoomIn && zoomOut)
            mouseClick(zoomIn)
            verify(near(map.zoom, zoom + 1, 1e-9))
            mouseClick(zoomOut)
            mouseClick(zoomOut)
            verify(near(map.zoom, zoom - 1, 1e-9))
        }

        function test_fitsOnlyWhenTheShownLandmarksChange() {
            const map = createTemporaryObject(pinsComponent, root, { model: rowsOf(root.kyoto) })
            // Framed on appearing: the middle of the extremes, a third more than they span.
            verify(near(map.centerLatitude, (34.8915 + 34.8950) / 2, 1e-9))
            verify(near(map.centerLongitude, (135.8078 + 135.8170) / 2, 1e-9))
            verify(near(map.latitudeSpan, 0.018, 1e-9))
            verify(near(map.longitudeSpan, 0.024, 1e-9)) // 0.0092 × 1.35 is below the least

            mouseDrag(map, 40, 340, 80, 40) // away from the pins
            const moved = { lat: map.centerLatitude, lon: map.centerLongitude, zoom: map.zoom }
            verify(moved.lon < (135.8078 + 135.8170) / 2)

            // New data for the same landmarks, or the same places in another
            // order: nothing to frame anew, so the user's view stays.
            map.model = rowsOf(root.kyoto.map(p => Object.assign({}, p, { name: p.name + "（新）" })))
            compare(map.centerLatitude, moved.lat)
            compare(map.centerLongitude, moved.lon)
            compare(map.zoom, moved.zoom)
            verify(pinNamed(map, "宇治桥（新）"))
            map.model = rowsOf([root.kyoto[2], root.kyoto[0], root.kyoto[1]])
            compare(map.centerLongitude, moved.lon)
            compare(map.zoom, moved.zoom)

            // Fewer landmarks, the rows removed in place: framed anew, on the one left.
            map.model.remove(0, 2)
            compare(map.pinCount, 1)
            verify(near(map.centerLatitude, 34.8940, 1e-9))
            verify(near(map.longitudeSpan, 0.024, 1e-9))

            // A row without a coordinate is no pin.
            map.model.append({ pointId: "p4", name: "无坐标", latitude: NaN, longitude: NaN })
            compare(map.pinCount, 1)

            // None left: the region stays.
            map.model.clear()
            compare(map.pinCount, 0)
            verify(near(map.centerLatitude, 34.8940, 1e-9))
        }

        // "显示全部" and Home frame every pin again, wherever the user went.
        function test_showAllFramesThePinsAgain_data() {
            return [{ tag: "button" }, { tag: "Home" }]
        }
        function test_showAllFramesThePinsAgain(data) {
            const map = createTemporaryObject(pinsComponent, root, { model: rowsOf(root.kyoto) })
            const framed = { lat: map.centerLatitude, lon: map.centerLongitude, zoom: map.zoom }
            const button = find(map, item => item.objectName === "showAllPins")
            verify(button.visible)
            compare(button.text, "显示全部")
            map.zoomBy(2)
            map.forceActiveFocus()
            for (let i = 0; i < 10; ++i)
                keyClick(Qt.Key_Left) // 800 pixels west
            for (const p of root.kyoto)
                verify(map.pointOf(p.latitude, p.longitude).x > map.width, p.name + " off the map")
            if (data.tag === "button") {
                mouseClick(button)
            } else {
                keyClick(Qt.Key_Home)
            }
            verify(near(map.centerLatitude, framed.lat, 1e-9) && near(map.centerLongitude, framed.lon, 1e-9))
            verify(near(map.zoom, framed.zoom, 1e-9))
            // No pins, nothing to show.
            map.model.clear()
            verify(!button.visible)
        }

        // At a small map, badges spread apart from a cluster at the edge of
        // what is framed stay on the map, where they can be clicked.
        function test_spreadBadgesStayOnASmallMap() {
            const stops = []
            for (let i = 0; i < 7; ++i)
                stops.push({ name: "北" + i, label: String(i + 1), latitude: 34.9000 + i * 0.00001, longitude: 135.8100 })
            stops.push({ name: "南", label: "8", latitude: 34.8800, longitude: 135.8100 })
            const map = createTemporaryObject(entriesComponent, root, { width: 365, height: 160, model: stops })
            const found = new Set()
            for (let y = 0; y < map.height; y += 2)
                for (let x = 0; x < map.width; x += 2)
                    found.add(map.pinAt(x, y))
            for (let i = 0; i < stops.length; ++i)
                verify(found.has(i), stops[i].name)
        }

        // A screen reader hears which pins are of places visited.
        function test_visitedPinsSayIt() {
            const map = createTemporaryObject(pinsComponent, root, { model: rowsOf(root.kyoto), visitedIds: ["p2"] })
            verify(pinNamed(map, "宇治桥"))
            verify(pinNamed(map, "京阪宇治站，已巡礼"))
        }

        function test_clickOnAPinSelectsIt() {
            const map = createTemporaryObject(pinsComponent, root, { model: rowsOf(root.kyoto) })
            compare(map.Accessible.name, "Anitabi 取景地地图")
            const spy = createTemporaryObject(selectedSpy, root, { target: map })
            const pin = pinNamed(map, "京阪宇治站")
            mouseClick(pin)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "p2")
        }

        // Tiles the server fails to give: grey squares and one line saying why,
        // gone once tiles load again.
        function test_missingTilesSayWhy() {
            tileServer.setFailing(true)
            const map = createTemporaryObject(mapComponent, root,
                { centerLatitude: -40, centerLongitude: -120, latitudeSpan: 0.05, longitudeSpan: 0.1 })
            const line = find(map, item => item.objectName === "mapOutageText")
            tryCompare(line, "text", "地图服务暂不可用", 3000)
            verify(line.visible)
            tileServer.setFailing(false)
            map.zoomBy(1)
            tryCompare(line, "text", "", 3000)
            verify(!line.visible)
        }

        function test_attributionIsAlwaysVisible() {
            const map = createTemporaryObject(mapComponent, root,
                { centerLatitude: 0, centerLongitude: 0, latitudeSpan: 1, longitudeSpan: 10 })
            const link = find(map, item => item.objectName === "osmCopyright")
            verify(link && link.visible)
            compare(link.text, "© OpenStreetMap 贡献者")
            const corner = link.mapToItem(map, link.width, link.height)
            verify(corner.x <= map.width && corner.y <= map.height && corner.x > map.width / 2)
            verify(find(map, item => item.text === "纠正地图"))
            mouseWheel(map, 300, 200, 0, 600)
            verify(link.visible)
        }

        // A walked path is drawn through its points, where they are after a pan
        // too (far past what was drawn before), and a point off it stays clear.
        function test_pathsFollowTheirPoints() {
            const path = [{ latitude: 34.8915, longitude: 135.8078 }, { latitude: 34.8915, longitude: 135.8170 },
                          { latitude: 34.8950, longitude: 135.8170 }]
            const map = createTemporaryObject(mapComponent, root,
                { centerLatitude: 34.8932, centerLongitude: 135.8124, latitudeSpan: 0.006, longitudeSpan: 0.014,
                  paths: [path] })
            const onLine = () => map.pointOf(34.8915, 135.8120)
            const check = () => {
                const at = onLine()
                const image = grabImage(map)
                verify(sameColour(image.pixel(Math.round(at.x), Math.round(at.y)), Theme.accent), `on the line at ${at}`)
                verify(!sameColour(image.pixel(Math.round(at.x), Math.round(at.y) - 20), Theme.accent), "off the line")
            }
            waitForItemPolished(map)
            check()
            map.forceActiveFocus()
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Down) // 240 pixels: past the margin drawn around the view
            check()
            map.paths = []
            const at = onLine()
            verify(!sameColour(grabImage(map).pixel(Math.round(at.x), Math.round(at.y)), Theme.accent), "gone")
        }

        function test_tilesDrawnAndAFailedTileStaysFailed() {
            const map = createTemporaryObject(mapComponent, root,
                { centerLatitude: 0, centerLongitude: 0, latitudeSpan: 0.01, longitudeSpan: root.zoomTwoSpan })
            compare(map.zoom, 2)
            // View (200, 100) lies in tile 2/1/1, (410, 110) in the blocked 2/2/1.
            tryVerify(() => {
                const image = grabImage(map)
                return Qt.colorEqual(image.pixel(200, 100), tileServer.colour(2, 1, 1))
                    && Qt.colorEqual(image.pixel(410, 110), "#dddbd6")
            }, 5000)
            compare(tileServer.count("/tiles/2/2/1.png"), 1)
            // Away and back: no second try.
            keyClick(Qt.Key_Left)
            map.forceActiveFocus()
            for (let i = 0; i < 3; ++i) {
                keyClick(Qt.Key_Left)
                keyClick(Qt.Key_Right)
            }
            wait(200)
            compare(tileServer.count("/tiles/2/2/1.png"), 1)
        }
    }

    Component {
        id: selectedSpy
        SignalSpy { signalName: "selected" }
    }
}
