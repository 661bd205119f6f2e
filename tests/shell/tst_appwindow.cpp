/*
 * Builds the app's window from its QML in this process and checks what it shows: the contrast of
 * every shown text, the pixel size of its font, and that Ctrl+Q comes out as the engine's quit
 * signal. The two text tests run on a table of named scenes; each row makes a fresh AppWindow,
 * hands it to the scene's function, and gets back the item to walk, or null when a step on the way
 * failed, which fails the row. Palette and application font belong to the whole process, so a test
 * sets them before it builds its window.
 */
#include "shell/enginesetup.h"
#include "contrastwalk.h"
#include "darkpalette.h"
#include "loopbackservices.h"
#include "quickitems.h"
#include "testcity.h"
#include "tilebodies.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <map>
#include <memory>

// The module's plugin is linked in statically, so it has to be named here; otherwise nothing
// refers to it and the QML import can fail at run time.
Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

// The app's window as it starts, over loopback services whose Anitabi knows no
// work (every work shows its packaged landmarks) and whose tiles draw a grid.
class AppWindow {
public:
    // The tile answers are registered before the window is created, because its maps may ask for
    // tiles as soon as they exist. A QML error leaves window and model null and prints the reason.
    AppWindow()
    {
        m_services.web.onPrefix(u"/tiles/"_qs, TileBodies::server());
        setUpEngine(m_engine);
        QQmlComponent component(&m_engine, appWindowUrl());
        m_object.reset(component.create());
        window = qobject_cast<QQuickWindow *>(m_object.get());
        if (!window)
            qWarning() << component.errorString();
        else
            model = window->findChild<QObject *>(u"rootView"_qs)->property("model").value<QObject *>();
    }

    QQmlEngine &engine() { return m_engine; }
    QQuickItem *find(const QString &name) const { return findNamedItem(window->contentItem(), name); }
    // A sheet or another object that is not an item.
    QObject *object(const QString &name) const { return window->findChild<QObject *>(name); }
    // Compares class names at run time, subclasses included, so Qt's private dialog types can be
    // found without their headers. The first match wins.
    QObject *objectOfClass(const char *className) const
    {
        for (QObject *found : window->findChildren<QObject *>())
            if (found->inherits(className))
                return found;
        return nullptr;
    }
    // A folder of two photos, for the file dialog to list.
    QString folderWithPhotos()
    {
        // Opening for writing is enough to create each file. They stay empty, as the dialog only
        // has to list their names.
        for (const char *name : {"uji-1.jpg", "uji-2.jpg"}) {
            QFile photo(m_folder.filePath(QString::fromLatin1(name)));
            photo.open(QIODevice::WriteOnly);
        }
        return m_folder.path();
    }
    // The first item of that name once it is there, else null.
    QQuickItem *waitFor(const QString &name) const
    {
        QQuickItem *found = nullptr;
        // Looks before it waits, so an item that is already there costs no time. It gives up after
        // 100 waits of 50 ms, about five seconds.
        for (int wait = 0; wait < 100 && !(found = find(name)); ++wait)
            waitMs(50);
        return found;
    }
    // Invokes the button's clicked signal by name instead of sending a mouse event, so position
    // and overlap play no part. False when the button does not appear in time or has no such
    // signal.
    bool press(const QString &name) const
    {
        QQuickItem *button = waitFor(name);
        return button && QMetaObject::invokeMethod(button, "clicked");
    }
    void showCity(const QString &id, int section)
    {
        // The section is set before the city. chooseCity is looked up at run time by name and
        // argument type, so renaming either breaks this call without a compile error.
        model->setProperty("selection", section);
        QMetaObject::invokeMethod(model, "chooseCity", Q_ARG(KelvoCity, catalogCity(id)));
    }
    // The popup item of the sheet or dialog shown above the page.
    static QQuickItem *popupItem(QObject *popup)
    {
        // The parent of a popup's content item also holds its background, header and footer, so
        // their texts are walked too. Null goes through as null, which lets a scene pass on a
        // failed lookup unchecked.
        auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
        return content ? content->parentItem() : nullptr;
    }

    // Both point into what the engine created and own nothing. The find and object helpers use
    // window without a check, so a test verifies it first.
    QQuickWindow *window = nullptr;
    QObject *model = nullptr;

private:
    // The order matters at the end: members are destroyed from the last to the first, so the
    // window goes before its engine, and the engine before the services it talks to.
    QTemporaryDir m_folder;
    LoopbackServices m_services;
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_object;
};

// Appends every match, hidden ones too, parent before children and siblings in the order of
// childItems(). The caller filters.
void collectNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectNamed(child, name, found);
}

// What a scene shows: the items to walk (the whole window when null).
using Scene = std::function<QQuickItem *(AppWindow &app)>;

// Opens one work in Uji and waits for a landmark button as the sign that its page is filled.
// section is the object name of a button to press next; empty stays on the page as it opens.
QQuickItem *workPage(AppWindow &app, const QString &section)
{
    app.showCity(u"uji"_qs, 1);
    if (!app.press(u"workRow-115908"_qs) || !app.waitFor(u"openLandmark"_qs))
        return nullptr;
    if (!section.isEmpty() && !app.press(section))
        return nullptr;
    return app.window->contentItem();
}

// The functions keep no state of their own, so one table built on first use serves every row. An
// entry added here is picked up by both the contrast and the size test. The map is sorted, so rows
// run in order of name.
const std::map<QString, Scene> &scenes()
{
    static const std::map<QString, Scene> all{
        {u"explore"_qs, [](AppWindow &app) { return app.waitFor(u"heroCard"_qs) ? app.window->contentItem() : nullptr; }},
        {u"spot sheet"_qs,
         [](AppWindow &app) -> QQuickItem * {
             return app.press(u"spotButton"_qs) ? AppWindow::popupItem(app.object(u"spotDetail"_qs)) : nullptr;
         }},
        {u"pilgrimage"_qs, [](AppWindow &app) { return workPage(app, {}); }},
        {u"plan"_qs,
         [](AppWindow &app) -> QQuickItem * {
             QQuickItem *page = workPage(app, {});
             // The first three listed landmarks in the plan.
             QList<QQuickItem *> adds;
             collectNamed(app.window->contentItem(), u"addLandmark"_qs, adds);
             // Only buttons that are showing count towards the three. mid() gives fewer when the
             // list is shorter.
             adds.removeIf([](QQuickItem *add) { return !add->isVisible(); });
             for (QQuickItem *add : adds.mid(0, 3))
                 QMetaObject::invokeMethod(add, "clicked");
             return page && app.press(u"sectionPlan"_qs) ? page : nullptr;
         }},
        // A destination without works: the status line and "浏览所有区域".
        {u"no works"_qs,
         [](AppWindow &app) -> QQuickItem * {
             app.model->setProperty("selection", 1);
             QMetaObject::invokeMethod(app.model, "chooseCity",
                                       Q_ARG(KelvoCity, testCity(u"geo-3413829"_qs, 64.146, -21.94, u"雷克雅未克"_qs)));
             QQuickItem *browseAll = app.waitFor(u"browseAllRegions"_qs);
             // The button can be in the item tree before it is shown, so finding it is not enough;
             // this second wait is for its visibility.
             for (int wait = 0; wait < 100 && browseAll && !browseAll->isVisible(); ++wait)
                 waitMs(50);
             return browseAll && browseAll->isVisible() ? app.window->contentItem() : nullptr;
         }},
        {u"curated walk"_qs, [](AppWindow &app) { return workPage(app, u"sectionWalk"_qs); }},
        {u"landmark sheet"_qs,
         [](AppWindow &app) -> QQuickItem * {
             if (!workPage(app, {}) || !app.press(u"openLandmark"_qs))
                 return nullptr;
             return AppWindow::popupItem(app.find(u"workView"_qs)->property("landmarkSheet").value<QObject *>());
         }},
        // Qt's own dialog where the desktop offers none, its first row highlighted.
        {u"file dialog"_qs,
         [](AppWindow &app) -> QQuickItem * {
             app.model->setProperty("selection", 1);
             if (!app.waitFor(u"importPhotos"_qs))
                 return nullptr;
             // Two objects are involved: QQuickFileDialog is what the QML declares, and
             // QQuickFileDialogImpl is the popup Qt draws when there is no native dialog. The
             // second is looked up only after opening. With a native dialog it is not there, and
             // the scene gives null.
             QObject *dialog = app.objectOfClass("QQuickFileDialog");
             if (!dialog)
                 return nullptr;
             dialog->setProperty("currentFolder", QUrl::fromLocalFile(app.folderWithPhotos()));
             QMetaObject::invokeMethod(dialog, "open");
             waitMs(300);
             return AppWindow::popupItem(app.objectOfClass("QQuickFileDialogImpl"));
         }},
        {u"packing"_qs,
         [](AppWindow &app) {
             app.model->setProperty("selection", 2);
             return app.waitFor(u"clothingCard"_qs) ? app.window->contentItem() : nullptr;
         }},
        {u"city picker"_qs,
         [](AppWindow &app) {
             app.model->setProperty("showCityPicker", true);
             return AppWindow::popupItem(app.object(u"cityPicker"_qs));
         }},
        {u"about"_qs,
         [](AppWindow &app) -> QQuickItem * {
             app.model->setProperty("showAbout", true);
             // A sheet is not an item, so waitFor() cannot find it; this loop does the same wait
             // over objects.
             for (int wait = 0; wait < 100 && !app.object(u"aboutSheet"_qs); ++wait)
                 waitMs(50);
             return AppWindow::popupItem(app.object(u"aboutSheet"_qs));
         }},
    };
    return all;
}

} // namespace

// The app's window as a person meets it: texts that read in the light and the
// dark appearance, the app's own text sizes under any desktop font, the Quit key.
class AppWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(); }
    // Runs after each row, also a failed one, so a dark palette does not reach the next row.
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    // White on black is (1 + 0.05) / (0 + 0.05) = 21, the largest ratio there is, and equal
    // colours give 1, the smallest. Grey 777 on white, at 4.48, falls just short of the 4.5 that
    // normal text needs.
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("same") << QColor(0xf2, 0xdd, 0xe1) << QColor(0xf2, 0xdd, 0xe1) << 1.0;
        QTest::newRow("white on F2DDE1") << QColor(Qt::white) << QColor(0xf2, 0xdd, 0xe1) << 1.30;
    }
    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The leading :: is needed, since inside the class the plain name means this test slot.
        QVERIFY2(qAbs(::contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(::contrastRatio(a, b))));
    }

    void textsStandOut_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true})
            for (const auto &[name, scene] : scenes())
                QTest::newRow(qPrintable((dark ? u"dark "_qs : u"light "_qs) + name)) << name << dark;
    }
    void textsStandOut()
    {
        QFETCH(QString, scene);
        QFETCH(bool, dark);
        QGuiApplication::setPalette(dark ? darkPalette() : QPalette());
        AppWindow app;
        QVERIFY(app.window);
        QQuickItem *scope = scenes().at(scene)(app);
        QVERIFY(scope);
        waitMs(1200); // pictures, tiles and the sheet's opening settle
        // This is the last use of the window, because measuring leaves its texts transparent.
        const QList<ShownText> texts = measureShownTexts(app.window, scope);
        // An empty or half loaded scene would have nothing to fail, so a few texts must have been
        // found.
        QVERIFY(texts.size() >= 3);
        QStringList failing;
        for (const ShownText &text : texts)
            if (!text.passes())
                failing.append(text.describe());
        QVERIFY2(failing.isEmpty(), qPrintable(failing.join(u'\n')));
    }

    // A desktop theme sets the application font, or one per kind of control:
    // every text keeps one of the app's sizes.
    void textSizes_data()
    {
        QTest::addColumn<QString>("scene");
        for (const auto &[name, scene] : scenes())
            if (name != u"file dialog"_qs) // Qt's own, with sizes of its own
                QTest::newRow(qPrintable(name)) << name;
    }
    // The desktop font is given in points, and for such a font pixelSize() is -1. A text that
    // takes its size from the desktop is therefore not in the list of sizes and is reported, for
    // example as "20 pt".
    void textSizes()
    {
        QFETCH(QString, scene);
        const QFont appFont = QGuiApplication::font();
        QFont desktopFont = appFont;
        desktopFont.setPointSize(20);
        QGuiApplication::setFont(desktopFont);
        AppWindow app;
        QVERIFY(app.window);
        QQuickItem *scope = scenes().at(scene)(app);
        QVERIFY(scope);
        // The allowed sizes are read from the app's own Theme, evaluated in the root view's
        // context where that name is known, so this test keeps no copy of them.
        QQmlExpression sizesOf(qmlContext(app.find(u"rootView"_qs)), nullptr, u"Theme.fontSize"_qs);
        const auto *themeSizes = sizesOf.evaluate().value<QObject *>();
        QVERIFY(themeSizes);
        QList<int> sizes;
        // Starting at propertyOffset() leaves out the inherited properties, such as objectName,
        // which are not sizes.
        for (int i = themeSizes->metaObject()->propertyOffset(); i < themeSizes->metaObject()->propertyCount(); ++i)
            sizes.append(themeSizes->metaObject()->property(i).read(themeSizes).toInt());
        QStringList off;
        for (QQuickItem *item : shownTextItems(app.window, scope)) {
            const QFont font = item->property("font").value<QFont>();
            if (!sizes.contains(font.pixelSize()))
                off.append(QStringLiteral("\"%1\" (%2): %3")
                               .arg(item->property("text").toString().left(40), QString::fromLatin1(item->metaObject()->className()),
                                    font.pixelSize() > 0 ? QString::number(font.pixelSize()) + u" px"_qs
                                                         : QString::number(font.pointSizeF()) + u" pt"_qs));
        }
        QGuiApplication::setFont(appFont);
        QVERIFY2(off.isEmpty(), qPrintable(off.join(u'\n')));
    }

    // Ctrl+Q ends the application from any section.
    void quitKeyQuits()
    {
        AppWindow app;
        QVERIFY(app.window);
        app.window->requestActivate();
        // Key shortcuts are matched for the active window, so the key is sent only after
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(app.window));
        QSignalSpy quit(&app.engine(), &QQmlEngine::quit);
        app.model->setProperty("selection", 2);
        QTest::keySequence(app.window, QKeySequence(u"Ctrl+Q"_qs));
        QCOMPARE(quit.size(), 1);
    }
};

QTEST_MAIN(AppWindowTest)
#include "tst_appwindow.moc"
