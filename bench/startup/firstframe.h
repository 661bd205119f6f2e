#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <functional>

// Prints, once the engine's first window has shown its first frame and `ready`
// has returned, the milliseconds since `started` and the resident memory of this
// process, then quits.
inline void reportFirstFrame(QQmlApplicationEngine &engine, const QElapsedTimer &started,
                             std::function<void()> ready)
{
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine,
                     [&engine, started, ready](QObject *object) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            std::fprintf(stderr, "no window\n");
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, started, ready] {
            QObject::disconnect(window, &QQuickWindow::frameSwapped, nullptr, nullptr);
            const qint64 firstFrame = started.elapsed();
            ready();
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly)) {
                QCoreApplication::exit(1);
                return;
            }
            std::printf("first-frame-ms %lld\n", firstFrame);
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS") || line.startsWith("RssAnon") || line.startsWith("RssFile"))
                    std::printf("%s\n", line.simplified().constData());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }, Qt::QueuedConnection);
    });
}
