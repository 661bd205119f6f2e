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
        name: "Unsaved"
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

        function findPrefixed(item, prefix) {
            if (!item)
                return null
            if (item.objectName.startsWith(prefix) && item.visible)
                return item
            const children = item.data !== undefined ? item.data : (item.children !== undefined ? item.children : [])
            for (let i = 0; i < children.length; ++i) {
                const found = findPrefixed(children[i], prefix)
                if (found)
                    return found
            }
            return null
        }

        function test_unsavedTickStaysUntickedAndSaysSo() {
            const root = createTemporaryObject(rootComponent, top)
            root.model.selection = 2
            tryVerify(() => findPrefixed(root, "packingItem:") !== null)
            const box = findPrefixed(root, "packingItem:")
            const notice = findNamed(root, "checklistSaveFailure")
            verify(!notice.visible)
            box.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(box.checked, false)
            verify(notice.visible)
            compare(findNamed(notice, "saveFailureText").text, "设置无法保存，更改未生效。")
            mouseClick(findNamed(notice, "saveFailureClose"))
            verify(!notice.visible)
        }

        function test_unsavedDestinationShowsTheLineUntilClosed() {
            const root = createTemporaryObject(rootComponent, top)
            const notice = findNamed(root, "saveFailureNotice")
            verify(notice)
            verify(!notice.visible)
            const city = root.model.city
            root.model.chooseCity(city)
            verify(notice.visible)
            compare(findNamed(notice, "saveFailureText").text, "设置无法保存，更改未生效。")
            compare(root.model.city.id, city.id)
            // Not modal: the sidebar still answers.
            root.model.selection = 2
            compare(findNamed(root, "detailTitle").text, "行前装备")
            mouseClick(findNamed(notice, "saveFailureClose"))
            verify(!notice.visible)
        }
    }
}
