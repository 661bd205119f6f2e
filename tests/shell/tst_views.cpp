#include "shell/enginesetup.h"

#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoPlugin)

// Views see the real packaged data; settings go to a throw-away folder.
class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

public:
    Setup() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { setUpEngine(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "tst_views.moc"
