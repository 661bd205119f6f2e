#include "shell/enginesetup.h"

#include <QFile>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// The config folder is a regular file, so every write of the user's settings fails.
class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

public:
    Setup()
    {
        const QString config = m_dir.filePath(QStringLiteral("config"));
        QFile blocker(config);
        if (!blocker.open(QIODevice::WriteOnly))
            qFatal("cannot block the config folder");
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(unsaved, Setup)
#include "tst_unsavedview.moc"
