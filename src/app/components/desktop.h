#pragma once
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// What the views ask of the desktop: opening links, packaged pictures, modifier keys.
class Desktop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Desktop(QObject *parent = nullptr) : QObject(parent) {}

    // The URL an Image shows for a picture reference; empty for the placeholder.
    Q_INVOKABLE QUrl photoUrl(const QString &path) const;
    // Opens http and https links in the browser; false for anything else.
    Q_INVOKABLE bool openUrl(const QUrl &url) const;
    // Whether Control is held now; buttons report clicks without their modifiers.
    Q_INVOKABLE bool controlHeld() const;
};
