#include "packing/packingmodel.h"
#include "kelvodata.h"
#include "packing/packingadvice.h"
#include "platform/keyvaluestore.h"
#include "text/displaytext.h"

PackingModel::PackingModel(QObject *parent)
    : PackingModel(KelvoData::shared(), PackingChecklistStore::shared(), parent)
{
}

PackingModel::PackingModel(KelvoData &data, PackingChecklistStore &store, QObject *parent)
    : QObject(parent), m_data(data)
{
    useStore(store);
}

PackingModel::~PackingModel() = default;

void PackingModel::useStore(PackingChecklistStore &store)
{
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = &store;
    connect(m_store, &PackingChecklistStore::changed, this, &PackingModel::checklistChanged);
    emit checklistChanged();
}

void PackingModel::setOwnStore(bool own)
{
    if (own == ownStore())
        return;
    if (own) {
        m_ownSettings = std::make_unique<SettingsStore>();
        m_ownStore = std::make_unique<PackingChecklistStore>(*m_ownSettings);
        useStore(*m_ownStore);
    } else {
        useStore(PackingChecklistStore::shared());
        m_ownStore.reset();
        m_ownSettings.reset();
    }
}

void PackingModel::setCity(const KelvoCity &city)
{
    if (city == m_city)
        return;
    m_city = city;
    emit cityChanged();
    emit adviceChanged();
    emit checklistChanged();
    restartLoad();
}

void PackingModel::setMonth(int month)
{
    if (month == m_month)
        return;
    m_month = month;
    emit monthChanged();
    emit adviceChanged();
    emit checklistChanged();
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
    emit adviceChanged();
    emit checklistChanged();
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

QVariantList PackingModel::rows(const QList<KelvoPackingItem> &list, PackingChecklistCategory category) const
{
    QVariantList out;
    for (const KelvoPackingItem &item : list)
        out.append(QVariantMap{{u"name"_qs, item.name},
                               {u"description"_qs, item.description},
                               {u"checked"_qs, m_store->isComplete(item.name, category, scope())}});
    return out;
}

QVariantList PackingModel::clothing() const
{
    return rows(packing().clothing, PackingChecklistCategory::Clothing);
}

QVariantList PackingModel::items() const
{
    return rows(packing().items, PackingChecklistCategory::Items);
}

// Ticks of items no longer listed stay stored but are not counted.
int PackingModel::done() const
{
    const KelvoPacking p = packing();
    int count = 0;
    for (const KelvoPackingItem &item : p.clothing)
        count += m_store->isComplete(item.name, PackingChecklistCategory::Clothing, scope());
    for (const KelvoPackingItem &item : p.items)
        count += m_store->isComplete(item.name, PackingChecklistCategory::Items, scope());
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
    return m_store->hasProgress(scope());
}

void PackingModel::setChecked(const QString &category, const QString &name, bool checked)
{
    if (category != u"clothing" && category != u"items")
        return;
    m_store->setComplete(checked, name,
                         category == u"clothing" ? PackingChecklistCategory::Clothing
                                                 : PackingChecklistCategory::Items,
                         scope());
}

void PackingModel::resetProgress()
{
    m_store->resetProgress(scope());
}
