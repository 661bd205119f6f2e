#pragma once
#include <QObject>
#include <QQmlEngine>

class KeyValueStore;
#include <QWindow>

// Quitting while changes still wait for another kelvo's lock: the last window
// asks before it closes, then the app quits once they are written, or without
// them.
class QuitGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool changesWaiting READ changesWaiting NOTIFY changesWaitingChanged)
    // The user chose to wait: the app quits as soon as nothing waits.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit QuitGuard(QObject *parent = nullptr);
    QuitGuard(KeyValueStore &store, QObject *parent = nullptr);

    bool changesWaiting() const;
    bool saving() const { return m_saving; }

    // Whether closing `window` must ask first: it is the last one shown and
    // changes still wait.
    Q_INVOKABLE bool mustAsk(QWindow *window) const;
    Q_INVOKABLE void saveThenQuit();
    Q_INVOKABLE void discardAndQuit();
    // The question closed without a choice: nothing quits.
    Q_INVOKABLE void stay();

signals:
    void changesWaitingChanged();
    void savingChanged();
    // Nothing waits any more, or the user dropped it: the app may quit now,
    // without asking its windows again.
    void readyToQuit();

private:
    void setSaving(bool saving);

    KeyValueStore &m_store;
    bool m_saving = false;
};
