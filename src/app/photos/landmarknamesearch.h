#pragma once
#include "photos/landmarknameresults.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>

// "Assign by hand": the landmarks of every packaged work whose name holds
// `query`, those of `firstWorkId` (the page's work) first, found off the GUI
// thread (the names are keyed there on first use).
class LandmarkNameSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(double firstWorkId READ firstWorkId WRITE setFirstWorkId NOTIFY queryChanged)
    // At most `limit`.
    Q_PROPERTY(LandmarkNameResults *results READ results CONSTANT)
    // A query is being searched.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
public:
    static constexpr qsizetype limit = 6;

    explicit LandmarkNameSearch(QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    double firstWorkId() const { return double(m_firstWork); }
    void setFirstWorkId(double id);
    LandmarkNameResults *results() { return &m_results; }
    bool searching() const { return m_searching; }

signals:
    void queryChanged();
    void searchingChanged();

private:
    void restart();
    QCoro::Task<> search(CancelToken token, QString query, qint64 firstWork);

    QString m_query;
    qint64 m_firstWork = 0;
    LandmarkNameResults m_results{this};
    bool m_searching = false;
    ViewTask m_task;
};
