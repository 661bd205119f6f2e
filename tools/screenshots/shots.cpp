// Renders the main window for each section and sheet to PNG, so every page can
// be looked at without a display: kelvo-shots <output folder>
#include "shell/enginesetup.h"
#include "quickitems.h"
#include "seededcache.h"
#include "testcity.h"
#include "services/serviceset.h"
#include "catalog/kelvocatalog.h"
#include "cities/citydirectory.h"
#include "platform/keyvaluestore.h"
#include "plans/pilgrimageitineraries.h"
#include "plans/walkingroutes.h"
#include "anime/anitabilandmarkpack.h"
#include "photos/comparisonimage.h"
#include "photos/comparisonmodel.h"
#include "photos/photolibrary.h"
#include "pilgrimage/pilgrimageitinerarymodel.h"
#include "pilgrimage/planoutputs.h"
#include "fakeweb.h"
#include "darkpalette.h"
#include "forecastbodies.h"
#include "routebodies.h"
#include "stillbodies.h"
#include "tilebodies.h"
#include "ujiplan.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

namespace {

struct Scene {
    QString file;
    std::function<void(QObject *model)> prepare;
    QSize size = {1160, 790};
};

constexpr QSize smallest(850, 620);

// The first city the directory finds for `name`, as a destination.
KelvoCity directoryCity(const QString &name)
{
    const QList<KelvoCity> found = CityDirectory::shared().matches(name, {});
    return found.isEmpty() ? KelvoCity() : found.first();
}

KelvoCity searchedCity()
{
    KelvoCity oslo;
    oslo.id = QStringLiteral("geo-3143244");
    oslo.name = QStringLiteral("奥斯陆");
    oslo.native = QStringLiteral("Oslo");
    oslo.country = QStringLiteral("挪威");
    oslo.countryCode = QStringLiteral("NO");
    oslo.lat = 59.91273;
    oslo.lon = 10.74609;
    return oslo;
}

// A picture for the n-th title: a gradient of a hue of its own with a horizon.
QByteArray picturePng(int n)
{
    QImage image(640, 427, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 427);
    sky.setColorAt(0, QColor::fromHsv((n * 37) % 360, 90, 235));
    sky.setColorAt(1, QColor::fromHsv((n * 37 + 40) % 360, 160, 120));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((n * 37 + 180) % 360, 110, 70));
    painter.drawEllipse(QPoint(160 + (n * 53) % 320, 427), 260, 150);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Wikipedia's lead pictures as the fake serves them: every title asked has one.
void servePictures(FakeWeb &web)
{
    constexpr int pictures = 50;
    for (int n = 0; n < pictures; ++n) {
        FakeWeb::Reply reply = FakeWeb::Reply::json(picturePng(n));
        reply.headers = {{"Content-Type", "image/png"}};
        web.on(QStringLiteral("/pictures/%1.png").arg(n), reply);
    }
    const QUrl base = web.base();
    web.on(QStringLiteral("/en/w/api.php"), [base](const FakeWeb::Request &r) {
        QJsonArray pages;
        const QStringList titles =
            r.query.queryItemValue(QStringLiteral("titles"), QUrl::FullyDecoded).split(u'|');
        for (qsizetype n = 0; n < titles.size(); ++n) {
            QUrl source = base;
            source.setPath(QStringLiteral("/pictures/%1.png").arg(n % pictures));
            pages.append(QJsonObject{{QStringLiteral("title"), titles[n]},
                                     {QStringLiteral("thumbnail"),
                                      QJsonObject{{QStringLiteral("source"), source.toString()}}},
                                     {QStringLiteral("pageimage"), QStringLiteral("Picture_%1.png").arg(n)}});
        }
        return FakeWeb::Reply::json(QJsonDocument(QJsonObject{
            {QStringLiteral("query"), QJsonObject{{QStringLiteral("pages"), pages}}}}).toJson());
    });
}

// A picture as if seen online before, in the disk cache below `folder` (the
// views' pictures or the comparison stills), so that it shows without a network.
void seedPicture(const QString &folder, const QUrl &url, int n)
{
    seedCache(folder, url, picturePng(n));
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void findAll(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &found)
{
    if (item->objectName() == objectName)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        findAll(child, objectName, found);
}

// Presses `count` buttons of that name, after the first `skip`, as clicks would.
void pressEach(QQuickWindow *window, const char *objectName, int count, int skip = 0)
{
    QList<QQuickItem *> buttons;
    findAll(window->contentItem(), QString::fromLatin1(objectName), buttons);
    for (QQuickItem *button : buttons.mid(skip, count))
        QMetaObject::invokeMethod(button, "clicked");
}

// Presses the first button of that name, as a click would.
void pressFirst(QQuickWindow *window, const char *objectName)
{
    if (QQuickItem *button = findNamedItem(window->contentItem(), QString::fromLatin1(objectName)))
        QMetaObject::invokeMethod(button, "clicked");
}

bool save(QQuickWindow *window, const QDir &out, const QString &name)
{
    const QString file = out.filePath(name + QStringLiteral(".png"));
    if (!window->grabWindow().save(file))
        return false;
    printf("%s\n", qPrintable(file));
    return true;
}

// A plan of eight landmarks of the fake's work in a scattered order (the
// fake's landmark n lies at 35.1 + 0.0025 n, zigzagging east and west).
void planScatteredStops(qint64 workId)
{
    PilgrimageItineraries &plans = AppServices::current().itineraries;
    for (const PilgrimageStop &stop : plans.stops(workId))
        plans.remove(stop.id, workId);
    for (int n : {1, 7, 3, 10, 5, 12, 2, 8})
        plans.add({QStringLiteral("p%1").arg(n), QStringLiteral("地点%1").arg(n), 35.1 + 0.0025 * n,
                   135.7664 + 0.003 * (n % 2)},
                  workId);
}

// A plan of the fake's first ten landmarks, in their order.
void planTenStops(qint64 workId)
{
    PilgrimageItineraries &plans = AppServices::current().itineraries;
    for (const PilgrimageStop &stop : plans.stops(workId))
        plans.remove(stop.id, workId);
    for (int n = 1; n <= 10; ++n)
        plans.add({QStringLiteral("p%1").arg(n), QStringLiteral("地点%1").arg(n), 35.1 + 0.0025 * n,
                   135.7664 + 0.003 * (n % 2)},
                  workId);
}

// Uji's Sound! Euphonium opened from the pilgrimage section.
void openUjiWork(QQuickWindow *window, QObject *m)
{
    m->setProperty("selection", 1);
    settle(300);
    QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("uji"))));
    settle(300);
    pressFirst(window, "workRow-115908");
    settle(1200);
}

// Uji's Sound! Euphonium with a plan of ten stops, shown.
void showTenStopPlanInUji(QQuickWindow *window, QObject *m)
{
    openUjiWork(window, m);
    planTenStops(115908);
    pressFirst(window, "sectionPlan");
    settle(500);
}

// Uji's Sound! Euphonium with its scattered plan, shown.
void showScatteredPlanInUji(QQuickWindow *window, QObject *m)
{
    openUjiWork(window, m);
    planScatteredStops(115908);
    pressFirst(window, "sectionPlan");
    settle(500);
}

// The plan's page scrolled to its end, where its map is.
void scrollPlanToMap(QQuickWindow *window)
{
    if (QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("planPage")))
        page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toDouble() - page->height()));
}

// The plan's switch for the other works along the way, turned on.
void showAlongTheWay(QQuickWindow *window)
{
    if (QQuickItem *along = findNamedItem(window->contentItem(), QStringLiteral("showAlongTheWay"))) {
        along->setProperty("checked", true);
        QMetaObject::invokeMethod(along, "toggled");
    }
}

// The scattered plan with the routing service out of reach (its table, and
// every leg when `everyLeg`), ordered: by straight lines.
void planOfflineInUji(QQuickWindow *window, QObject *m, FakeWeb &web, bool everyLeg)
{
    showScatteredPlanInUji(window, m);
    const QList<PilgrimageStop> stops = AppServices::current().itineraries.stops(115908);
    const FakeWeb::Reply cut = FakeWeb::Reply::cutOff(RouteBodies::osrmRoute(850, 610), FakeWeb::Reply::Cut::Reset, 10);
    QList<Geo::Coordinate> places;
    for (const PilgrimageStop &from : stops) {
        places.append({from.latitude, from.longitude});
        for (const PilgrimageStop &to : stops)
            if (everyLeg)
                web.on(WalkingRoutes::path({from, to}), cut);
    }
    web.on(WalkingRoutes::tablePath(places), cut);
    pressFirst(window, "sortByWalk");
    settle(1500);
}

// The still of a landmark of Sound! Euphonium, seen before (unless not
// `stillSeen`), and a photo of the walk (`photo`, written once) matched to it by hand.
void matchPhoto(const QString &cacheFolder, const QString &photo, const QString &pointId, bool stillSeen = true)
{
    const auto work = AnitabiLandmarkPack::shared().work(115908, AppServices::current().endpoints.anitabiImages.host());
    if (!work)
        return;
    for (const AnitabiPoint &point : work->points) {
        if (stillSeen && point.id == pointId && point.imageURL) {
            seedPicture(cacheFolder + QStringLiteral("/pictures"), *point.imageURL, 3);
            seedPicture(cacheFolder + QStringLiteral("/tiles"), ComparisonImage::largerStill(*point.imageURL), 3);
        }
    }
    if (!QFile::exists(photo)) {
        QImage::fromData(picturePng(11)).save(photo, "JPEG", 90);
    }
    PhotoLibrary &photos = AppServices::current().photos;
    photos.import({photo});
    while (photos.importing())
        settle(100);
    photos.visits().assign(photo, LandmarkKey{115908, pointId});
}

// A folder of the trip, imported: two photos without a place, and what an import
// leaves out (a note, a hidden file, a damaged photo, a link to the whole disk).
void importTrip(const QString &trip)
{
    if (!QDir(trip).exists()) {
        QDir().mkpath(trip);
        for (const char *name : {"IMG_0101.jpg", "IMG_0102.jpg"})
            QImage::fromData(picturePng(7)).save(trip + u'/' + QLatin1StringView(name), "JPEG", 90);
        for (const auto &[name, bytes] : {std::pair("行程.txt", "宇治桥 → 平等院"), std::pair(".DS_Store", ""),
                                          std::pair("IMG_0103.jpg", "cut short")}) {
            QFile file(trip + u'/' + QString::fromUtf8(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        QFile::link(QStringLiteral("/"), trip + QStringLiteral("/整个磁盘"));
    }
    PhotoLibrary &photos = AppServices::current().photos;
    photos.import({trip});
    while (photos.importing())
        settle(100);
}

// The pilgrimage page of Sound! Euphonium in Uji after that import.
void showImportedTrip(QQuickWindow *window, QObject *model, const QString &trip)
{
    model->setProperty("selection", 1);
    QMetaObject::invokeMethod(model, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("uji"))));
    settle(300);
    pressFirst(window, "workRow-115908");
    settle(1200);
    importTrip(trip);
    settle(300);
}

// The ID of the first landmark the work's page lists.
QString firstListedPoint(QQuickWindow *window)
{
    QQuickItem *button = findNamedItem(window->contentItem(), QStringLiteral("openLandmark"));
    for (QQuickItem *item = button; item; item = item->parentItem())
        if (item->objectName().startsWith(QStringLiteral("landmarkRow-")))
            return item->objectName().mid(12);
    return {};
}

// The packing page's model; null while the page has not been shown.
QObject *packingModel(QQuickWindow *window)
{
    QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("packingView"));
    return page ? page->property("model").value<QObject *>() : nullptr;
}

// The packing page of the first launch's city with the trip's dates set `from`
// days ahead for `days` days.
void showTrip(QQuickWindow *window, QObject *m, int from, int days)
{
    m->setProperty("selection", 2);
    settle(300);
    const QDate departure = QDate::currentDate().addDays(from);
    if (QObject *packing = packingModel(window))
        QMetaObject::invokeMethod(packing, "setTrip", Q_ARG(QString, departure.toString(Qt::ISODate)),
                                  Q_ARG(QString, departure.addDays(days - 1).toString(Qt::ISODate)));
}

// The packing page scrolled so that the item of that name stands near its top.
void scrollPackingTo(QQuickWindow *window, const QString &objectName)
{
    QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("packingView"));
    QQuickItem *item = page ? findNamedItem(page, objectName) : nullptr;
    auto *flick = page ? page->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!item || !flick)
        return;
    const qreal y = item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF()).y();
    flick->setProperty("contentY", std::max<qreal>(0, y - 120));
}

// The pages of a PDF as PNGs beside it (poppler's pdftoppm), named
// <stem>-<page>.png: what a phone or a printer shows of it.
bool renderPages(const QString &pdf, const QDir &out, const QString &stem, int last)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-l"),
                                             QString::number(last), QStringLiteral("-png"), pdf, out.filePath(stem)});
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        fprintf(stderr, "pdftoppm failed (scripts/bootstrap installs poppler-utils)\n");
        return false;
    }
    for (const QString &page : out.entryList({stem + QStringLiteral("-*.png")}))
        printf("%s\n", qPrintable(out.filePath(page)));
    return true;
}

// The Uji plan of ten stops as the user takes it along: its stills seen
// before (in the disk cache), a photo matched to its second stop, the whole
// walk estimated; the booklet in both sizes and the KMZ written into `out`
// through the plan's own outputs, the booklets' first pages rendered.
bool takeTheUjiPlanAlong(const QString &cacheFolder, const QString &photo, const QDir &out)
{
    const AppServices services = AppServices::current();
    const auto work = AnitabiLandmarkPack::shared().work(UjiPlan::workId, services.endpoints.anitabiImages.host());
    if (!work)
        return false;
    for (const PilgrimageStop &stop : services.itineraries.stops(UjiPlan::workId))
        services.itineraries.remove(stop.id, UjiPlan::workId);
    const QList<PilgrimageStop> stops = UjiPlan::stops(*work, 10);
    for (qsizetype i = 0; i < stops.size(); ++i) {
        services.itineraries.add(stops[i], UjiPlan::workId);
        for (const AnitabiPoint &point : work->points)
            if (point.id == stops[i].id && point.imageURL)
                seedCache(cacheFolder + QStringLiteral("/tiles"), ComparisonImage::largerStill(*point.imageURL),
                          StillBodies::jpeg(int(i)), "image/jpeg");
    }
    matchPhoto(cacheFolder, photo, stops[1].id);
    PilgrimageItineraryModel plan;
    plan.setWorkId(double(UjiPlan::workId));
    plan.setWorkTitle(work->title);
    plan.estimates()->estimateAll();
    for (int wait = 0; wait < 150 && plan.estimates()->estimatingAll(); ++wait)
        settle(100); // the walking line takes one request a second
    PlanOutputs outputs;
    outputs.setPlan(&plan);
    const auto written = [&](const QString &name) {
        for (int wait = 0; wait < 300 && outputs.working(); ++wait)
            settle(100);
        if (!outputs.exportFailure().isEmpty() || outputs.exportedText().isEmpty()) {
            fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(outputs.exportFailure()));
            return false;
        }
        printf("%s%s%s\n", qPrintable(out.filePath(name)), outputs.missingText().isEmpty() ? "" : " · ",
               qPrintable(outputs.missingText()));
        return true;
    };
    const QString phone = out.filePath(QStringLiteral("booklet-phone.pdf"));
    const QString print = out.filePath(QStringLiteral("booklet-a4.pdf"));
    outputs.exportBooklet(QUrl::fromLocalFile(phone), true);
    if (!written(QStringLiteral("booklet-phone.pdf")) || !renderPages(phone, out, QStringLiteral("booklet-phone"), 4))
        return false;
    outputs.exportBooklet(QUrl::fromLocalFile(print), false);
    if (!written(QStringLiteral("booklet-a4.pdf")) || !renderPages(print, out, QStringLiteral("booklet-a4"), 2))
        return false;
    outputs.exportMapFile(QUrl::fromLocalFile(out.filePath(QStringLiteral("plan-uji.kmz"))));
    return written(QStringLiteral("plan-uji.kmz"));
}

void reset(QQuickWindow *window, QObject *model)
{
    // A sheet left open by the scene before closes as a person closes it.
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent escape(type, Qt::Key_Escape, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &escape);
    }
    // Every scene starts from the first launch's city.
    QMetaObject::invokeMethod(model, "chooseCity", Q_ARG(KelvoCity, KelvoCatalog::shared().cities().first()));
    model->setProperty("showCityPicker", false);
    model->setProperty("showAbout", false);
    model->setProperty("selection", 0);
    if (QObject *packing = packingModel(window))
        QMetaObject::invokeMethod(packing, "clearTrip");
    if (QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("packingView")))
        if (auto *flick = page->property("contentItem").value<QQuickItem *>())
            flick->setProperty("contentY", 0);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir folder; // start like a first launch, and leave no trace
    SettingsStore settings(folder.filePath(QStringLiteral("kelvo.json")));
    FakeWeb web;
    servePictures(web);
    const QString cacheFolder = folder.filePath(QStringLiteral("cache"));
    const QString walkPhoto = folder.filePath(QStringLiteral("uji-walk.jpg"));
    const QString trip = folder.filePath(QStringLiteral("宇治之旅"));
    const QString secondPhoto = folder.filePath(QStringLiteral("uji-walk-2.jpg"));
    // Map tiles and walking routes from the fake too. Anitabi there knows no
    // work, so every work shows its real packaged landmarks.
    // Tiles fail as without a network while `offline` holds.
    bool offline = false;
    web.onPrefix(QStringLiteral("/tiles/"), [&offline, tiles = TileBodies::townServer()](const FakeWeb::Request &r) {
        return offline ? FakeWeb::Reply::cutOff(TileBodies::png(0, 0, 0), FakeWeb::Reply::Cut::Reset, 40) : tiles(r);
    });
    web.onPrefix(QStringLiteral("/routed-foot/"), [](const FakeWeb::Request &request) {
        if (request.path.startsWith(QStringLiteral("/routed-foot/table/")))
            return FakeWeb::Reply::json(RouteBodies::osrmTable(request.path));
        return FakeWeb::Reply::json(RouteBodies::osrmRoute(RouteBodies::gridWalk(request.path)));
    });
    const Endpoints fake = Endpoints::allAt(web.base());
    Endpoints endpoints = Endpoints::defaults();
    endpoints.wikipediaSites = web.base().toString() + QStringLiteral("/{lang}");
    endpoints.tileServer = fake.tileServer;
    endpoints.osrmApi = fake.osrmApi;
    endpoints.anitabiApi = fake.anitabiApi;
    // Sixteen days of forecast from today; the archive out of reach, as offline.
    endpoints.forecastApi = fake.forecastApi;
    endpoints.archiveApi = fake.archiveApi;
    web.on(QStringLiteral("/v1/forecast"), FakeWeb::Reply::json(ForecastBodies::days(QDate::currentDate())));
    web.on(QStringLiteral("/v1/archive"), FakeWeb::Reply::cutOff(QByteArray(64, ' '), FakeWeb::Reply::Cut::Reset, 8));
    ServiceSet services(settings, endpoints, Clock::system(), KelvoCatalog::shared(),
                        &CityDirectory::shared, folder.filePath(QStringLiteral("cache")));
    AppServices::install(services.services());
    setUpApplication();
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots"));
    QDir().mkpath(out.path());

    QQmlApplicationEngine engine;
    setUpEngine(engine);
    engine.load(appWindowUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject *root = window->findChild<QObject *>(QStringLiteral("rootView"));
    QObject *model = root ? root->property("model").value<QObject *>() : nullptr;
    if (!model)
        return 1;

    const QList<Scene> scenes{
        {QStringLiteral("explore"), [](QObject *m) { m->setProperty("selection", 0); }},
        {QStringLiteral("explore-spot-sheet"),
         [window](QObject *m) {
             m->setProperty("selection", 0);
             settle(500);
             pressFirst(window, "spotButton");
         }},
        {QStringLiteral("pilgrimage"), [](QObject *m) { m->setProperty("selection", 1); }},
        {QStringLiteral("packing"), [](QObject *m) { m->setProperty("selection", 2); }},
        // Kyoto with the trip five days ahead: the forecast's days, packed from them.
        {QStringLiteral("packing-trip-forecast"),
         [window](QObject *m) {
             showTrip(window, m, 5, 5);
             settle(500);
             scrollPackingTo(window, QStringLiteral("climateCard"));
         }},
        {QStringLiteral("packing-trip-forecast-small"),
         [window](QObject *m) {
             showTrip(window, m, 5, 5);
             settle(500);
             scrollPackingTo(window, QStringLiteral("forecastDays"));
         },
         smallest},
        // The trip three months ahead over two months: their normals.
        {QStringLiteral("packing-trip-normals"), [window](QObject *m) { showTrip(window, m, 88, 10); }},
        {QStringLiteral("packing-trip-sheet"),
         [window](QObject *m) {
             showTrip(window, m, 12, 8);
             pressFirst(window, "tripDatesButton");
         }},
        {QStringLiteral("packing-small"), [](QObject *m) { m->setProperty("selection", 2); }, smallest},
        // A searched city without a network: the climate failed, with a retry.
        {QStringLiteral("packing-searched-offline"),
         [](QObject *m) {
             m->setProperty("selection", 2);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, searchedCity()));
         }},
        {QStringLiteral("city-picker"), [](QObject *m) { m->setProperty("showCityPicker", true); }},
        {QStringLiteral("about"), [](QObject *m) { m->setProperty("showAbout", true); }},
        {QStringLiteral("pilgrimage-kyoto"),
         [window](QObject *m) {
             m->setProperty("selection", 1);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("kyoto"))));
         }},
        {QStringLiteral("pilgrimage-uji"),
         [](QObject *m) {
             m->setProperty("selection", 1);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("uji"))));
         }},
        {QStringLiteral("pilgrimage-tokyo"),
         [](QObject *m) {
             m->setProperty("selection", 1);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("tokyo"))));
         }},
        // Two towns from the city directory, with the works drawn there.
        {QStringLiteral("pilgrimage-chichibu"),
         [](QObject *m) {
             m->setProperty("selection", 1);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, directoryCity(u"秩父"_qs)));
         }},
        {QStringLiteral("pilgrimage-oarai"),
         [](QObject *m) {
             m->setProperty("selection", 1);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, directoryCity(u"大洗"_qs)));
         }},
        {QStringLiteral("pilgrimage-landmark-sheet"),
         [window](QObject *m) {
             m->setProperty("selection", 1);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("uji"))));
             settle(1200);
             pressFirst(window, "openLandmark");
         }},
        {QStringLiteral("pilgrimage-plan"),
         [window](QObject *m) {
             // Four landmarks of Sound! Euphonium in the plan, the whole walk estimated.
             openUjiWork(window, m);
             pressEach(window, "addLandmark", 4);
             settle(300);
             pressFirst(window, "sectionPlan");
             settle(500);
             pressFirst(window, "estimateAll");
             settle(3000); // the walking line takes one request a second
         }},
        // Ten stops: the stops come first on the page, the map after them.
        {QStringLiteral("pilgrimage-plan-ten"), [window](QObject *m) { showTenStopPlanInUji(window, m); }},
        {QStringLiteral("pilgrimage-plan-ten-small"), [window](QObject *m) { showTenStopPlanInUji(window, m); },
         smallest},
        {QStringLiteral("pilgrimage-plan-removed"),
         [window](QObject *m) {
             // The same plan with its second stop just removed: the undo bar.
             openUjiWork(window, m);
             pressFirst(window, "sectionPlan");
             settle(500);
             pressEach(window, "removeStop", 1, 1);
         }},
        {QStringLiteral("pilgrimage-plan-sorted"),
         [window](QObject *m) {
             // Eight scattered stops, put in the order of the shortest walk: the note,
             // and its undo in the heading and in the bar.
             showScatteredPlanInUji(window, m);
             pressFirst(window, "sortByWalk");
             showAlongTheWay(window);
             settle(2500);
         }},
        {QStringLiteral("pilgrimage-plan-along-card"),
         [window, &cacheFolder](QObject *m) {
             // Other works' landmarks along the plan's walk, one of them opened.
             showScatteredPlanInUji(window, m);
             showAlongTheWay(window);
             settle(2500);
             scrollPlanToMap(window);
             settle(300);
             QQuickItem *map = findNamedItem(window->contentItem(), QStringLiteral("planMap"));
             if (!map)
                 return;
             // The grey pin nearest the map's middle.
             const auto *pins = qobject_cast<QAbstractItemModel *>(map->property("otherPins").value<QObject *>());
             if (!pins)
                 return;
             const auto role = [pins](int row, const char *name) {
                 return pins->index(row, 0).data(pins->roleNames().key(name));
             };
             int best = -1;
             double bestDistance = 1e9;
             for (int i = 0; i < pins->rowCount(); ++i) {
                 QVariant point;
                 QMetaObject::invokeMethod(map, "pointOf", Q_RETURN_ARG(QVariant, point),
                                           Q_ARG(QVariant, role(i, "latitude")), Q_ARG(QVariant, role(i, "longitude")));
                 const QPointF at = point.toPointF();
                 const double distance = std::hypot(at.x() - map->width() / 2, at.y() - map->height() * 0.7);
                 if (distance < bestDistance) {
                     bestDistance = distance;
                     best = i;
                 }
             }
             if (best < 0)
                 return;
             QObject *card = map->findChild<QObject *>(QStringLiteral("alongTheWayCard"));
             auto *along = card ? card->property("alongTheWay").value<QObject *>() : nullptr;
             QString stillUrl;
             if (along)
                 QMetaObject::invokeMethod(along, "still", Q_RETURN_ARG(QString, stillUrl),
                                           Q_ARG(double, role(best, "workId").toDouble()),
                                           Q_ARG(QString, role(best, "pointId").toString()));
             const QUrl still(stillUrl);
             if (still.isValid())
                 seedPicture(cacheFolder + QStringLiteral("/pictures"), still, 5);
             QMetaObject::invokeMethod(map, "otherPinClicked", Q_ARG(int, best));
         }},
        {QStringLiteral("pilgrimage-landmark-photo"),
         [window, &cacheFolder, &walkPhoto](QObject *m) {
             // A landmark's sheet with the photo matched to it beside the still.
             openUjiWork(window, m);
             matchPhoto(cacheFolder, walkPhoto, firstListedPoint(window));
             pressFirst(window, "openLandmark");
             settle(1000);
             // Scrolled down to the photo, the still above it.
             QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("workView"));
             auto *sheet = page ? page->property("landmarkSheet").value<QObject *>() : nullptr;
             auto *content = sheet ? sheet->property("contentItem").value<QQuickItem *>() : nullptr;
             if (QQuickItem *photo = content ? findNamedItem(content, QStringLiteral("landmarkPhoto")) : nullptr)
                 QMetaObject::invokeMethod(sheet, "showInView", Q_ARG(QVariant, QVariant::fromValue(photo)));
         }},
        {QStringLiteral("pilgrimage-plan-offline-small"),
         // The smallest window without the routing service: ordered by straight lines.
         [window, &web](QObject *m) { planOfflineInUji(window, m, web, false); },
         smallest},
        {QStringLiteral("pilgrimage-plan-offline"),
         [window, &web](QObject *m) {
             // The routing service out of reach: each failed leg and the whole walk say why,
             // and ordering falls back to straight lines.
             planOfflineInUji(window, m, web, true);
             pressFirst(window, "estimateAll");
             settle(1000); // the first leg without a connection fails the others
         }},
        {QStringLiteral("pilgrimage-no-works"),
         [](QObject *m) {
             m->setProperty("selection", 1);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, directoryCity(u"雷克雅未克"_qs)));
         }},
        {QStringLiteral("pilgrimage-small"), [](QObject *m) { m->setProperty("selection", 1); }, smallest},
        {QStringLiteral("pilgrimage-plan-small"),
         [window](QObject *m) {
             openUjiWork(window, m);
             pressFirst(window, "sectionPlan");
         },
         smallest},
        {QStringLiteral("pilgrimage-plan-export-small"),
         [window](QObject *m) {
             // The plan's "导出" menu at the smallest window.
             openUjiWork(window, m);
             pressFirst(window, "sectionPlan");
             settle(500);
             pressFirst(window, "exportPlan");
         },
         smallest},
        // Last of the pilgrimage scenes: the photos they import stay.
        {QStringLiteral("pilgrimage-import-skipped"),
         [window, &trip](QObject *m) {
             // "查看跳过的文件": the files an import left out, under their reasons.
             showImportedTrip(window, m, trip);
             pressFirst(window, "showSkipped");
         }},
        {QStringLiteral("pilgrimage-import-small"),
         [window, &trip](QObject *m) { showImportedTrip(window, m, trip); },
         smallest},
        {QStringLiteral("pilgrimage-unmatched"),
         [window, &trip](QObject *m) {
             // "未匹配的照片": the photos without a place, each to be placed by name.
             showImportedTrip(window, m, trip);
             pressFirst(window, "showUnmatched");
         }},
        // No network here: a searched city ends in the failure row with its retry button.
        {QStringLiteral("explore-searched-city"),
         [](QObject *m) {
             m->setProperty("selection", 0);
             QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, searchedCity()));
         }},
    };
    // Last: tiles stay answered from the disk cache alone for a while after.
    const Scene offlineMap{QStringLiteral("pilgrimage-map-offline"),
         [window, &offline](QObject *m) {
             // Zoomed out past the tiles seen so far, without a network.
             m->setProperty("selection", 1);
             settle(1200);
             offline = true;
             if (QQuickItem *map = findNamedItem(window->contentItem(), QStringLiteral("landmarkMap")))
                 QMetaObject::invokeMethod(map, "zoomBy", Q_ARG(QVariant, -2));
             settle(1500);
             offline = false;
         }};
    // Every scene in the light appearance, then on a dark desktop.
    const QPalette light = QGuiApplication::palette();
    for (const QString &appearance : {QString(), QStringLiteral("dark-")}) {
        QGuiApplication::setPalette(appearance.isEmpty() ? light : darkPalette());
        for (const Scene &scene : scenes) {
            reset(window, model);
            window->resize(scene.size);
            scene.prepare(model);
            settle(1500); // let loads, images and animations settle
            if (!save(window, out, appearance + scene.file))
                return 1;
        }
    }
    // Before the map without a network: tiles stay answered from the disk alone a while after it.
    QGuiApplication::setPalette(light);
    reset(window, model);
    if (!takeTheUjiPlanAlong(cacheFolder, walkPhoto, out))
        return 1;
    for (const QString &appearance : {QString(), QStringLiteral("dark-")}) {
        QGuiApplication::setPalette(appearance.isEmpty() ? light : darkPalette());
        reset(window, model);
        offlineMap.prepare(model);
        if (!save(window, out, appearance + offlineMap.file))
            return 1;
    }
    // The network goes: the map zoomed out asks for tiles it has not seen.
    const auto goOffline = [](QQuickWindow *window, bool &offline) {
        offline = true;
        if (QQuickItem *map = findNamedItem(window->contentItem(), QStringLiteral("landmarkMap")))
            QMetaObject::invokeMethod(map, "zoomBy", Q_ARG(QVariant, -2));
        settle(1500);
    };
    // The comparison sheets without a network: one landmark whose still was
    // never seen, then every visited landmark, counted before a folder is chosen.
    const auto comparisonOffline = [window, &offline, &cacheFolder, &walkPhoto, &secondPhoto, goOffline](bool every) {
        return [=, &offline](QObject *m) {
            m->setProperty("selection", 1);
            pressFirst(window, "clearWorkSearch"); // the title of the scene before
            QMetaObject::invokeMethod(m, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("uji"))));
            settle(300);
            pressFirst(window, "workRow-115908");
            settle(1200);
            QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("workView"));
            auto *work = page ? page->property("model").value<QObject *>() : nullptr;
            if (work) // the landmark's sheet of the scene before
                QMetaObject::invokeMethod(work, "closePoint");
            goOffline(window, offline);
            // The work's last landmark with a still: no scene has seen its still.
            QString unseen;
            if (const auto pack = AnitabiLandmarkPack::shared().work(
                    115908, AppServices::current().endpoints.anitabiImages.host()))
                for (const AnitabiPoint &point : pack->points)
                    if (point.imageURL)
                        unseen = point.id;
            matchPhoto(cacheFolder, walkPhoto, firstListedPoint(window));
            matchPhoto(cacheFolder, secondPhoto, unseen, false);
            settle(300);
            if (every) {
                pressFirst(window, "compareAllVisited");
                return;
            }
            if (work)
                QMetaObject::invokeMethod(work, "openPoint", Q_ARG(QString, unseen));
            settle(800);
            pressFirst(window, "compareLandmark");
        };
    };
    const QList<Scene> offlineScenes{
        {QStringLiteral("comparison-offline"), comparisonOffline(false)},
        {QStringLiteral("comparison-offline-small"), comparisonOffline(false), smallest},
        {QStringLiteral("comparison-all-offline-small"), comparisonOffline(true), smallest},
        // Works found by title without a network: those of one title told apart by
        // number, those without packaged landmarks saying they need the network.
        {QStringLiteral("pilgrimage-title-offline"),
         [window, &offline, goOffline](QObject *m) {
             m->setProperty("selection", 1);
             settle(1200);
             goOffline(window, offline);
             if (QQuickItem *field = findNamedItem(window->contentItem(), QStringLiteral("pilgrimage-work-search"))) {
                 field->setProperty("text", u"阿童木"_qs);
                 QMetaObject::invokeMethod(field, "textEdited");
             }
             settle(1000);
             pressFirst(window, "submitWorkSearch");
         }},
    };
    for (const QString &appearance : {QString(), QStringLiteral("dark-")}) {
        QGuiApplication::setPalette(appearance.isEmpty() ? light : darkPalette());
        for (const Scene &scene : offlineScenes) {
            reset(window, model);
            window->resize(scene.size);
            scene.prepare(model);
            settle(1500);
            if (!save(window, out, appearance + scene.file))
                return 1;
        }
    }
    offline = false;
    window->resize(1160, 790);
    QGuiApplication::setPalette(light);

    // A comparison image as the landmark sheet writes it.
    {
        reset(window, model);
        model->setProperty("selection", 1);
        pressFirst(window, "clearWorkSearch");
        QMetaObject::invokeMethod(model, "chooseCity", Q_ARG(KelvoCity, catalogCity(QStringLiteral("uji"))));
        settle(300);
        pressFirst(window, "workRow-115908");
        settle(1200);
        const QString pointId = firstListedPoint(window);
        matchPhoto(cacheFolder, walkPhoto, pointId);
        ComparisonModel comparison;
        comparison.setWorkId(115908);
        comparison.setPointId(pointId);
        const QString file = out.filePath(QStringLiteral("comparison.png"));
        QFile::remove(file);
        comparison.load();
        for (int wait = 0; wait < 100 && comparison.busy(); ++wait)
            settle(100);
        comparison.save(QUrl::fromLocalFile(file), true);
        for (int wait = 0; wait < 100 && !QFile::exists(file); ++wait)
            settle(100);
        settle(300);
        if (!QFile::exists(file)) {
            fprintf(stderr, "no comparison image: %s\n", qPrintable(comparison.statusLine()));
            return 1;
        }
        printf("%s\n", qPrintable(file));
    }

    // Every curated walk on its own page.
    QQmlComponent routePage(&engine);
    routePage.setData("import QtQuick\nimport Kelvo\n"
                      "Window { id: w; width: 1000; height: 790; visible: true; color: Theme.paper\n"
                      "  required property kelvoRoute route\n"
                      "  RouteDetail { anchors.fill: parent; route: w.route } }",
                      QUrl());
    for (const KelvoRoute &route : KelvoCatalog::shared().pilgrimages) {
        std::unique_ptr<QObject> page(routePage.createWithInitialProperties(
            {{QStringLiteral("route"), QVariant::fromValue(route)}}));
        auto *pageWindow = qobject_cast<QQuickWindow *>(page.get());
        if (!pageWindow) {
            fprintf(stderr, "%s\n", qPrintable(routePage.errorString()));
            return 1;
        }
        settle(800);
        if (!save(pageWindow, out, QStringLiteral("route-") + route.id))
            return 1;
    }
    return 0;
}
