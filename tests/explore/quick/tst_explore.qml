import QtQuick
import QtQuick.Controls
import QtTest
import Kelvo

Item {
    id: top
    width: 1160
    height: 790

    KelvoRootModel { id: root }
    property kelvoCity ueno
    property kelvoCity sanFrancisco
    property kelvoCity nowhere
    property kelvoCity flaky
    property kelvoCity longName

    Component {
        id: exploreComponent
        ExploreView { anchors.fill: parent }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "Explore"
        when: windowShown

        function initTestCase() {
            const set = (c, id, name, lat, lon) => { c.id = id; c.name = name; c.lat = lat; c.lon = lon }
            set(ueno, "geo-1850147", "上野", 35.7148, 139.7734)
            set(sanFrancisco, "geo-5391959", "旧金山", 37.786971, -122.399677)
            set(nowhere, "geo-1", "无名之地", 10.5, 10.5)
            set(flaky, "geo-2", "路易港", -20.5, 57.5)
            set(longName, "geo-3", "", 10.5, 10.5)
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
        function findNamed(item, name) {
            const found = findAll(item, name, [])
            return found.length > 0 ? found[0] : null
        }
        function texts(item, found) {
            if (!item || !item.visible)
                return found
            if (item instanceof Text && item.text.length > 0)
                found.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                texts(item.children[i], found)
            return found
        }
        function cardNames(page) {
            return findAll(page, "spotButton", []).filter(b => b.visible).map(b => b.text)
        }
        function shows(page, text) {
            return texts(page, []).indexOf(text) >= 0
        }
        function scrollTo(page, item) {
            const flick = page.contentItem
            flick.contentY = Math.max(0, Math.min(item.mapToItem(flick.contentItem, 0, 0).y,
                                                  flick.contentHeight - flick.height))
        }

        function test_kyotoShowsCuratedSpotsWithoutSearching() {
            compare(root.city.id, "kyoto")
            const page = createTemporaryObject(exploreComponent, top, { city: root.city })
            const loading = createTemporaryObject(spyComponent, top, { target: page.model, signalName: "loadingChanged" })
            compare(findNamed(page, "placesTitle").text, "推荐景点")
            const names = cardNames(page)
            verify(names.length >= 4)
            compare(findNamed(page, "placesCount").text, names.length + " 个地点")
            compare(findNamed(page, "heroButton").text, "查看推荐景点")
            verify(!shows(page, "正在查找附近地点…"))
            verify(!shows(page, "该区域暂无收录的附近地点。"))
            wait(200)
            compare(loading.count, 0)
        }

        function test_everyCardOpensItsSheetAndEscapeClosesIt() {
            const page = createTemporaryObject(exploreComponent, top, { city: root.city })
            const sheet = page.spotSheet
            const buttons = findAll(page, "spotButton", []).filter(b => b.visible)
            verify(buttons.length > 0)
            for (let i = 0; i < buttons.length; ++i) {
                scrollTo(page, buttons[i])
                mouseClick(buttons[i])
                tryCompare(sheet, "opened", true)
                compare(sheet.title, buttons[i].text)
                const shown = texts(sheet.contentItem, [])
                verify(shown.indexOf("在 Apple 地图中查看") >= 0, buttons[i].text)
                keyClick(Qt.Key_Escape)
                tryCompare(sheet, "opened", false)
                compare(page.spotShown, false)
            }
        }

        function test_articlesLeadPictures() {
            const page = createTemporaryObject(exploreComponent, top, { city: root.city })
            const card = name => findAll(page, "spotButton", []).filter(b => b.text === name)[0]
            const photo = button => findAll(button, "", []).filter(i => i.showingImage !== undefined)[0]
            tryVerify(() => photo(card("金阁寺")).showingImage, 5000)
            // No picture for the article: the placeholder, and no message.
            wait(300)
            verify(!photo(card("岚山")).showingImage)
            const sheet = page.spotSheet
            mouseClick(card("金阁寺"))
            tryCompare(sheet, "opened", true)
            const credit = findNamed(sheet.contentItem, "pictureCredit")
            compare(credit.text, "图片 · 维基百科「Kinkaku-ji」")
            // The credit links the picture's own page (author, licence); the article stays a link.
            verify(credit.url.toString().endsWith("/en/wiki/File:Kinkaku-ji_2024.jpg"), credit.url)
            const article = findNamed(sheet.contentItem, "pictureArticle")
            verify(article.visible)
            verify(article.url.toString().endsWith("/en/wiki/Kinkaku-ji"), article.url)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "opened", false)
            scrollTo(page, card("岚山"))
            mouseClick(card("岚山"))
            tryCompare(sheet, "opened", true)
            verify(!findNamed(sheet.contentItem, "pictureCredit").visible)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "opened", false)
        }

        function test_heroButtonScrollsToThePlaces() {
            const page = createTemporaryObject(exploreComponent, top, { city: root.city })
            const flick = page.contentItem
            const places = findNamed(page, "sights")
            tryVerify(() => flick.contentHeight > flick.height)
            compare(flick.contentY, 0)
            mouseClick(findNamed(page, "heroButton"))
            const target = Math.min(places.mapToItem(flick.contentItem, 0, 0).y, flick.contentHeight - flick.height)
            verify(target > 0)
            tryVerify(() => Math.abs(flick.contentY - target) < 1)
        }

        function test_longNameShrinksBeforeItIsCut() {
            const page = createTemporaryObject(exploreComponent, top, { city: longName })
            const name = findNamed(page, "heroName")
            // 55 px characters: 1/0.65 ≈ 1.54 lines fit at the smallest size, no more.
            const perLine = Math.floor(name.width / 55)
            const cases = [
                { chars: perLine - 2, truncated: false },
                { chars: Math.floor(perLine * 1.3), truncated: false },
                { chars: Math.ceil(perLine * 1.7), truncated: true },
            ]
            for (const c of cases) {
                longName.name = "长".repeat(c.chars)
                page.city = longName
                waitForRendering(name)
                compare(name.lineCount, 1)
                compare(name.truncated, c.truncated, c.chars + " characters")
                verify(name.contentWidth <= name.width + 1)
            }
        }

        function test_searchedCityShowsProgressThenPlaces() {
            const page = createTemporaryObject(exploreComponent, top, { city: ueno })
            compare(findNamed(page, "placesTitle").text, "附近地点")
            compare(findNamed(page, "heroButton").text, "看看附近")
            verify(shows(page, "正在查找附近地点…"))
            tryVerify(() => cardNames(page).length === 3)
            compare(cardNames(page), ["上野恩賜公園", "上野动物园", "东京国立博物馆"])
            compare(findNamed(page, "placesCount").text, "3 个地点")
            verify(!shows(page, "正在查找附近地点…"))
        }

        function test_wikipediaWhenTheMapFindsNothing() {
            const page = createTemporaryObject(exploreComponent, top, { city: sanFrancisco })
            tryVerify(() => cardNames(page).length === 2)
            compare(cardNames(page), ["Wikimedia Foundation", "Bordeaux"])
        }

        function test_nothingFound() {
            const page = createTemporaryObject(exploreComponent, top, { city: nowhere })
            tryVerify(() => shows(page, "该区域暂无收录的附近地点。"))
            verify(!findNamed(page, "placesCount").visible)
            compare(cardNames(page).length, 0)
        }

        function test_failureThenRetry() {
            const page = createTemporaryObject(exploreComponent, top, { city: flaky })
            tryVerify(() => shows(page, "暂时无法加载附近地点。"))
            const retry = findNamed(page, "retryButton")
            compare(retry.text, "重试")
            mouseClick(retry)
            verify(!shows(page, "暂时无法加载附近地点。"))
            verify(shows(page, "正在查找附近地点…"))
            tryVerify(() => cardNames(page).length === 1)
            compare(cardNames(page), ["Article"])
        }

        function test_switchingCityMidSearchNeverShowsTheOldPlaces() {
            const page = createTemporaryObject(exploreComponent, top, { city: ueno })
            const seen = []
            const spy = () => { seen.push(...cardNames(page)) }
            page.model.placesChanged.connect(spy)
            wait(100)
            page.city = sanFrancisco
            tryVerify(() => cardNames(page).length === 2)
            wait(800) // Ueno's answer would have come by now
            compare(cardNames(page), ["Wikimedia Foundation", "Bordeaux"])
            verify(seen.indexOf("上野动物园") < 0)
            page.model.placesChanged.disconnect(spy)
        }
    }
}
