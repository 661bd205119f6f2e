import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo

Item {
    id: top
    width: 1160
    height: 790

    KelvoRootModel { id: rootModel }

    Component {
        id: rootComponent
        KelvoRootView { anchors.fill: parent }
    }
    Component {
        id: reopenedComponent
        PackingView { anchors.fill: parent; city: rootModel.city; month: 4 }
    }

    TestCase {
        name: "Packing"
        when: windowShown

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const children = item.data !== undefined ? item.data : (item.children !== undefined ? item.children : [])
            for (let i = 0; i < children.length; ++i) {
                const found = findNamed(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function packingPage(month) {
            const root = createTemporaryObject(rootComponent, top)
            root.model.selection = 2
            root.model.month = month
            const detail = findNamed(root, "detail")
            tryVerify(() => detail.item && detail.item.toString().startsWith("PackingView"))
            tryVerify(() => detail.item.width > 500 && detail.item.height > 500) // laid out
            waitForRendering(detail.item)
            return { root: root, page: detail.item }
        }

        function shoes(page) { return findNamed(page, "packingItem:舒适步行鞋") }

        function firstRow(item) {
            if (item.objectName.startsWith("packingItem:"))
                return item
            const children = item.data !== undefined ? item.data : []
            for (let i = 0; i < children.length; ++i) {
                const found = firstRow(children[i])
                if (found)
                    return found
            }
            return null
        }

        // Scrolls the row into view and clicks it, as a person would.
        function clickRow(page, row) {
            const flickable = page.contentItem
            const y = row.mapToItem(flickable.contentItem, 0, 0).y
            flickable.contentY = Math.max(0, Math.min(y - 100, flickable.contentHeight - flickable.height))
            waitForRendering(page)
            mouseClick(row)
        }

        function cleanup() {
            const p = packingPage(4)
            p.page.model.resetProgress()
            p.root.model.month = 5
            p.page.model.resetProgress()
        }

        function test_freshPageShowsNothingTicked() {
            const p = packingPage(4)
            const page = p.page
            compare(findNamed(page, "climateHeadline").text, p.root.model.city.name + " · 4 月")
            verify(page.model.total > 0)
            compare(findNamed(page, "progressText").text, "已准备 0 / " + page.model.total + " 项")
            compare(findNamed(page, "resetButton").enabled, false)
            verify(findNamed(page, "progressBar").visible)
            verify(shoes(page))
            compare(shoes(page).checked, false)
        }

        function test_monthPickerDrivesTheRootMonth() {
            const p = packingPage(4)
            const picker = findNamed(p.page, "monthPicker")
            compare(picker.currentText, "4 月")
            compare(picker.count, 12)
            picker.activated(6) // the seventh choice
            compare(p.root.model.month, 7)
            compare(picker.currentText, "7 月")
            compare(findNamed(p.page, "climateHeadline").text, p.root.model.city.name + " · 7 月")
        }

        function test_cityButtonOpensThePicker() {
            const p = packingPage(4)
            mouseClick(findNamed(p.page, "packingCityButton"))
            tryCompare(p.root.model, "showCityPicker", true)
            keyClick(Qt.Key_Escape)
            tryCompare(p.root.model, "showCityPicker", false)
        }

        function test_tickSurvivesARestartAndStaysInItsMonth() {
            let p = packingPage(4)
            clickRow(p.page, shoes(p.page))
            tryCompare(shoes(p.page), "checked", true)
            compare(findNamed(p.page, "resetButton").enabled, true)
            compare(findNamed(p.page, "progressText").text, "已准备 1 / " + p.page.model.total + " 项")

            // Another month of the same city: not ticked there.
            p.root.model.month = 5
            compare(findNamed(p.page, "climateHeadline").text, p.root.model.city.name + " · 5 月")
            const may = shoes(p.page)
            verify(!may || !may.checked)
            compare(findNamed(p.page, "resetButton").enabled, false)
            p.root.destroy()

            compare(shoes(reopened()).checked, true)
        }

        // The page as the next launch shows it: the settings read anew.
        function reopened() {
            launcher.relaunch()
            const page = createTemporaryObject(reopenedComponent, top)
            tryVerify(() => shoes(page) !== null)
            waitForRendering(page)
            return page
        }

        function test_keyboardTicksKeepTheFocus() {
            const p = packingPage(4)
            const first = firstRow(findNamed(p.page, "clothingCard"))
            verify(first)
            findNamed(p.page, "monthPicker").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(first.activeFocus)
            keyClick(Qt.Key_Space)
            tryCompare(first, "checked", true)
            verify(first.activeFocus) // the same row, not a new one
            keyClick(Qt.Key_Tab)
            const second = p.page.Window.activeFocusItem
            verify(second !== first)
            verify(second.objectName.startsWith("packingItem:"))
            keyClick(Qt.Key_Space)
            tryCompare(second, "checked", true)
            verify(second.activeFocus)
            verify(first.checked)
            compare(p.page.model.done, 2)
            const firstName = first.objectName
            const secondName = second.objectName
            p.root.destroy()

            const page = reopened()
            compare(findNamed(page, firstName).checked, true)
            compare(findNamed(page, secondName).checked, true)
        }

        function test_resetClearsOnlyTheCurrentMonth() {
            const p = packingPage(5)
            const first = firstRow(findNamed(p.page, "clothingCard")).text
            p.page.model.setChecked("clothing", first, true)
            p.root.model.month = 4
            clickRow(p.page, shoes(p.page))
            tryCompare(shoes(p.page), "checked", true)
            p.page.contentItem.contentY = 0
            const reset = findNamed(p.page, "resetButton")
            mouseClick(reset)
            tryCompare(reset, "enabled", false)
            compare(shoes(p.page).checked, false)
            compare(p.page.model.done, 0)
            p.root.model.month = 5
            compare(p.page.model.hasProgress, true)
            compare(p.page.model.done, 1)
        }
    }
}
