#pragma once
// For the programs that drive the app's QML offscreen: tests, benchmarks, shots.
#include <QEventLoop>
#include <QQuickItem>
#include <QTimer>

// Runs the event loop for `ms` milliseconds.
inline void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first item at or below `item` with this object name, depth first.
inline QQuickItem *findNamedItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamedItem(child, name))
            return found;
    return nullptr;
}
