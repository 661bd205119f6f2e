#include "components/desktop.h"
#include "catalog/photosource.h"
#include "platform/resources.h"
#include "platform/urlopener.h"

#include <QFocusEvent>
#include <QGuiApplication>

Desktop::Desktop(QObject *parent) : QObject(parent)
{
    QAccessible::installActivationObserver(this);
    qApp->installEventFilter(this);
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

void Desktop::paintPathBars(QQuickItem *item, const QColor &background) const
{
    if (!item)
        return;
    if (item->inherits("QQuickFolderBreadcrumbBar")) {
        if (auto *shape = item->property("background").value<QQuickItem *>())
            shape->setProperty("color", background);
    }
    for (QQuickItem *child : item->childItems())
        paintPathBars(child, background);
}

bool Desktop::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *item = qobject_cast<QQuickItem *>(watched)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason;
            setKeyboardFocusItem(keyboard ? item : nullptr);
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_keyboardFocusItem) {
        setKeyboardFocusItem(nullptr);
    }
    return QObject::eventFilter(watched, event);
}

void Desktop::setKeyboardFocusItem(QQuickItem *item)
{
    if (item == m_keyboardFocusItem)
        return;
    m_keyboardFocusItem = item;
    emit keyboardFocusItemChanged();
}
