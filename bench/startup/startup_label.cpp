// The yardstick for kelvo's start: a Qt Quick window that shows one label.
#include "firstframe.h"

#include <QFont>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QElapsedTimer started;
    started.start();
    QGuiApplication app(argc, argv);
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QQmlApplicationEngine engine;
    reportFirstFrame(engine, started, [] {});
    engine.load(QUrl(QStringLiteral("qrc:/startup/label.qml")));
    return app.exec();
}
