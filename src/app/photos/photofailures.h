#pragma once
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The line shown where a photo would be when it cannot be: QML's Image says only
// that it failed, the photo provider knows why ("照片超过 1 亿像素，无法显示").
class PhotoFailures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit PhotoFailures(QQmlEngine &engine);
    static PhotoFailures *create(QQmlEngine *engine, QJSEngine *) { return new PhotoFailures(*engine); }

    // The sentence for an "image://photo/" URL whose Image failed; empty for any other.
    Q_INVOKABLE QString of(const QUrl &url) const;

private:
    QQmlEngine &m_engine;
};
