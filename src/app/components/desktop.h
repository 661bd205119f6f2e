#pragma once
#include <QAccessible>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// What the views ask of the desktop: opening links, packaged pictures, modifier
// keys, whether a screen reader or another assistive technology listens.
class Desktop : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Views may leave out items that only serve assistive technologies while none listens.
    Q_PROPERTY(bool assistiveTechnology READ assistiveTechnology NOTIFY assistiveTechnologyChanged)
public:
    explicit Desktop(QObject *parent = nullptr);
    ~Desktop() override;

    bool assistiveTechnology() const { return QAccessible::isActive(); }

    // The URL an Image shows for a picture reference; empty for the placeholder.
    Q_INVOKABLE QUrl photoUrl(const QString &path) const;
    // Opens http and https links in the browser; false for anything else.
    Q_INVOKABLE bool openUrl(const QUrl &url) const;
    // Whether Control is held now; buttons report clicks without their modifiers.
    Q_INVOKABLE bool controlHeld() const;

signals:
    void assistiveTechnologyChanged();

private:
    void accessibilityActiveChanged(bool) override { emit assistiveTechnologyChanged(); }
};
