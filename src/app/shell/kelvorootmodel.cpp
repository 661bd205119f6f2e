#include "shell/kelvorootmodel.h"
#include "catalog/destinationpreferences.h"
#include "catalog/kelvocatalog.h"
#include "catalog/kelvosection.h"
#include "platform/clock.h"
#include "platform/keyvaluestore.h"
#include "services/appservices.h"


KelvoRootModel::KelvoRootModel(QObject *parent) : KelvoRootModel(AppServices::current(), parent) {}

KelvoRootModel::KelvoRootModel(const AppServices &services, QObject *parent)
    : KelvoRootModel(services.catalog, services.store, services.clock.now().toLocalTime().date().month(),
                     parent)
{
}

KelvoRootModel::KelvoRootModel(const KelvoCatalog &catalog, KeyValueStore &store, int month,
                               QObject *parent)
    : QObject(parent), m_store(store), m_month(month)
{
    if (auto restored = DestinationPreferences(m_store).restore(catalog.cities()))
        m_city = *restored;
    else if (!catalog.cities().isEmpty())
        m_city = catalog.cities().first();
    const auto tellDamage = [this] {
        if (const QString notice = m_store.takeDamageNotice(); !notice.isEmpty())
            setSaveFailure(notice);
    };
    tellDamage();
    connect(&m_store, &KeyValueStore::damageNoticed, this, tellDamage);
    // Changes kept waiting for another kelvo's lock: not saved until written.
    connect(&m_store, &KeyValueStore::saveOverdueChanged, this, [this] {
        if (m_store.saveOverdue())
            setSaveFailure(KeyValueStore::writeFailedMessage());
        else if (m_saveFailure == KeyValueStore::writeFailedMessage())
            setSaveFailure({});
    });
}

void KelvoRootModel::setMonth(int month)
{
    month = std::clamp(month, 1, 12);
    if (month == m_month)
        return;
    m_month = month;
    emit monthChanged();
}

void KelvoRootModel::setSelection(int selection)
{
    if (selection < 0 || selection >= Sections::all.size())
        selection = -1;
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

QString KelvoRootModel::detailTitle() const
{
    if (m_selection < 0)
        return Sections::title(KelvoSection::Explore);
    return Sections::title(Sections::all.at(m_selection));
}

QVariantList KelvoRootModel::sections() const
{
    QVariantList rows;
    for (KelvoSection s : Sections::all)
        rows.append(QVariantMap{{QStringLiteral("title"), Sections::title(s)},
                                {QStringLiteral("symbol"), Sections::symbol(s)}});
    return rows;
}

void KelvoRootModel::setShowCityPicker(bool show)
{
    if (show == m_showCityPicker)
        return;
    m_showCityPicker = show;
    emit showCityPickerChanged();
}

void KelvoRootModel::setShowAbout(bool show)
{
    if (show == m_showAbout)
        return;
    m_showAbout = show;
    emit showAboutChanged();
}

void KelvoRootModel::chooseCity(const KelvoCity &city)
{
    if (!city.isValid())
        return;
    if (!DestinationPreferences(m_store).save(city)) {
        setSaveFailure(KeyValueStore::writeFailedMessage());
        return;
    }
    // Saved: a failure line goes; a damage notice stays until it is closed.
    if (m_saveFailure == KeyValueStore::writeFailedMessage())
        setSaveFailure({});
    if (city == m_city)
        return;
    m_city = city;
    emit cityChanged();
}

void KelvoRootModel::dismissSaveFailure()
{
    setSaveFailure({});
}

void KelvoRootModel::setSaveFailure(const QString &line)
{
    if (line == m_saveFailure)
        return;
    m_saveFailure = line;
    emit saveFailureChanged();
}
