#include "components/desktop.h"
#include "catalog/photosource.h"
#include "platform/resources.h"
#include "platform/urlopener.h"

#include <QGuiApplication>

Desktop::Desktop(QObject *parent) : QObject(parent)
{
    QAccessible::installActivationObserver(this);
}

Desktop::~Desktop()
{
    QAccessible::removeActivationObserver(this);
}

QUrl Desktop::photoUrl(const QString &path) const
{
    return PhotoSource::resolve(path.isEmpty() ? std::nullopt : std::optional(path),
                                Resources::shared());
}

bool Desktop::openUrl(const QUrl &url) const
{
    return UrlOpener::open(url);
}

bool Desktop::controlHeld() const
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}
