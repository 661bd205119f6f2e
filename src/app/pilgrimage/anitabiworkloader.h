#pragma once
#include "anime/anitabiwork.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>

class AnitabiData;

// One work's loading: the packaged work at once, the live one when it arrives,
// again (bypassing the cache) after a refresh. A reload replaces the work only
// when it succeeds; a failure shows only while there is no work.
class AnitabiWorkLoader : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasWork READ hasWork NOTIFY hasWorkChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(QString partialLine READ partialLine NOTIFY partialLineChanged)
    Q_PROPERTY(bool bundledLineShown READ bundledLineShown NOTIFY bundledLineShownChanged)
public:
    explicit AnitabiWorkLoader(AnitabiData &anitabi, QObject *parent = nullptr);

    // Loads `workId`, cancelling the last load.
    void start(qint64 workId);
    Q_INVOKABLE void refresh();

    const std::optional<AnitabiWork> &work() const { return m_work; }
    bool hasWork() const { return m_work.has_value(); }
    bool loading() const { return m_loading; }
    QString failure() const { return m_failure; }
    QString partialLine() const;
    bool bundledLineShown() const;

signals:
    // The work itself changed (not only its loading state).
    void workChanged();
    void hasWorkChanged();
    void loadingChanged();
    void failureChanged();
    void partialLineChanged();
    void bundledLineShownChanged();

private:
    void restartLoad();
    QCoro::Task<> load(CancelToken token, qint64 workId, bool refresh);
    void setWork(std::optional<AnitabiWork> work);
    void setLoading(bool loading);
    void setFailure(const QString &failure);

    AnitabiData &m_anitabi;
    qint64 m_workId = 0;
    int m_reload = 0;
    std::optional<AnitabiWork> m_work;
    bool m_loading = true;
    QString m_failure;
    ViewTask m_task;
};
