#include "shell/enginesetup.h"
#include "loopbackservices.h"

#include <QFile>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// The settings file's folder is a regular file, so every write fails, for root too.
class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<LoopbackServices> m_services;

public slots:
    void applicationAvailable()
    {
        const QString blocker = m_dir.filePath(u"config"_qs);
        QFile file(blocker);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot block the settings folder");
        m_services = std::make_unique<LoopbackServices>(blocker + u"/kelvo.json"_qs);
    }
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
    void cleanupTestCase() { m_services.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(unsaved, Setup)
#include "tst_unsavedview.moc"
