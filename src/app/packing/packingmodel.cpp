#include "packing/packingmodel.h"
#include "kelvodata.h"
#include "packing/packingadvice.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"
#include "text/displaytext.h"

PackingModel::PackingModel(QObject *parent)
    : PackingModel(AppServices::current().data, AppServices::current().checklists, parent)
{
}

PackingModel::PackingModel(KelvoData &data, PackingChecklistStore &store, QObject *parent)
    : QObject(parent),
      m_data(data),
      m_store(store),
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

// The lists follow the advice shown; the counts with them.
void PackingModel::showAdvice()
{
    const KelvoPacking advice = packing();
    m_clothing.show(advice.clothing, scope());
    m_items.show(advice.items, scope());
    emit adviceChanged();
    emit checklistChanged();
}

void PackingModel::setCity(const KelvoCity &city)
{
    if (city == m_city)
        return;
    m_city = city;
    emit cityChanged();
    showAdvice();
    restartLoad();
}

void PackingModel::setMonth(int month)
{
    if (month == m_month)
        return;
    m_month = month;
    emit monthChanged();
    showAdvice();
    restartLoad();
}

void PackingModel::componentComplete()
{
    m_complete = true;
    restartLoad();
}

// Identity = city and month: a change cancels the running load, so a late
// answer for the old scope is never shown.
void PackingModel::restartLoad()
{
    if (!m_complete || !m_city.isValid())
        return;
    m_load.restart(scope().key(), [this](CancelToken token) { return load(std::move(token), m_city, m_month); });
}

QCoro::Task<> PackingModel::load(CancelToken token, KelvoCity city, int month)
{
    const KelvoPacking advice = co_await m_data.packing(city, month);
    if (token.isCancelled())
        co_return;
    m_result = advice;
    m_resultScope = PackingChecklistScope{city.id, month};
    showAdvice();
}

KelvoPacking PackingModel::packing() const
{
    if (m_result && m_resultScope == scope())
        return *m_result;
    return PackingAdvice::localPacking(m_city, m_month, m_data.catalog());
}

QString PackingModel::headline() const
{
    return m_city.name + DisplayText::separator.toString() + QString::number(m_month) + u" 月"_qs;
}

bool PackingModel::hasTemperatures() const
{
    const KelvoPacking p = packing();
    return p.low && p.high;
}

QString PackingModel::temperatureText() const
{
    const KelvoPacking p = packing();
    if (!p.low || !p.high)
        return {};
    return QStringLiteral("%1° / %2°C").arg(*p.low).arg(*p.high);
}

QString PackingModel::rainText() const
{
    const KelvoPacking p = packing();
    return p.rain ? QStringLiteral("月均降水量 %1 mm").arg(*p.rain) : QString();
}

QString PackingModel::source() const
{
    return packing().source;
}

QUrl PackingModel::sourceUrl() const
{
    return packing().sourceUrl.value_or(QUrl());
}

bool PackingModel::isLive() const
{
    return m_result && m_resultScope == scope();
}

// Ticks of items no longer listed stay stored but are not counted.
int PackingModel::done() const
{
    const KelvoPacking p = packing();
    int count = 0;
    for (const KelvoPackingItem &item : p.clothing)
        count += m_store.isComplete(item.name, PackingChecklistCategory::Clothing, scope());
    for (const KelvoPackingItem &item : p.items)
        count += m_store.isComplete(item.name, PackingChecklistCategory::Items, scope());
    return count;
}

int PackingModel::total() const
{
    const KelvoPacking p = packing();
    return int(p.clothing.size() + p.items.size());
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
