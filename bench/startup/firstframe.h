#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <functional>

// The resident memory of this process, as "<prefix>VmRSS: ... kB" and so on; false
// when it cannot be read.
inline bool printMemory(const char *prefix)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS") || line.startsWith("RssAnon") || line.startsWith("RssFile"))
            std::printf("%s%s\n", prefix, line.simplified().constData());
    return true;
}

// Prints, once the engine's first window has shown its first frame and `ready`
// has returned, the milliseconds since `started` and the resident memory of this
// process; then, once the start has settled (the requests held for the first
// frame sent, the pictures asked for), the resident memory again; then quits.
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
            std::printf("first-frame-ms %lld\n", firstFrame);
            if (!printMemory("")) {
                QCoreApplication::exit(1);
                return;
            }
            std::fflush(stdout);
            constexpr int settle = 1500;
            QTimer::singleShot(settle, qApp, [] {
                printMemory("settled-");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }, Qt::QueuedConnection);
    });
}
