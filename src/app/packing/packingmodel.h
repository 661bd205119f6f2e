#pragma once
#include "packing/packingchecklist.h"
#include "packing/packingchecklistmodel.h"
#include "catalog/kelvocity.h"
#include "kelvodata.h"
#include "packing/kelvopacking.h"
#include "packing/tripdates.h"
#include "packing/tripplanning.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>

class KeyValueStore;

// The packing page of one city and month, or of the trip's days when dates are
// set: the advice shown (packaged at once, from the archive or the forecast
// when they arrive), the city's year of climate, and the two checklists with
// their ticks.
class PackingModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(KelvoCity city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(int month READ month WRITE setMonth NOTIFY monthChanged)

    Q_PROPERTY(QString headline READ headline NOTIFY adviceChanged)
    Q_PROPERTY(bool hasTemperatures READ hasTemperatures NOTIFY adviceChanged)
    Q_PROPERTY(QString temperatureText READ temperatureText NOTIFY adviceChanged)
    Q_PROPERTY(QString temperatureCaption READ temperatureCaption NOTIFY adviceChanged)
    Q_PROPERTY(QString rainText READ rainText NOTIFY adviceChanged)
    Q_PROPERTY(QString source READ source NOTIFY adviceChanged)
    Q_PROPERTY(QUrl sourceUrl READ sourceUrl NOTIFY adviceChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY adviceChanged)
    // "按 12 月 20–24 日天气预报"; empty without dates.
    Q_PROPERTY(QString basisText READ basisText NOTIFY adviceChanged)
    // "未联网，暂无当地气候资料" once the climate of a city without packaged
    // climate could not be had; empty otherwise.
    Q_PROPERTY(QString climateFailure READ climateFailure NOTIFY adviceChanged)

    Q_PROPERTY(bool hasTrip READ hasTrip NOTIFY tripChanged)
    Q_PROPERTY(QString tripText READ tripText NOTIFY tripChanged)
    Q_PROPERTY(bool tripPast READ tripPast NOTIFY tripChanged)
    // The departure's month; 0 without dates.
    Q_PROPERTY(int tripMonth READ tripMonth NOTIFY tripChanged)
    Q_PROPERTY(QString departureText READ departureText NOTIFY tripChanged)
    Q_PROPERTY(QString returnText READ returnText NOTIFY tripChanged)
    Q_PROPERTY(QString todayText READ todayText NOTIFY tripChanged)

    // The trip reaches into the forecast's days.
    Q_PROPERTY(bool showsForecast READ showsForecast NOTIFY adviceChanged)
    // Maps of date, weekday, symbol, sky, temperatures, rain, chance, known.
    Q_PROPERTY(QVariantList forecastDays READ forecastDays NOTIFY adviceChanged)
    // While it loads, or why it did not come ("未联网，已按常年气候"); else empty.
    Q_PROPERTY(QString forecastNotice READ forecastNotice NOTIFY adviceChanged)
    Q_PROPERTY(bool forecastFailed READ forecastFailed NOTIFY adviceChanged)
    Q_PROPERTY(QString forecastCredit READ forecastCredit CONSTANT)
    Q_PROPERTY(QUrl forecastCreditUrl READ forecastCreditUrl CONSTANT)

    // Twelve maps of month, label, known, low, high, rain (-1 without), highlighted,
    // text; empty while no month is known.
    Q_PROPERTY(QVariantList yearMonths READ yearMonths NOTIFY adviceChanged)
    // "1 月 1° / 9°C，降水 50 mm；…"
    Q_PROPERTY(QString yearText READ yearText NOTIFY adviceChanged)

    Q_PROPERTY(PackingChecklistModel *clothing READ clothing CONSTANT)
    Q_PROPERTY(PackingChecklistModel *items READ items CONSTANT)
    Q_PROPERTY(int done READ done NOTIFY checklistChanged)
    Q_PROPERTY(int total READ total NOTIFY checklistChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY checklistChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY checklistChanged)
    // The line shown after a change that could not be saved; empty otherwise.
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailureChanged)
public:
    explicit PackingModel(QObject *parent = nullptr);
    PackingModel(KelvoData &data, PackingChecklistStore &store, KeyValueStore &settings,
                 QObject *parent = nullptr);
    ~PackingModel() override;

    const KelvoCity &city() const { return m_city; }
    void setCity(const KelvoCity &city);
    int month() const { return m_month; }
    void setMonth(int month);

    // The advice shown.
    KelvoPacking packing() const { return m_advice; }
    // The city and month of the ticks: the departure's month when dates are set.
    PackingChecklistScope scope() const;

    QString headline() const;
    bool hasTemperatures() const;
    QString temperatureText() const;
    QString temperatureCaption() const;
    QString rainText() const;
    QString source() const { return m_advice.source; }
    QUrl sourceUrl() const { return m_advice.sourceUrl.value_or(QUrl()); }
    bool isLive() const;
    QString basisText() const;
    QString climateFailure() const;

    bool hasTrip() const { return m_trip.has_value(); }
    QString tripText() const;
    bool tripPast() const;
    int tripMonth() const { return m_trip ? m_trip->departure.month() : 0; }
    QString departureText() const;
    QString returnText() const;
    QString todayText() const { return today().toString(Qt::ISODate); }

    bool showsForecast() const;
    QVariantList forecastDays() const;
    QString forecastNotice() const;
    bool forecastFailed() const { return showsForecast() && m_forecastError.has_value(); }
    QString forecastCredit() const { return TripPlanning::forecastCredit(); }
    QUrl forecastCreditUrl() const { return m_data.forecastSourceUrl(); }

    QVariantList yearMonths() const;
    QString yearText() const;

    PackingChecklistModel *clothing() { return &m_clothing; }
    PackingChecklistModel *items() { return &m_items; }
    int done() const;
    int total() const;
    QString progressText() const;
    bool hasProgress() const;
    QString saveFailure() const { return m_saveFailure; }

    // category: "clothing" or "items".
    Q_INVOKABLE void setChecked(const QString &category, const QString &name, bool checked);
    Q_INVOKABLE void resetProgress();
    Q_INVOKABLE void dismissSaveFailure();
    // What is wrong with the dates as typed (yyyy-MM-dd); empty when they are a trip.
    Q_INVOKABLE QString tripProblem(const QString &departure, const QString &returnDate) const;
    // Keeps the dates for the city; false when they are not a trip or could not be saved.
    Q_INVOKABLE bool setTrip(const QString &departure, const QString &returnDate);
    Q_INVOKABLE void clearTrip();
    // Asks again for the climate or forecast that failed.
    Q_INVOKABLE void retry();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void cityChanged();
    void monthChanged();
    void adviceChanged();
    void checklistChanged();
    void saveFailureChanged();
    void tripChanged();

private:
    QDate today() const;
    // The months of the page: the archive's once in for this city, else the packaged ones.
    ClimateYear year() const;
    bool climateIn() const { return m_climate && m_climateCity == m_city.id; }
    void noteSaved(bool saved);
    // `retryFailed`: the climate is asked again though its failure is remembered.
    void restartLoads(bool retryFailed = false);
    QCoro::Task<> loadClimate(CancelToken token, KelvoCity city, bool retryFailed);
    QCoro::Task<> loadForecast(CancelToken token, KelvoCity city);
    void showAdvice();

    KelvoData &m_data;
    PackingChecklistStore &m_store;
    TripDatesStore m_tripDates;
    PackingChecklistModel m_clothing;
    PackingChecklistModel m_items;
    KelvoCity m_city;
    int m_month = 1;
    std::optional<TripDates> m_trip;
    KelvoPacking m_advice;
    std::optional<TripPacking> m_tripPacking;

    std::optional<KelvoData::ClimateOutcome> m_climate;
    QString m_climateCity;
    QList<ForecastDay> m_forecast; // of m_forecastCity, once in
    QString m_forecastCity;
    std::optional<KelvoData::ForecastError> m_forecastError;
    bool m_forecastIn = false;

    QString m_saveFailure;
    ViewTask m_climateLoad;
    ViewTask m_forecastLoad;
    int m_retries = 0;
    bool m_complete = true;
};
