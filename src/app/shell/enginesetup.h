#pragma once
class QQmlApplicationEngine;
class QQmlEngine;
class QUrl;

// Name, version, font and style of the application, as every kelvo process sets
// them (after the QGuiApplication is made).
void setUpApplication();

// What every engine that shows kelvo's views needs: the import path of the
// packaged module, the symbol image provider and the pictures' network.
void setUpEngine(QQmlEngine &engine);

// The app's window.
QUrl appWindowUrl();

// Keeps for after the first frame of the window `engine` is about to load what
// that frame does without: web requests are held until then (the first loads
// TLS), and the city directory is read on a worker thread so that the first
// search in the picker finds it ready. Call before the load.
void startAfterFirstFrame(QQmlApplicationEngine &engine);
