#include "shell/enginesetup.h"
#include "catalog/kelvoroute.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

KelvoSpot stop(const QString &name, double lat, double lon, const QString &subtitle = {})
{
    KelvoSpot s;
    s.id = name;
    s.name = name;
    s.subtitle = subtitle;
    // Long enough to wrap on a narrow page.
    s.description = name + QStringLiteral("的说明：作品中反复出现的地方，沿着河岸慢慢走过去，可以看到很多熟悉的场景。");
    s.lat = lat;
    s.lon = lon;
    return s;
}

struct Shown {
    QString text;
    QRectF rect; // in the window
};

// Visible texts of an item tree, in tree order.
void collectTexts(QQuickItem *item, QList<Shown> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        out.append({item->property("text").toString(),
                    item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))});
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

} // namespace

// The route page and the spot sheet, loaded for real, checked for what they show.
class DetailViewsTest : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    QStringList m_overlaps; // pairs of texts drawn on top of each other

    QStringList routeTexts(const KelvoRoute &route)
    {
        m_overlaps.clear();
        QQmlComponent component(&m_engine, QUrl(u"qrc:/qt/qml/Kelvo/explore/RouteDetail.qml"_qs));
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return {};
        }
        QQuickWindow window;
        window.resize(800, 1200);
        std::unique_ptr<QObject> page(
            component.createWithInitialProperties({{u"route"_qs, QVariant::fromValue(route)}}));
        auto *item = qobject_cast<QQuickItem *>(page.get());
        if (!item)
            return {};
        // Sized after creation, as a page in the window is.
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(800, 1200));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        QTest::qWait(50); // layouts settle in the polish pass
        QList<Shown> shown;
        collectTexts(item, shown);
        QStringList texts;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            texts.append(shown[i].text);
            // Wrapped texts must push what follows down, never lie on top of it.
            for (qsizetype j = 0; j < i; ++j)
                if (shown[i].rect.intersects(shown[j].rect))
                    m_overlaps.append(shown[j].text + u" / "_qs + shown[i].text);
        }
        return texts;
    }

private slots:
    void initTestCase() { setUpEngine(m_engine); }

    void routeWithEverything()
    {
        KelvoRoute route;
        route.area = u"宇治"_qs;
        route.title = u"上低音号之路"_qs;
        route.description = u"沿宇治川走一圈。"_qs;
        route.duration = u"约 2 小时"_qs;
        route.distance = u"约 3 公里"_qs;
        route.note = u"大吉山的山路较陡。"_qs;
        route.referenceUrl = QUrl(u"https://anitabi.cn/map?bangumiId=115908"_qs);
        route.source = route.referenceUrl;
        route.stops = {stop(u"京阪宇治站"_qs, 34.8943, 135.8077, u"起点"_qs), stop(u"宇治桥"_qs, 34.8934, 135.8058)};
        const QStringList texts = routeTexts(route);
        for (const QString &expected : {u"宇治"_qs, u"上低音号之路"_qs, u"约 2 小时"_qs, u"约 3 公里"_qs,
                                        u"1"_qs, u"京阪宇治站"_qs, u"起点"_qs, u"查看起点"_qs, u"2"_qs,
                                        u"宇治桥"_qs, u"从上一站步行到这里"_qs, u"大吉山的山路较陡。"_qs,
                                        u"Anitabi 取景参考"_qs})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" in "_qs + texts.join(u'|')));
        QVERIFY2(m_overlaps.isEmpty(), qPrintable(m_overlaps.join(u", "_qs)));
        // The same page is not offered twice.
        QCOMPARE(texts.count(u"Anitabi 取景参考"_qs), 1);
        QVERIFY(!texts.contains(u"路线资料"_qs));
        QVERIFY(texts.indexOf(u"查看起点"_qs) < texts.indexOf(u"从上一站步行到这里"_qs));
    }

    void bareRoute()
    {
        KelvoRoute route;
        route.title = u"散步"_qs;
        route.source = QUrl(u"https://example.org/walk"_qs);
        route.stops = {stop(u"甲"_qs, 35, 135)};
        const QStringList texts = routeTexts(route);
        QVERIFY(texts.contains(u"路线资料"_qs));
        QVERIFY(!texts.contains(u"Anitabi 取景参考"_qs));
        QVERIFY(!texts.contains(u"从上一站步行到这里"_qs));
        // Only heading, the stop and the link: no facts row, no note box.
        QCOMPARE(texts, (QStringList{u"散步"_qs, u"1"_qs, u"甲"_qs, u"甲的说明：作品中反复出现的地方，沿着河岸慢慢走过去，可以看到很多熟悉的场景。"_qs, u"查看起点"_qs,
                                     u"路线资料"_qs}));
    }
};

QTEST_MAIN(DetailViewsTest)
#include "tst_placelinks.moc"
