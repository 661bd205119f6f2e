#include "shell/quitguard.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"

#include <QGuiApplication>

#include <algorithm>


QuitGuard::QuitGuard(QObject *parent) : QuitGuard(AppServices::current().store, parent) {}

QuitGuard::QuitGuard(KeyValueStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&m_store, &KeyValueStore::pendingChanged, this, [this] {
        emit changesWaitingChanged();
        if (m_saving && !changesWaiting())
            emit readyToQuit();
    });
}

bool QuitGuard::changesWaiting() const
{
    return m_store.hasPending();
}

bool QuitGuard::mustAsk(QWindow *window) const
{
    if (!changesWaiting())
        return false;
    const auto windows = QGuiApplication::topLevelWindows();
    return std::none_of(windows.cbegin(), windows.cend(), [window](const QWindow *other) {
        return other != window && other->isVisible() && !other->transientParent();
    });
}

void QuitGuard::saveThenQuit()
{
    if (!changesWaiting()) {
        emit readyToQuit();
        return;
    }
    setSaving(true);
}

void QuitGuard::discardAndQuit()
{
    m_store.discardPending();
    emit readyToQuit();
}

void QuitGuard::stay()
{
    setSaving(false);
}

void QuitGuard::setSaving(bool saving)
{
    if (std::exchange(m_saving, saving) != saving)
        emit savingChanged();
}
