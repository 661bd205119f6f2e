#pragma once
#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

// What the views ask of the desktop: opening links, packaged pictures, modifier
// keys, whether a screen reader or another assistive technology listens, and
// which item has the focus the keyboard gave it (scrolled into view).
class Desktop : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Views may leave out items that only serve assistive technologies while none listens.
    Q_PROPERTY(bool assistiveTechnology READ assistiveTechnology NOTIFY assistiveTechnologyChanged)
    // The item with the active focus when Tab, Shift+Tab or a shortcut moved it
    // there; null after focus by a click, so that only the keyboard shows a ring.
    // Every list or page it lies in scrolls just enough to show it whole.
    Q_PROPERTY(QQuickItem *keyboardFocusItem READ keyboardFocusItem NOTIFY keyboardFocusItemChanged)
public:
    explicit Desktop(QObject *parent = nullptr);
    ~Desktop() override;

    bool assistiveTechnology() const { return QAccessible::isActive(); }
    QQuickItem *keyboardFocusItem() const { return m_keyboardFocusItem; }

    // The URL an Image shows for a picture reference; empty for the placeholder.
    Q_INVOKABLE QUrl photoUrl(const QString &path) const;
    // Opens http and https links in the browser; false for anything else.
    Q_INVOKABLE bool openUrl(const QUrl &url) const;
    // Whether Control is held now; buttons report clicks without their modifiers.
    Q_INVOKABLE bool controlHeld() const;
    // Qt's own file and folder dialogs (where the desktop offers none) draw
    // their path bar on white whatever the palette: gives the path bars at or
    // below `item` this background instead.
    Q_INVOKABLE void paintPathBars(QQuickItem *item, const QColor &background) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void assistiveTechnologyChanged();
    void keyboardFocusItemChanged();

private:
    void accessibilityActiveChanged(bool) override { emit assistiveTechnologyChanged(); }
    void setKeyboardFocusItem(QQuickItem *item);

    QPointer<QQuickItem> m_keyboardFocusItem;
};
