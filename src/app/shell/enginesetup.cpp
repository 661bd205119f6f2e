#include "shell/enginesetup.h"
#include "cities/citydirectory.h"
#include "components/symbolprovider.h"
#include "photos/photoimageprovider.h"
#include "photos/photolibrary.h"
#include "platform/endpoints.h"
#include "platform/http.h"
#include "services/appservices.h"
#include "shell/dialogtexts.h"
#include "shell/picturenetwork.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QTimer>
#include <QUrl>

void setUpApplication()
{
    QGuiApplication::setOrganizationName(QStringLiteral("kelvo"));
    QGuiApplication::setApplicationName(QStringLiteral("kelvo"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));
    // The desktop matches windows to the installed .desktop file by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVO_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvo/desktop/" KELVO_APP_ID ".svg")));
    // The UI face. In the app's windows every text takes its size from Theme;
    // this one, Theme's body size, serves windows without the app's font (a test's).
    QFont face(QStringLiteral("Noto Sans CJK SC"));
    face.setPixelSize(13);
    QGuiApplication::setFont(face);
    // Dates and sizes that Qt writes itself (its file dialog) in Chinese, with its texts.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    static DialogTexts dialogTexts;
    QCoreApplication::installTranslator(&dialogTexts);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void setUpEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolProvider);
    engine.addImageProvider(QStringLiteral("photo"), new PhotoImageProvider(AppServices::current().photos.visits()));
    static PictureNetworkFactory pictures(
        AppServices::current().endpoints.userAgent(Endpoints::Client::Kelvo),
        AppServices::current().cacheFolder + QStringLiteral("/pictures"));
    engine.setNetworkAccessManagerFactory(&pictures);
}

QUrl appWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kelvo/shell/KelvoApp.qml"));
}

void startAfterFirstFrame(QQmlApplicationEngine &engine)
{
    Http::holdRequests();
    // A window that stays hidden (started minimised) shows no frame soon.
    constexpr int longestHold = 3000;
    QTimer::singleShot(longestHold, &engine, [] { Http::releaseRequests(); });
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [](QObject *object) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            Http::releaseRequests();
            return;
        }
        auto *first = new QObject(window);
        QObject::connect(window, &QQuickWindow::frameSwapped, first, [first] {
            first->deleteLater();
            Http::releaseRequests();
            CityDirectory::preload();
        }, Qt::QueuedConnection);
    });
}
