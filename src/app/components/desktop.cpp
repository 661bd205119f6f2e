#include "components/desktop.h"
#include "catalog/photosource.h"
#include "platform/resources.h"
#include "platform/urlopener.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>

namespace {

// Room left between a revealed item and its list's edge, beyond the focus ring.
constexpr qreal revealMargin = 8;

// Moves one axis of `flickable` the least that shows [start, end) of its content
// (the start first when both do not fit), within its bounds.
void scrollAxis(QQuickItem *flickable, qreal start, qreal end, const char *position,
                const char *origin, const char *contentSize, qreal viewSize)
{
    const qreal now = flickable->property(position).toReal();
    qreal target = now;
    if (start < now || end - start > viewSize)
        target = start;
    else if (end > now + viewSize)
        target = end - viewSize;
    const qreal first = flickable->property(origin).toReal();
    const qreal last = std::max(first, first + flickable->property(contentSize).toReal() - viewSize);
    target = std::clamp(target, first, last);
    if (target != now)
        flickable->setProperty(position, target);
}

// Scrolls every flickable around `item`, innermost first, until it shows whole.
void reveal(QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        auto *content = up->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        // A list places only the rows near what it shows, estimating the rest:
        // it brings its row into view itself, placing the rows around it.
        if (up->inherits("QQuickItemView")) {
            const QPointF middle = item->mapToItem(content, QPointF(item->width() / 2, item->height() / 2));
            int row = -1;
            QMetaObject::invokeMethod(up, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, middle.x()),
                                      Q_ARG(qreal, middle.y()));
            if (row >= 0) {
                constexpr int contain = 4; // ListView.Contain
                QMetaObject::invokeMethod(up, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, contain));
                continue;
            }
        }
        const QRectF shown = item->mapRectToItem(
            content, QRectF(0, 0, item->width(), item->height())
                         .adjusted(-revealMargin, -revealMargin, revealMargin, revealMargin));
        scrollAxis(up, shown.top(), shown.bottom(), "contentY", "originY", "contentHeight", up->height());
        scrollAxis(up, shown.left(), shown.right(), "contentX", "originX", "contentWidth", up->width());
    }
}

} // namespace

Desktop::Desktop(QObject *parent) : QObject(parent)
{
    QAccessible::installActivationObserver(this);
    qApp->installEventFilter(this);
}

Desktop::~Desktop()
{
    // QAccessible holds a bare pointer to the observer, so it must be gone before this object is.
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
            // Focus for another reason, such as a click, passes null and so clears the earlier
            // item.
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
    if (item) {
        reveal(item);
        // Rows laid out for the first time settle their heights in the next
        // frame, which may push the item down again.
        if (QQuickWindow *window = item->window()) {
            connect(window, &QQuickWindow::frameSwapped, this, [this, item = QPointer(item)] {
                if (item && item == m_keyboardFocusItem)
                    reveal(item);
            }, Qt::SingleShotConnection);
        }
    }
    emit keyboardFocusItemChanged();
}
