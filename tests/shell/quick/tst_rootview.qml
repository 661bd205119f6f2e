import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo

Item {
    id: top
    width: 1160
    height: 790

    Component {
        id: rootComponent
        KelvoRootView { anchors.fill: parent }
    }

    TestCase {
        name: "RootView"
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

        function test_ctrlKOpensPickerAndEscapeClosesIt() {
            const root = createTemporaryObject(rootComponent, top)
            const picker = findNamed(root, "cityPicker")
            verify(picker)
            verify(!picker.opened)
            keySequence("Ctrl+K")
            tryCompare(picker, "opened", true)
            compare(root.model.showCityPicker, true)
            keyClick(Qt.Key_Escape)
            tryCompare(picker, "opened", false)
            compare(root.model.showCityPicker, false)
            // and again from another section
            root.model.selection = 2
            keySequence("Ctrl+K")
            tryCompare(picker, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(picker, "visible", false)
        }

        function test_aboutSheetClosesWithItsButton() {
            const root = createTemporaryObject(rootComponent, top)
            verify(!findNamed(root, "aboutSheet")) // made when first asked for
            root.model.showAbout = true
            tryVerify(() => findNamed(root, "aboutSheet") !== null)
            const about = findNamed(root, "aboutSheet")
            tryCompare(about, "opened", true)
            verify(about.title.startsWith("关于 kelvo"))
            const close = findNamed(about.contentItem, "sheetCloseButton")
            verify(close)
            mouseClick(close)
            tryCompare(root.model, "showAbout", false)
        }

        function test_aboutCreditsTheAnitabiSnapshot() {
            const root = createTemporaryObject(rootComponent, top)
            verify(!findNamed(root, "aboutSheet")) // made when first asked for
            root.model.showAbout = true
            tryVerify(() => findNamed(root, "aboutSheet") !== null)
            const about = findNamed(root, "aboutSheet")
            tryCompare(about, "opened", true)
            const credits = findNamed(about.contentItem, "credits").text
            verify(credits.indexOf("资料依 CC BY-NC-SA 4.0 授权；每张截图旁注明其出处。\nAnitabi 数据快照 · 2026-06-22 · 1,452 部作品 · 48,618 个地标\n") >= 0,
                   credits)
        }

        function test_ctrlClickDeselectsTheSidebarRow() {
            const root = createTemporaryObject(rootComponent, top)
            const title = findNamed(root, "detailTitle")
            const list = findNamed(root, "sectionList")
            tryVerify(() => list.itemAtIndex(1) !== null)
            const row = list.itemAtIndex(1)
            mouseClick(row)
            compare(title.text, "圣地巡礼")
            mouseClick(row, row.width / 2, row.height / 2, Qt.LeftButton, Qt.ControlModifier)
            compare(root.model.selection, -1)
            compare(title.text, "城市探索")
            const detail = findNamed(root, "detail")
            verify(detail.item.toString().startsWith("ExploreView"))
            // Ctrl+click on a row that is not selected selects it.
            mouseClick(row, row.width / 2, row.height / 2, Qt.LeftButton, Qt.ControlModifier)
            compare(title.text, "圣地巡礼")
        }

        function contains(outer, item) {
            for (let up = item; up; up = up.parent) {
                if (up === outer)
                    return true
            }
            return false
        }
        // Every list or page the item lies in shows it whole.
        function shownWhole(item) {
            for (let up = item.parent; up; up = up.parent) {
                if (up.contentY === undefined || up.contentItem === undefined)
                    continue
                const at = item.mapToItem(up, 0, 0)
                if (at.y < 0 || at.y + item.height > up.height)
                    return false
            }
            return true
        }

        function sectionRows(root) {
            const list = findNamed(root, "sectionList")
            tryVerify(() => list.itemAtIndex(2) !== null)
            return [0, 1, 2].map(i => list.itemAtIndex(i))
        }

        function test_tabGoesSidebarHeaderPage() {
            const root = createTemporaryObject(rootComponent, top)
            const detail = findNamed(root, "detail")
            tryVerify(() => detail.item !== null && findNamed(detail.item, "spotButton") !== null)
            const sidebar = sectionRows(root).concat(["destinationButton", "aboutButton"].map(name => findNamed(root, name)))
            sidebar.forEach(entry => verify(entry))
            const header = findNamed(root, "switchCityButton")
            // From the header through the page, each focused item scrolled into
            // view, until Tab comes round to the sidebar.
            header.forceActiveFocus(Qt.TabFocusReason)
            let pageStops = 0
            for (let presses = 0; presses < 100 && top.Window.activeFocusItem !== sidebar[0]; ++presses) {
                keyClick(Qt.Key_Tab)
                const focused = top.Window.activeFocusItem
                if (focused === sidebar[0])
                    break
                verify(contains(detail.item, focused), "Tab left the page for " + focused)
                verify(shownWhole(focused), focused + " is out of view")
                ++pageStops
            }
            compare(top.Window.activeFocusItem, sidebar[0])
            verify(pageStops > 3, pageStops)
            // The sidebar's entries in order, then the header, then the page.
            for (let i = 1; i < sidebar.length; ++i) {
                keyClick(Qt.Key_Tab)
                compare(top.Window.activeFocusItem, sidebar[i])
            }
            keyClick(Qt.Key_Tab)
            compare(top.Window.activeFocusItem, header)
            keyClick(Qt.Key_Tab)
            verify(contains(detail.item, top.Window.activeFocusItem))
            // Shift+Tab goes back the same way.
            keyClick(Qt.Key_Backtab)
            compare(top.Window.activeFocusItem, header)
            keyClick(Qt.Key_Backtab)
            compare(top.Window.activeFocusItem, sidebar[sidebar.length - 1])
        }

        function test_sidebarEntriesFromTheKeyboard() {
            const root = createTemporaryObject(rootComponent, top)
            const rows = sectionRows(root)
            rows[0].forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(top.Window.activeFocusItem, rows[2])
            keyClick(Qt.Key_Return)
            compare(root.model.selection, 2)
            keyClick(Qt.Key_Up)
            compare(top.Window.activeFocusItem, rows[1])
            keyClick(Qt.Key_Space)
            compare(root.model.selection, 1)
            // ↑ stays in the sidebar at its first entry.
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(top.Window.activeFocusItem, rows[0])
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            const destination = findNamed(root, "destinationButton")
            compare(top.Window.activeFocusItem, destination)
            keyClick(Qt.Key_Return)
            tryCompare(findNamed(root, "cityPicker"), "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(root.model, "showCityPicker", false)
        }

        function test_sectionKeys_data() {
            return [
                { tag: "explore", key: "Ctrl+1", section: 0, title: "城市探索" },
                { tag: "pilgrimage", key: "Ctrl+2", section: 1, title: "圣地巡礼" },
                { tag: "packing", key: "Ctrl+3", section: 2, title: "行前装备" },
            ]
        }
        function test_sectionKeys(data) {
            const root = createTemporaryObject(rootComponent, top)
            const title = findNamed(root, "detailTitle")
            const row = sectionRows(root)[data.section]
            compare(row.ToolTip.text, data.title + "（" + data.key + "）")
            for (const from of [(data.section + 1) % 3, -1]) {
                root.model.selection = from
                keySequence(data.key)
                compare(root.model.selection, data.section)
                compare(title.text, data.title)
            }
            // From inside the page it hides, the focus goes to the section's row.
            const detail = findNamed(root, "detail")
            root.model.selection = (data.section + 1) % 3
            tryVerify(() => detail.item !== null)
            findNamed(root, "switchCityButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(contains(detail.item, top.Window.activeFocusItem))
            keySequence(data.key)
            compare(top.Window.activeFocusItem, row)
        }

        function test_cityHintNamesTheKeyOfThisMachine() {
            const root = createTemporaryObject(rootComponent, top)
            const button = findNamed(root, "switchCityButton")
            compare(button.ToolTip.text, "切换城市（Ctrl+K）")
        }

        function test_sheetScrollsToItsLastRowAndPadding() {
            const root = createTemporaryObject(rootComponent, top)
            verify(!findNamed(root, "aboutSheet")) // made when first asked for
            root.model.showAbout = true
            tryVerify(() => findNamed(root, "aboutSheet") !== null)
            const about = findNamed(root, "aboutSheet")
            tryCompare(about, "opened", true)
            const column = about.contentColumn
            const flickable = about.scrollView.contentItem
            // The bottom of the last row, once the layout has settled.
            function contentBottom() {
                let bottom = 0
                for (let i = 0; i < column.children.length; ++i)
                    bottom = Math.max(bottom, column.children[i].y + column.children[i].height)
                return column.y + bottom
            }
            tryVerify(() => contentBottom() > 100 && flickable.contentHeight >= contentBottom() + 18,
                      5000, "content " + flickable.contentHeight + " < " + (contentBottom() + 18))
        }
    }
}
