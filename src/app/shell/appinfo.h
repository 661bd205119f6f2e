#pragma once
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

struct Endpoints;

// App-wide facts and actions for the views: version, credits, links, pictures.
class AppInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString aboutTitle READ aboutTitle CONSTANT)
    Q_PROPERTY(QString credits READ credits CONSTANT)
    Q_PROPERTY(QVariantList aboutLinks READ aboutLinks CONSTANT)
public:
    explicit AppInfo(QObject *parent = nullptr);

    QString version() const;
    QString aboutTitle() const;
    QString credits() const;
    QVariantList aboutLinks() const;

    // The URL an Image shows for a picture reference; empty for the placeholder.
    Q_INVOKABLE QUrl photoUrl(const QString &path) const;
    // Opens http and https links in the browser; false for anything else.
    Q_INVOKABLE bool openUrl(const QUrl &url) const;
    // Whether Control is held now; buttons report clicks without their modifiers.
    Q_INVOKABLE bool controlHeld() const;

private:
    const Endpoints &m_endpoints;
};
