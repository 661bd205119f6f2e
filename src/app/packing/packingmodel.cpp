#include "packing/packingmodel.h"
#include "packing/packingadvice.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"
#include "text/displaytext.h"

#include <QLocale>
#include <cmath>

namespace {

QString degrees(double low, double high)
{
    return QStringLiteral("%1° / %2°C").arg(qint64(std::round(low))).arg(qint64(std::round(high)));
}

QVariantMap dayRow(const QString &date, const QString &weekday, const std::optional<ForecastDay> &day)
{
    QVariantMap row{{u"date"_qs, date}, {u"weekday"_qs, weekday}, {u"known"_qs, bool(day)}};
    if (!day) {
        row.insert(u"temperatures"_qs, u"暂无预报"_qs);
        return row;
    }
    row.insert(u"temperatures"_qs, degrees(day->low, day->high));
    if (day->precipitation)
        row.insert(u"rain"_qs, QString::asprintf("降水 %.1f mm", *day->precipitation));
    if (day->precipitationChance)
        row.insert(u"chance"_qs, QString::asprintf("降水概率 %.0f%%", *day->precipitationChance));
    if (day->sky) {
        row.insert(u"symbol"_qs, Forecast::symbol(*day->sky));
        row.insert(u"sky"_qs, Forecast::word(*day->sky));
    }
    return row;
}

QString weekday(const QDate &date)
{
    static const QString names[] = {u"周一"_qs, u"周二"_qs, u"周三"_qs, u"周四"_qs,
                                    u"周五"_qs, u"周六"_qs, u"周日"_qs};
    return names[date.dayOfWeek() - 1];
}

QString monthText(int month, const KelvoCatalog::Sample &s)
{
    QString text = QStringLiteral("%1 月 %2° / %3°C").arg(month).arg(s.low).arg(s.high);
    if (s.rain)
        text += QStringLiteral("，降水 %1 mm").arg(*s.rain);
    return text;
}

} // namespace

PackingModel::PackingModel(QObject *parent)
    : PackingModel(AppServices::current().data, AppServices::current().checklists,
                   AppServices::current().store, parent)
{
}

PackingModel::PackingModel(KelvoData &data, PackingChecklistStore &store, KeyValueStore &settings,
                           QObject *parent)
    : QObject(parent),
      m_data(data),
      m_store(store),
      m_tripDates(settings),
      m_clothing(store, PackingChecklistCategory::Clothing, this),
      m_items(store, PackingChecklistCategory::Items, this)
{
    connect(&m_store, &PackingChecklistStore::changed, this, [this] {
        m_clothing.refresh();
        m_items.refresh();
        emit checklistChanged();
    });
    showAdvice();
}

PackingModel::~PackingModel() = default;

QDate PackingModel::today() const
{
    return m_data.clock().now().toLocalTime().date();
}

PackingChecklistScope PackingModel::scope() const
{
    return {m_city.id, m_trip ? m_trip->departure.month() : m_month};
}

ClimateYear PackingModel::year() const
{
    return climateIn() ? m_climate->year : PackingAdvice::localYear(m_city, m_data.catalog());
}

// The advice and the lists follow what is known; the ticks stay with the
// scope, so an item that stays listed keeps its tick when the source changes.
void PackingModel::showAdvice()
{
    if (m_trip) {
        const bool forecastIn = m_forecastIn && m_forecastCity == m_city.id;
        const QList<ForecastDay> forecast = forecastIn ? m_forecast : QList<ForecastDay>();
        m_tripPacking = TripPlanning::advise(*m_trip, today(), forecast, year(), m_data.forecastSourceUrl(),
                                             m_data.catalog());
        m_advice = m_tripPacking->packing;
    } else {
        m_tripPacking.reset();
        m_advice = PackingAdvice::forMonth(year(), m_city, m_month, m_data.catalog());
    }
    m_clothing.show(m_advice.clothing, scope());
    m_items.show(m_advice.items, scope());
    emit adviceChanged();
    emit checklistChanged();
}

void PackingModel::setCity(const KelvoCity &city)
{
    if (city == m_city)
        return;
    m_city = city;
    m_trip = m_city.isValid() ? m_tripDates.dates(m_city.id) : std::nullopt;
    emit cityChanged();
    emit tripChanged();
    showAdvice();
    restartLoads();
}

void PackingModel::setMonth(int month)
{
    if (month == m_month)
        return;
    m_month = month;
    emit monthChanged();
    showAdvice();
}

void PackingModel::componentComplete()
{
    m_complete = true;
    restartLoads();
}

// The climate per city, the forecast per city and trip: a change cancels the
// running load, so a late answer for another city or trip is never shown.
void PackingModel::restartLoads(bool retryFailed)
{
    if (!m_complete || !m_city.isValid())
        return;
    const QString retries = QString::number(m_retries);
    m_climateLoad.restart(m_city.id + u'#' + retries, [this, retryFailed](CancelToken token) {
        return loadClimate(std::move(token), m_city, retryFailed);
    });
    if (!m_trip || !TripPlanning::reachesForecast(*m_trip, today())) {
        m_forecastLoad.cancel();
        return;
    }
    const QString identity = m_city.id + u'#' + m_trip->departure.toString(Qt::ISODate) + u'#'
                             + m_trip->returnDate.toString(Qt::ISODate) + u'#' + todayText() + u'#' + retries;
    m_forecastLoad.restart(identity, [this](CancelToken token) {
        m_forecastIn = false;
        m_forecastError.reset();
        return loadForecast(std::move(token), m_city);
    });
}

QCoro::Task<> PackingModel::loadClimate(CancelToken token, KelvoCity city, bool retryFailed)
{
    const KelvoData::ClimateOutcome outcome = co_await m_data.climate(city, retryFailed);
    if (token.isCancelled())
        co_return;
    m_climate = outcome;
    m_climateCity = city.id;
    showAdvice();
}

QCoro::Task<> PackingModel::loadForecast(CancelToken token, KelvoCity city)
{
    const KelvoData::ForecastResult outcome = co_await m_data.forecast(city, token);
    if (token.isCancelled())
        co_return;
    m_forecastIn = true;
    m_forecastCity = city.id;
    if (outcome) {
        m_forecast = *outcome;
        m_forecastError.reset();
    } else {
        m_forecast.clear();
        m_forecastError = outcome.error();
    }
    showAdvice();
}

void PackingModel::retry()
{
    ++m_retries;
    restartLoads(true);
}

QString PackingModel::headline() const
{
    const QString when = m_trip ? TripPlanning::rangeText(m_trip->departure, m_trip->returnDate)
                                : QString::number(m_month) + u" 月"_qs;
    return m_city.name + DisplayText::separator.toString() + when;
}

bool PackingModel::hasTemperatures() const
{
    return m_advice.low && m_advice.high;
}

QString PackingModel::temperatureText() const
{
    if (!hasTemperatures())
        return {};
    return QStringLiteral("%1° / %2°C").arg(*m_advice.low).arg(*m_advice.high);
}

QString PackingModel::temperatureCaption() const
{
    return m_trip ? u"行程期间最低 / 最高气温"_qs : u"月均日低温 / 高温"_qs;
}

QString PackingModel::rainText() const
{
    return m_advice.rain ? QStringLiteral("月均降水量 %1 mm").arg(*m_advice.rain) : QString();
}

bool PackingModel::isLive() const
{
    return climateIn();
}

QString PackingModel::basisText() const
{
    return m_tripPacking ? m_tripPacking->basisText : QString();
}

QString PackingModel::climateFailure() const
{
    if (!climateIn() || !year().months.isEmpty())
        return {};
    if (!m_climate->failure)
        return u"暂无当地气候资料"_qs;
    if (m_climate->failure->kind == WebErrorKind::Transport)
        return u"未联网，暂无当地气候资料"_qs;
    return u"气候资料服务暂时无法使用，暂无当地气候资料"_qs;
}

QString PackingModel::tripText() const
{
    return m_trip ? TripPlanning::rangeText(m_trip->departure, m_trip->returnDate) : QString();
}

bool PackingModel::tripPast() const
{
    return m_trip && m_trip->isPast(today());
}

QString PackingModel::departureText() const
{
    return m_trip ? m_trip->departure.toString(Qt::ISODate) : QString();
}

QString PackingModel::returnText() const
{
    return m_trip ? m_trip->returnDate.toString(Qt::ISODate) : QString();
}

bool PackingModel::showsForecast() const
{
    return m_trip && TripPlanning::reachesForecast(*m_trip, today());
}

// A tile per trip day up to the forecast's last, then one for the days beyond.
QVariantList PackingModel::forecastDays() const
{
    if (!showsForecast() || !m_forecastIn || m_forecastError || !m_tripPacking)
        return {};
    const QDate last = today().addDays(Forecast::reachDays - 1);
    QVariantList rows;
    for (const TripDay &day : m_tripPacking->days) {
        if (day.date > last) {
            rows.append(dayRow(TripPlanning::rangeText(day.date, m_trip->returnDate), {}, std::nullopt));
            break;
        }
        rows.append(dayRow(QStringLiteral("%1 月 %2 日").arg(day.date.month()).arg(day.date.day()),
                           weekday(day.date), day.forecast));
    }
    return rows;
}

QString PackingModel::forecastNotice() const
{
    if (!showsForecast())
        return {};
    if (!m_forecastIn)
        return u"正在获取天气预报…"_qs;
    if (!m_forecastError)
        return {};
    switch (m_forecastError->kind) {
    case WebErrorKind::Transport:
        return u"未联网，已按常年气候"_qs;
    case WebErrorKind::Decoding:
        return u"天气预报无法识别，已按常年气候"_qs;
    default:
        break;
    }
    if (!m_forecastError->reason.isEmpty())
        return u"天气预报未取得（"_qs + m_forecastError->reason + u"），已按常年气候"_qs;
    return u"天气预报未取得，已按常年气候"_qs;
}

QVariantList PackingModel::yearMonths() const
{
    const ClimateYear y = year();
    if (y.months.isEmpty())
        return {};
    const QList<int> highlighted = m_trip ? m_trip->months() : QList<int>{PackingAdvice::clampMonth(m_month)};
    QVariantList out;
    for (int m = 1; m <= 12; ++m) {
        QVariantMap bar{{u"month"_qs, m},
                        {u"label"_qs, QString::number(m) + u" 月"_qs},
                        {u"highlighted"_qs, highlighted.contains(m)}};
        const auto sample = y.months.constFind(m);
        bar.insert(u"known"_qs, sample != y.months.constEnd());
        if (sample != y.months.constEnd()) {
            bar.insert(u"low"_qs, sample->low);
            bar.insert(u"high"_qs, sample->high);
            bar.insert(u"rain"_qs, sample->rain ? *sample->rain : -1);
            bar.insert(u"text"_qs, monthText(m, *sample));
        } else {
            bar.insert(u"text"_qs, QString::number(m) + u" 月 暂无资料"_qs);
        }
        out.append(bar);
    }
    return out;
}

QString PackingModel::yearText() const
{
    QStringList parts;
    for (const QVariant &bar : yearMonths())
        parts.append(bar.toMap().value(u"text"_qs).toString());
    return parts.join(u'；');
}

// Ticks of items no longer listed stay stored but are not counted.
int PackingModel::done() const
{
    int count = 0;
    for (const KelvoPackingItem &item : m_advice.clothing)
        count += m_store.isComplete(item.name, PackingChecklistCategory::Clothing, scope());
    for (const KelvoPackingItem &item : m_advice.items)
        count += m_store.isComplete(item.name, PackingChecklistCategory::Items, scope());
    return count;
}

int PackingModel::total() const
{
    return int(m_advice.clothing.size() + m_advice.items.size());
}

QString PackingModel::progressText() const
{
    return QStringLiteral("已准备 %1 / %2 项").arg(done()).arg(total());
}

bool PackingModel::hasProgress() const
{
    return m_store.hasProgress(scope());
}

void PackingModel::setChecked(const QString &category, const QString &name, bool checked)
{
    if (category != u"clothing" && category != u"items")
        return;
    noteSaved(m_store.setComplete(checked, name,
                                  category == u"clothing" ? PackingChecklistCategory::Clothing
                                                          : PackingChecklistCategory::Items,
                                  scope()));
}

void PackingModel::resetProgress()
{
    noteSaved(m_store.resetProgress(scope()));
}

void PackingModel::dismissSaveFailure()
{
    noteSaved(true);
}

QString PackingModel::tripProblem(const QString &departure, const QString &returnDate) const
{
    const auto dates = TripDates::fromText(departure, returnDate);
    return dates ? QString() : dates.error();
}

bool PackingModel::setTrip(const QString &departure, const QString &returnDate)
{
    const auto dates = TripDates::fromText(departure, returnDate);
    if (!dates || !m_city.isValid())
        return false;
    const bool saved = m_tripDates.save(m_city.id, *dates);
    noteSaved(saved);
    if (!saved)
        return false;
    m_trip = *dates;
    emit tripChanged();
    showAdvice();
    restartLoads();
    return true;
}

void PackingModel::clearTrip()
{
    if (!m_trip)
        return;
    const bool saved = m_tripDates.clear(m_city.id);
    noteSaved(saved);
    if (!saved)
        return;
    m_trip.reset();
    m_forecastLoad.cancel();
    emit tripChanged();
    showAdvice();
}

// A change the store could not save has not taken effect; the page says so until
// the next change is saved or the line is closed.
void PackingModel::noteSaved(bool saved)
{
    const QString line = saved ? QString() : KeyValueStore::writeFailedMessage();
    if (line == m_saveFailure)
        return;
    m_saveFailure = line;
    emit saveFailureChanged();
}
