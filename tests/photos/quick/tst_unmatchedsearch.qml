import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo
import PhotoFixtures

// "未匹配的照片": a name typed into a photo's search finds the landmark, and the
// photo is placed there by hand. The search runs off the GUI thread.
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

    TestCase {
        name: "UnmatchedSearch"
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

        function test_typeAndAssign() {
            verify(Fixtures.latinWord.length >= 4, "a landmark name with Latin letters")
            const page = createTemporaryObject(workComponent, top)
            const bar = createTemporaryObject(importComponent, top)
            tryVerify(() => page.model.loader.hasWork, 10000)
            bar.model.importUrls([Fixtures.folder])
            tryVerify(() => !bar.model.importing, 20000)
            const show = named(page, "showUnmatched")
            tryVerify(() => show.visible)
            const unmatched = parseInt(show.text.match(/\d+/)[0])
            mouseClick(show)

            // The search field of the photo without a position.
            const overlay = top.Overlay.overlay
            let field = null
            tryVerify(() => (field = findAll(overlay, "landmarkSearch", [])
                             .find(f => f.Accessible.name.indexOf("no-position.jpg") >= 0)) !== undefined
                      && field.visible)
            // The sheet makes its rows as it opens; each is laid out at the next polish.
            verify(waitForItemPolished(field.parent.parent))
            mouseClick(field)
            verify(field.activeFocus)
            for (const c of Fixtures.latinWord)
                keyClick(c)
            compare(field.text, Fixtures.latinWord)

            // Every keystroke searched; the last one's results are shown.
            const row = field.parent
            let assign = null
            tryVerify(() => (assign = named(row, Fixtures.latinAssign)) !== null, 10000)
            compare(named(row, "landmarkSearchState").text, "")
            mouseClick(assign)
            tryCompare(show, "text", "未匹配的照片（" + (unmatched - 1) + "）")
        }
    }
}
