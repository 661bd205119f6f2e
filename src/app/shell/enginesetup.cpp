#include "shell/enginesetup.h"
#include "components/symbolprovider.h"

#include <QQmlEngine>

void setUpEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolProvider);
}
