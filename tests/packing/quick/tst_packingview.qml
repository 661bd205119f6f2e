import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo

Item {
    id: top
    width: 1160
    height: 790

    KelvoRootModel { id: rootModel }
    property kelvoCity oslo

    Component {
        id: pageComponent
        PackingView { anchors.fill: parent; city: rootModel.city; month: 4 }
    }
    Component {
        id: searchedComponent
        PackingView { anchors.fill: parent; month: 1 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "PackingView"
        when: windowShown

        function findAll(item, name, found) {
            if (!item)
                return found
            if (item.objectName === name)
                found.push(item)
            const children = item.data !== undefined ? item.data : (item.children !== undefined ? item.children : [])
            for (let i = 0; i < children.length; ++i)
                findAll(children[i], name, found)
            return found
        }
        function findNamed(item, name) {
            const found = findAll(item, name, [])
            return found.length > 0 ? found[0] : null
        }
        function initTestCase() {
            const set = (c) => { c.id = "geo-3143244"; c.name = "奥斯陆"; c.lat = 59.91273; c.lon = 10.74609 }
            set(oslo)
        }
        function pad(n) { return (n < 10 ? "0" : "") + n }
        // The day `days` after today, as typed.
        function dayAfter(days) {
            const d = new Date()
            d.setDate(d.getDate() + days)
            return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate())
        }
        function page() {
            const p = createTemporaryObject(pageComponent, top)
            tryVerify(() => p.width > 500 && findNamed(p, "yearChart") !== null)
            waitForRendering(p)
            return p
        }
        function typeInto(field, text) {
            mouseClick(field)
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function cleanup() {
            const p = page()
            p.model.clearTrip()
        }

        function test_yearChartShowsTwelveMonthsWithTheChosenOne() {
            const p = page()
            const chart = findNamed(p, "yearChart")
            verify(chart.visible)
            compare(findAll(chart, "yearHighlight", []).length, 12)
            for (let m = 1; m <= 12; ++m) {
                const cell = findNamed(chart, "yearMonth:" + m)
                verify(cell, "month " + m)
                compare(findNamed(cell, "yearHighlight").visible, m === 4, "month " + m)
                verify(findNamed(cell, "yearRain").height > 0)
            }
            // Wetter months stand taller: July (224 mm) over January (53 mm).
            verify(findNamed(findNamed(chart, "yearMonth:7"), "yearRain").height
                   > findNamed(findNamed(chart, "yearMonth:1"), "yearRain").height)
            verify(chart.Accessible.name.startsWith("1 月 1° / 9°C，降水 53 mm；2 月 1° / 10°C，降水 65 mm；"))
        }

        function test_hoverShowsAMonthAndClickPicksIt() {
            const p = page()
            const spy = createTemporaryObject(spyComponent, top, { target: p, signalName: "monthPicked" })
            const chart = findNamed(p, "yearChart")
            const july = findNamed(chart, "yearMonth:7")
            mouseMove(july)
            tryCompare(findNamed(chart, "yearReadout"), "text", "7 月 23° / 32°C，降水 224 mm")
            mouseClick(july)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 7)
        }

        function test_keyboardPicksAMonth() {
            const p = page()
            const spy = createTemporaryObject(spyComponent, top, { target: p, signalName: "monthPicked" })
            const chart = findNamed(p, "yearChart")
            // The pointer away from the chart, so that only the keyboard decides.
            mouseMove(p, 1, 1)
            tryCompare(findNamed(chart, "yearReadout"), "text", "色带为月均日低温至高温，柱为月均降水量")
            chart.forceActiveFocus()
            compare(findNamed(chart, "yearReadout").text, "4 月 9° / 20°C，降水 117 mm")
            keyClick(Qt.Key_Right)
            compare(findNamed(chart, "yearReadout").text, "5 月 15° / 25°C，降水 151 mm")
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 5)
        }

        // Typed dates five days ahead: the forecast's days, packed from them.
        function test_typedDatesWithinReachShowTheForecast() {
            const p = page()
            const button = findNamed(p, "tripDatesButton")
            compare(button.Accessible.name, "设置旅行日期")
            mouseClick(button)
            const departure = findNamed(Overlay.overlay, "departureField")
            tryVerify(() => departure && departure.visible && departure.activeFocus)
            const save = findNamed(Overlay.overlay, "saveTrip")
            typeInto(departure, dayAfter(5))
            typeInto(findNamed(Overlay.overlay, "returnField"), dayAfter(1))
            compare(findNamed(Overlay.overlay, "tripProblem").text, "返回日期不能早于出发日期")
            compare(save.enabled, false)
            typeInto(findNamed(Overlay.overlay, "returnField"), dayAfter(9))
            compare(save.enabled, true)
            mouseClick(save)
            tryVerify(() => !departure.visible)

            verify(p.model.hasTrip)
            compare(button.Accessible.name, p.model.tripText)
            compare(findNamed(p, "monthPicker").enabled, false)
            const chart = findNamed(p, "yearChart")
            compare(chart.interactive, false)
            tryCompare(findNamed(p, "forecastDays"), "visible", true)
            tryVerify(() => findAll(p, "forecastTemperatures", []).length === 5)
            verify(findNamed(p, "basisText").text.endsWith("天气预报"))
            // The forecast's figures are credited once, on the card.
            compare(findNamed(p, "sourceLink").text, "天气数据 Open-Meteo.com")
            verify(findNamed(p, "sourceLink").visible)
            verify(!findNamed(p, "forecastCredit").visible)
        }

        // Rain gear comes with the forecast and goes with the dates, drawn each
        // time, also while the page is hidden and the window resized.
        function test_rowsComeAndGoWithTheSource() {
            const p = page()
            for (let round = 0; round < 3; ++round) {
                verify(p.model.setTrip(dayAfter(5), dayAfter(9)))
                tryVerify(() => findNamed(p, "packingItem:雨具") !== null)
                waitForRendering(p)
                p.visible = false
                p.model.clearTrip()
                top.width = round % 2 === 0 ? 700 : 1160
                p.visible = true
                tryVerify(() => findNamed(p, "packingItem:雨具") === null)
                waitForRendering(p)
            }
            top.width = 1160
            verify(findNamed(p, "packingItem:折叠伞") !== null) // April's again
        }

        // A searched city offline: while its climate loads the prescribed line,
        // once it failed the reason with a retry; no chart without months.
        function test_searchedCityOfflineSaysSo() {
            const p = createTemporaryObject(searchedComponent, top, { city: oslo })
            const source = findNamed(p, "sourceText")
            compare(source.text, "通用建议 · 正在等待当地气候资料")
            verify(source.visible)
            const failure = findNamed(p, "climateFailure")
            tryCompare(failure, "text", "未联网，暂无当地气候资料")
            tryCompare(failure, "visible", true)
            verify(!source.visible)
            verify(findNamed(p, "climateRetry").visible)
            verify(!findNamed(p, "yearChart").parent.visible)
        }

        // The first click on the calendar is the departure, the next the return.
        function test_calendarPicksTheDays() {
            const p = page()
            mouseClick(findNamed(p, "tripDatesButton"))
            const grid = findNamed(Overlay.overlay, "tripCalendar")
            tryVerify(() => grid && grid.visible && grid.width > 300)
            waitForRendering(grid)
            const shown = findNamed(Overlay.overlay, "shownMonth").text
            const month = parseInt(shown.split(" 年 ")[1])
            const year = parseInt(shown)
            const first = year + "-" + pad(month) + "-10"
            const last = year + "-" + pad(month) + "-13"
            mouseClick(findNamed(grid, "calendarDay:" + first))
            mouseClick(findNamed(grid, "calendarDay:" + last))
            compare(findNamed(Overlay.overlay, "departureField").text, first)
            compare(findNamed(Overlay.overlay, "returnField").text, last)
            mouseClick(findNamed(Overlay.overlay, "saveTrip"))
            tryCompare(p.model, "departureText", first)
            compare(p.model.returnText, last)
        }

        // A trip over two months marks both on the chart.
        function test_tripMonthsMarked() {
            const p = page()
            verify(p.model.setTrip("2031-04-28", "2031-05-03"))
            const chart = findNamed(p, "yearChart")
            for (let m = 1; m <= 12; ++m)
                compare(findNamed(findNamed(chart, "yearMonth:" + m), "yearHighlight").visible, m === 4 || m === 5)
        }

        function test_pastTripSaysSoAndClears() {
            const p = page()
            verify(p.model.setTrip("2020-04-28", "2020-05-03"))
            const past = findNamed(p, "tripPast")
            tryCompare(past, "visible", true)
            compare(past.text, "行程已结束")
            compare(findNamed(p, "forecastDays").visible, false)
            mouseClick(findNamed(p, "clearPastTrip"))
            compare(p.model.hasTrip, false)
            compare(findNamed(p, "tripDatesButton").Accessible.name, "设置旅行日期")
            compare(findNamed(p, "monthPicker").enabled, true)
        }
    }
}
