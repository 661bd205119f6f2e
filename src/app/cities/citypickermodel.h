#pragma once
#include "catalog/kelvocity.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <optional>

class KelvoData;

// State and search task of the city picker: local matches after a 225 ms
// pause, then the geocoding service's places behind them. Only an outcome of
// the current request is ever shown.
class CityPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QVariantList results READ results NOTIFY shownChanged)
    Q_PROPERTY(bool statusShown READ statusShown NOTIFY shownChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY shownChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY shownChanged)
public:
    enum class FetchState { Searching, Complete, Offline };
    struct Request {
        QString query; // trimmed
        int revision = 0;
        friend bool operator==(const Request &, const Request &) = default;
    };
    struct Update {
        Request request;
        QList<KelvoCity> results;
        FetchState state = FetchState::Searching;
    };
    static constexpr int pauseMs = 225;

    explicit CityPickerModel(QObject *parent = nullptr);
    CityPickerModel(KelvoData &data, QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int revision() const { return m_revision; }

    Request currentRequest() const;
    // The outcome of the current request, else the catalog's matches.
    QList<KelvoCity> shownCities() const;
    // Absent while no outcome of the current request has arrived.
    std::optional<FetchState> shownState() const;

    QVariantList results() const { return m_results; }
    bool statusShown() const;
    bool searching() const;
    QString statusText() const;

    // A new presentation of the sheet: empty query, revision 0, no outcome.
    Q_INVOKABLE void open();
    // Closing cancels a running search; its outcome is dropped.
    Q_INVOKABLE void close();
    // An explicit search (Return or the search button).
    Q_INVOKABLE void search();

signals:
    void queryChanged();
    void revisionChanged();
    void shownChanged();

private:
    void reset();
    void restartTask();
    QCoro::Task<> updateResults(CancelToken token, Request request);
    void setUpdate(Update update);
    // Makes the shown list once per change, however often QML reads it.
    void showChange();

    KelvoData &m_data;
    QString m_query;
    int m_revision = 0;
    std::optional<Update> m_update;
    QVariantList m_results;
    ViewTask m_task;
};
