import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo
import ComparisonFixtures

// The comparison sheets at the smallest window, without a network.
Item {
    id: top
    width: 850
    height: 620

    Component {
        id: sheetComponent
        ComparisonSheet { workId: 115908 }
    }

    TestCase {
        name: "ComparisonSheet"
        when: windowShown

        function findAll(item, test, found) {
            if (!item)
                return found
            if (test(item))
                found.push(item)
            const children = item.children !== undefined ? item.children : []
            for (let i = 0; i < children.length; ++i)
                findAll(children[i], test, found)
            return found
        }
        function named(item, name) {
            const found = findAll(item, i => i.objectName === name, [])
            return found.length > 0 ? found[0] : null
        }
        function openSheet(pointId) {
            const sheet = createTemporaryObject(sheetComponent, top, { pointId: pointId })
            sheet.open()
            tryVerify(() => sheet.opened)
            return sheet
        }
        // Inside the sheet's scrolling area as it stands, not below the fold.
        function inView(sheet, item) {
            const at = item.mapToItem(sheet.scrollView, 0, 0)
            return item.visible && item.height > 0 && at.y >= 0 && at.y + item.height <= sheet.scrollView.height
        }

        function test_oneLandmarkOffline() {
            const sheet = openSheet(Fixtures.unseenPoint)
            const problem = named(sheet.contentItem, "comparisonProblemText")
            tryCompare(problem, "text", "无法生成对比图：剧照需联网载入一次。")
            verify(inView(sheet, problem))
            verify(named(sheet.contentItem, "comparisonRetry").visible)
            verify(!named(sheet.contentItem, "saveComparison").enabled)

            verify(!named(sheet.contentItem, "comparisonPreview").visible)
            // Lower than its content, the sheet still starts with the reason.
            sheet.height = 240
            tryVerify(() => sheet.scrollView.contentItem.contentHeight > sheet.scrollView.height)
            verify(inView(sheet, problem))
        }

        function test_sheetScrollsWithTheWheel() {
            const sheet = openSheet(Fixtures.seenPoint)
            tryVerify(() => sheet.model.hasPreview)
            sheet.height = 380
            const flick = sheet.scrollView.contentItem
            tryVerify(() => flick.contentHeight > flick.height)
            // Over the preview as anywhere.
            mouseWheel(named(sheet.contentItem, "comparisonPreview"), 100, 100, 0, -120)
            tryVerify(() => flick.contentY > 0)
        }

        function test_everyLandmarkCountedBeforeTheFolder() {
            const sheet = openSheet("")
            const problem = named(sheet.contentItem, "comparisonProblemText")
            tryCompare(problem, "text", "3 个中有 1 个可生成：剧照需联网载入一次")
            verify(inView(sheet, problem))
            verify(named(sheet.contentItem, "saveComparison").enabled)
        }

        // Qt's own dialog (no desktop portal here) offers a new name, and a file
        // picked by the user is replaced only once the user says so.
        function test_saveDialogOffersANewNameAndAsksFirst() {
            const sheet = openSheet(Fixtures.seenPoint)
            const save = named(sheet.contentItem, "saveComparison")
            tryVerify(() => save.enabled)
            const overlay = top.Overlay.overlay
            let field = null
            const dialogShown = () => (field = named(overlay, "fileNameTextField")) !== null && field.visible
            const acceptButton = () => findAll(overlay, i => i.text === "保存" && i.visible && i.clicked !== undefined, [])[0]

            mouseClick(save)
            tryVerify(dialogShown)
            // The name of the comparison is taken: the next one is offered.
            compare(field.text, Fixtures.seenStem + " 2.jpg")

            const existing = Fixtures.seenStem + ".jpg"
            // As typed: the text changes under its binding.
            const pick = () => { field.remove(0, field.length); field.insert(0, existing); field.editingFinished() }
            pick()
            mouseClick(acceptButton())
            let question = null
            tryVerify(() => (question = named(overlay, "replaceQuestion")) !== null && question.visible)
            compare(question.text, "「" + existing + "」已存在。要替换它吗？")
            mouseClick(named(overlay, "cancelReplace"))
            tryVerify(dialogShown)
            compare(field.text, Fixtures.seenStem + " 2.jpg")
            const folder = String(sheet.model.saveFolder)
            compare(Fixtures.fileSize(folder + "/" + existing), 1)

            pick()
            mouseClick(acceptButton())
            tryVerify(() => question.visible)
            mouseClick(named(overlay, "confirmReplace"))
            const status = named(sheet.contentItem, "comparisonStatus")
            tryCompare(status, "text", "已保存到 " + existing + "。")
            verify(Fixtures.fileSize(folder + "/" + existing) > 1)
        }
    }
}
