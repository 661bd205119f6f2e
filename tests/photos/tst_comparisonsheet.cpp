#include "shell/enginesetup.h"
#include "anime/anitabilandmarkpack.h"
#include "fakeweb.h"
#include "catalog/kelvocatalog.h"
#include "cities/citydirectory.h"
#include "platform/keyvaluestore.h"
#include "services/serviceset.h"
#include "nointernet.h"
#include "photofixtures.h"
#include "photos/comparisonimage.h"
#include "photos/photolibrary.h"
#include "seededcache.h"

#include <QBuffer>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// Three landmarks of 吹响吧！上低音号 (Anitabi 115908) as packaged, each with a
// photo placed there by hand, without a network: the first one's still seen
// before. The user's pictures folder, where the save dialogs open, already holds
// a file of the name the first landmark's comparison would get.
class Fixtures : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString seenPoint MEMBER m_seenPoint CONSTANT)
    Q_PROPERTY(QString unseenPoint MEMBER m_unseenPoint CONSTANT)
    // The file name offered for the first landmark, without its suffix.
    Q_PROPERTY(QString seenStem MEMBER m_seenStem CONSTANT)
public:
    explicit Fixtures(const QString &home)
    {
        const QString imageHost = AppServices::current().endpoints.anitabiImages.host();
        const auto work = AnitabiLandmarkPack::shared().work(115908, imageHost);
        QList<AnitabiPoint> points;
        for (const AnitabiPoint &point : work ? work->points : QList<AnitabiPoint>())
            if (point.imageURL && points.size() < 3)
                points.append(point);
        if (points.size() < 3)
            qFatal("the packaged work lacks landmarks with stills");
        m_seenPoint = points[0].id;
        m_unseenPoint = points[1].id;
        m_seenStem = work->title + u'-' + points[0].name + u"-对比"_qs;

        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        bandedPicture(320, 180).save(&buffer, "PNG");
        seedCache(AppServices::current().cacheFolder + u"/tiles"_qs,
                  ComparisonImage::largerStill(*points[0].imageURL), png);

        QStringList photos;
        for (qsizetype i = 0; i < points.size(); ++i) {
            photos.append(m_dir.filePath(u"uji-%1.jpg"_qs.arg(i)));
            writePhoto(photos.last(), FixtureExif{}, bandedPicture(300, 200));
        }
        PhotoLibrary &library = AppServices::current().photos;
        library.import(photos);
        QTest::qWaitFor([&] { return !library.importing(); }, 15000);
        for (qsizetype i = 0; i < points.size(); ++i)
            library.visits().assign(photos[i], LandmarkKey{115908, points[i].id});

        QDir(home).mkpath(u"Pictures"_qs);
        QFile taken(home + u"/Pictures/"_qs + m_seenStem + u".jpg"_qs);
        taken.open(QIODevice::WriteOnly);
        taken.write("x");
    }

    Q_INVOKABLE qint64 fileSize(const QUrl &file) const { return QFileInfo(file.toLocalFile()).size(); }

private:
    QTemporaryDir m_dir;
    QString m_seenPoint;
    QString m_unseenPoint;
    QString m_seenStem;
};

class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    std::unique_ptr<FakeWeb> m_web;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ServiceSet> m_services;
    std::unique_ptr<Fixtures> m_fixtures;

public slots:
    void applicationAvailable()
    {
        // The save dialogs open in the pictures folder: one of this test's own.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u".config"_qs)));
        NoInternet::install();
        // Every service at the loopback fake but the stills, which keep their host.
        m_web = std::make_unique<FakeWeb>();
        Endpoints endpoints = Endpoints::allAt(m_web->base());
        endpoints.anitabiImages = Endpoints::defaults().anitabiImages;
        m_settings = std::make_unique<SettingsStore>(m_home.filePath(u"settings.json"_qs));
        m_services = std::make_unique<ServiceSet>(*m_settings, endpoints, Clock::system(), KelvoCatalog::shared(),
                                                  &CityDirectory::shared, m_home.filePath(u"cache"_qs));
        AppServices::install(m_services->services());
        m_fixtures = std::make_unique<Fixtures>(m_home.path());
        qmlRegisterSingletonInstance("ComparisonFixtures", 1, 0, "Fixtures", m_fixtures.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
    void cleanupTestCase()
    {
        m_fixtures.reset();
        m_services.reset();
        m_web.reset();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(comparisonsheet, Setup)
#include "tst_comparisonsheet.moc"
