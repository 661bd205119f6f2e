#pragma once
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
