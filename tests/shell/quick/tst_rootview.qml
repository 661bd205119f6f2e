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
