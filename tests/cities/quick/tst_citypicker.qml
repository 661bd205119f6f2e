import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo

Item {
    id: top
    width: 1160
    height: 790

    // The picker as the root view places it, without the pages behind it.
    Component {
        id: hostComponent
        Item {
            id: host
            anchors.fill: parent
            readonly property KelvoRootModel model: KelvoRootModel {}
            readonly property alias picker: picker
            CityPickerView {
                id: picker
                objectName: "cityPicker"
                city: host.model.city
                shown: host.model.showCityPicker
                onDismissed: host.model.showCityPicker = false
                onChoose: city => host.model.chooseCity(city)
            }
        }
    }
    Component {
        id: rootModelComponent
        KelvoRootModel {}
    }

    TestCase {
        name: "CityPicker"
        when: windowShown

        property var root
        property var picker

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            // Sheets are in `data`, not among the visual children.
            const kids = item.data !== undefined ? item.data : (item.children !== undefined ? item.children : [])
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found)
                    return found
            }
            return null
        }
        function named(name) { return find(picker.contentItem, name) }
        function row(id) { return named("cityRow-" + id) }

        function type(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function init() {
            root = createTemporaryObject(hostComponent, top)
            picker = root.picker
            verify(picker)
            root.model.showCityPicker = true
            tryCompare(picker, "opened", true)
        }
        function cleanup() {
            if (!root)
                return
            root.model.showCityPicker = false
            tryCompare(picker, "visible", false)
        }

        function test_openingFocusesTheFieldAndListsTheCatalog() {
            const field = named("cityQueryField")
            tryVerify(() => field.activeFocus)
            compare(field.text, "")
            compare(field.placeholderText, "输入城市名，例如 巴黎或 Oslo")
            verify(!named("cityStatusRow").visible)
            verify(picker.pickerModel.results.length > 10)
            root.model.chooseCity(picker.pickerModel.results[2])
            const current = row(picker.pickerModel.results[2].id)
            verify(current)
            verify(find(current, "currentCityMark").visible)
            const other = row(picker.pickerModel.results[0].id)
            verify(!find(other, "currentCityMark").visible)
        }

        function test_localFirstThenRemote() {
            type("paris")
            const status = named("cityStatusRow")
            verify(status.visible)
            compare(named("cityStatusText").text, "正在查找城市…")
            // the local cities (the catalog's Paris, the directory's Paris, Texas), still searching
            tryVerify(() => row("paris") !== null && row("geo-4717560") !== null, 3000)
            verify(row("geo-4647963") === null)
            verify(status.visible)
            // then the service's Paris, Tennessee behind them, with no status row
            tryVerify(() => row("geo-4647963") !== null, 3000)
            verify(!status.visible)
            const results = picker.pickerModel.results
            compare(results[results.length - 1].id, "geo-4647963")
        }

        function test_offlineNotice() {
            type("zzqxq")
            tryCompare(named("cityStatusText"), "text", "联网查询暂不可用，本地也没有找到该城市。", 3000)
            compare(picker.pickerModel.results.length, 0)
        }

        function test_returnAndSearchButtonRaiseTheRevision() {
            type("oslo")
            keyClick(Qt.Key_Return)
            compare(picker.pickerModel.revision, 1)
            mouseClick(named("citySearchButton"))
            compare(picker.pickerModel.revision, 2)
            tryVerify(() => row("geo-3143244") !== null, 3000)
        }

        function test_choosingClosesTheSheetAndSavesTheCity() {
            type("oslo")
            tryVerify(() => row("geo-3143244") !== null && !picker.pickerModel.searching, 3000)
            mouseClick(row("geo-3143244"))
            tryCompare(picker, "opened", false)
            compare(root.model.showCityPicker, false)
            compare(root.model.city.id, "geo-3143244")
            compare(root.model.city.name, "Oslo")
            // a new window starts with the remembered city
            const again = createTemporaryObject(rootModelComponent, top)
            compare(again.city.id, "geo-3143244")
        }

        function test_keyboardAlone() {
            // Where the window's focus ring looks; it watches from when it is first read.
            compare(Desktop.keyboardFocusItem, null)
            // Not "paris": its reply would be cached for the other tests.
            type("par")
            tryVerify(() => !picker.pickerModel.searching && picker.pickerModel.results.length >= 3, 3000)
            const results = picker.pickerModel.results
            verify(results.length >= 3)
            const first = row(results[0].id)
            const second = row(results[1].id)
            // ↓ leaves the field for the first result, ↓ again the second, ↑ back
            keyClick(Qt.Key_Down)
            verify(first.activeFocus)
            verify(first.visualFocus)
            compare(Desktop.keyboardFocusItem, first) // the focus ring's item
            keyClick(Qt.Key_Down)
            verify(second.activeFocus)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            verify(named("cityQueryField").activeFocus)
            // the field keeps its text; the last row stops ↓
            compare(named("cityQueryField").text, "par")
            for (let i = 0; i < results.length + 2; ++i)
                keyClick(Qt.Key_Down)
            verify(row(results[results.length - 1].id).activeFocus)
            // Return chooses the highlighted city
            keyClick(Qt.Key_Up)
            const chosen = results[results.length - 2].id
            keyClick(Qt.Key_Return)
            tryCompare(picker, "opened", false)
            compare(root.model.city.id, chosen)
        }

        function test_escapeFromAResultCloses() {
            tryVerify(() => picker.pickerModel.results.length > 0)
            keyClick(Qt.Key_Down)
            verify(row(picker.pickerModel.results[0].id).activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(picker, "opened", false)
        }

        function test_closingMidSearchChangesNothing() {
            const before = root.model.city.id
            type("paris")
            tryVerify(() => row("paris") !== null && picker.pickerModel.searching, 3000)
            keyClick(Qt.Key_Escape)
            tryCompare(picker, "opened", false)
            wait(800)
            compare(root.model.city.id, before)
            root.model.showCityPicker = true
            tryCompare(picker, "opened", true)
            compare(named("cityQueryField").text, "")
            verify(!named("cityStatusRow").visible)
            compare(picker.pickerModel.revision, 0)
        }
    }
}
