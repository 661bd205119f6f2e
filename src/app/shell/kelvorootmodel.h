#pragma once
#include "catalog/kelvocity.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class KeyValueStore;
struct AppServices;
struct KelvoCatalog;

// State of one window: the destination, the travel month, the selected section
// and the two sheets.
class KelvoRootModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KelvoCity city READ city NOTIFY cityChanged)
    Q_PROPERTY(bool hasCity READ hasCity NOTIFY cityChanged)
    Q_PROPERTY(int month READ month WRITE setMonth NOTIFY monthChanged)
    // -1 when the user deselects the sidebar row.
    Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(bool showCityPicker READ showCityPicker WRITE setShowCityPicker NOTIFY showCityPickerChanged)
    Q_PROPERTY(bool showAbout READ showAbout WRITE setShowAbout NOTIFY showAboutChanged)
    // The line shown while the last chosen destination could not be saved, or
    // once the settings file was found damaged and set aside; else empty.
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailureChanged)
public:
    explicit KelvoRootModel(QObject *parent = nullptr);
    KelvoRootModel(const KelvoCatalog &catalog, KeyValueStore &store, int month,
                   QObject *parent = nullptr);

    const KelvoCity &city() const { return m_city; }
    bool hasCity() const { return m_city.isValid(); }
    int month() const { return m_month; }
    void setMonth(int month);
    int selection() const { return m_selection; }
    void setSelection(int selection);
    QString detailTitle() const;
    QVariantList sections() const;
    bool showCityPicker() const { return m_showCityPicker; }
    void setShowCityPicker(bool show);
    bool showAbout() const { return m_showAbout; }
    void setShowAbout(bool show);

    QString saveFailure() const { return m_saveFailure; }

    // The picker's choose action: becomes the destination and is remembered;
    // a city that cannot be saved does not become the destination.
    Q_INVOKABLE void chooseCity(const KelvoCity &city);
    Q_INVOKABLE void dismissSaveFailure();

signals:
    void cityChanged();
    void monthChanged();
    void selectionChanged();
    void showCityPickerChanged();
    void showAboutChanged();
    void saveFailureChanged();

private:
    KelvoRootModel(const AppServices &services, QObject *parent);
    void setSaveFailure(const QString &line);

    KeyValueStore &m_store;
    KelvoCity m_city;
    int m_month = 1;
    int m_selection = 0;
    bool m_showCityPicker = false;
    bool m_showAbout = false;
    QString m_saveFailure;
};
