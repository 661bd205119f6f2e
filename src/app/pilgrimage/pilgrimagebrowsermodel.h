#pragma once
#include "anime/pilgrimagedirectory.h"
#include "catalog/kelvocity.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// State of the pilgrimage browser: the work list for the destination or the
// query, the selection, and the title search that runs 0.3 s after typing
// stops. Only a search for the current text is ever shown.
class PilgrimageBrowserModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KelvoCity city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool currentRegionOnly READ currentRegionOnly WRITE setCurrentRegionOnly NOTIFY stateChanged)
    Q_PROPERTY(bool searchEnabled READ searchEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool regionPickerShown READ regionPickerShown NOTIFY stateChanged)
    Q_PROPERTY(QVariantList works READ works NOTIFY stateChanged)
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY stateChanged)
    Q_PROPERTY(bool searchingShown READ searchingShown NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)
    Q_PROPERTY(double selectedID READ selectedWorkID NOTIFY stateChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY stateChanged)
    Q_PROPERTY(QString selectedRegion READ selectedRegion NOTIFY stateChanged)
    Q_PROPERTY(bool hasNearbyCity READ hasNearbyCity NOTIFY stateChanged)
    Q_PROPERTY(bool isKnownAnime READ isKnownAnime NOTIFY stateChanged)
    Q_PROPERTY(QUrl fullMapUrl READ fullMapUrl CONSTANT)
public:
    enum class Status { None, EmptyRegion, SubmitPrompt, AskForTitle, TitleSearch };
    Q_ENUM(Status)
    using TitleSearch = PilgrimageDirectory::TitleSearch;
    static constexpr int debounceMs = 300;

    explicit PilgrimageBrowserModel(QObject *parent = nullptr);
    PilgrimageBrowserModel(AnimeSearch &search, const Endpoints &hosts, QObject *parent = nullptr);

    KelvoCity city() const { return m_city; }
    void setCity(const KelvoCity &city);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool currentRegionOnly() const { return m_currentRegionOnly; }
    void setCurrentRegionOnly(bool on);

    // The rules evaluated on the current state; made again only when the state changed.
    const PilgrimageDirectory &directory() const;
    const TitleSearch &titleSearch() const { return m_titleSearch; }

    bool searchEnabled() const;
    bool regionPickerShown() const;
    QVariantList works() const;
    Status status() const;
    QString statusText() const;
    bool retryShown() const;
    bool searchingShown() const;
    bool hasSelection() const;
    double selectedWorkID() const;
    QString selectedTitle() const;
    QString selectedRegion() const;
    bool hasNearbyCity() const;
    bool isKnownAnime() const;
    QUrl fullMapUrl() const { return m_hosts.anitabiFullMap; }

    Q_INVOKABLE void select(double id);
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void retryTitleSearch();

signals:
    void cityChanged();
    void queryChanged();
    void stateChanged();

private:
    QString requestTitle() const;
    void restartTitleSearch();
    QCoro::Task<> loadTitles(CancelToken token, QString title);
    void setTitleSearch(TitleSearch search);

    AnimeSearch &m_search;
    const Endpoints &m_hosts;
    KelvoCity m_city;
    QString m_query;
    bool m_currentRegionOnly = true;
    std::optional<qint64> m_selectedID;
    std::optional<qint64> m_submittedID;
    int m_searchRevision = 0;
    TitleSearch m_titleSearch;
    std::shared_ptr<const PilgrimageRegion::NearbyWorks> m_nearbyWorks;
    ViewTask m_task;
    // Every getter asks it, and the title matching behind it runs ICU on each entry.
    mutable std::optional<PilgrimageDirectory> m_directory;
};
