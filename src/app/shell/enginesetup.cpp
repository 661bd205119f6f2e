#include "shell/enginesetup.h"
#include "components/symbolprovider.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QUrl>

void setUpApplication()
{
    QGuiApplication::setOrganizationName(QStringLiteral("kelvo"));
    QGuiApplication::setApplicationName(QStringLiteral("kelvo"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void setUpEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolProvider);
}

QUrl appWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Kelvo/shell/KelvoApp.qml"));
}
