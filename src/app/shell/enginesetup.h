#pragma once
class QQmlEngine;
class QQuickWindow;
class QUrl;

// Name, version, font and style of the application, as every kelvo process sets
// them (after the QGuiApplication is made).
void setUpApplication();

// What every engine that shows kelvo's views needs: the import path of the
// packaged module, the symbol image provider and the pictures' network.
void setUpEngine(QQmlEngine &engine);

// The app's window.
QUrl appWindowUrl();

// Starts reading the city directory on a worker thread once `window` has shown
// its first frame, so that the read does not slow the first frame and the
// first search in the picker finds it ready.
void preloadAfterFirstFrame(QQuickWindow &window);
