#pragma once
#include "anime/pilgrimagedirectory.h"
#include "catalog/kelvocity.h"
#include "pilgrimage/worklistmodel.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>

class MapTiles;

// State of the pilgrimage browser: the work list for the destination or the
// query, the selection, and the title search that runs 0.3 s after typing
// stops. Only a search for the current text is ever shown. While the app
// knows it has no network (its last tile or picture request found none), works
// without packaged landmarks say they need it, and picking one shows that
// instead of a page that can only fail.
class PilgrimageBrowserModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KelvoCity city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool currentRegionOnly READ currentRegionOnly WRITE setCurrentRegionOnly NOTIFY currentRegionOnlyChanged)
    Q_PROPERTY(bool searchEnabled READ searchEnabled NOTIFY queryShapeChanged)
    Q_PROPERTY(bool regionPickerShown READ regionPickerShown NOTIFY queryShapeChanged)
    Q_PROPERTY(WorkListModel *works READ works CONSTANT)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY statusChanged)
    Q_PROPERTY(bool searchingShown READ searchingShown NOTIFY statusChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(double selectedID READ selectedWorkID NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedRegion READ selectedRegion NOTIFY selectionChanged)
    Q_PROPERTY(bool hasNearbyCity READ hasNearbyCity NOTIFY selectionChanged)
    Q_PROPERTY(bool isKnownAnime READ isKnownAnime NOTIFY selectionChanged)
    // The selected work has no packaged landmarks and the network is out.
    Q_PROPERTY(bool selectedNeedsNetwork READ selectedNeedsNetwork NOTIFY selectionChanged)
    Q_PROPERTY(QUrl fullMapUrl READ fullMapUrl CONSTANT)
public:
    enum class Status { None, EmptyRegion, SubmitPrompt, AskForTitle, TitleSearch };
    Q_ENUM(Status)
    using TitleSearch = PilgrimageDirectory::TitleSearch;
    static constexpr int debounceMs = 300;

    explicit PilgrimageBrowserModel(QObject *parent = nullptr);
    PilgrimageBrowserModel(AnimeSearch &search, const Endpoints &hosts, const MapTiles &network,
                           QObject *parent = nullptr);

    KelvoCity city() const { return m_city; }
    void setCity(const KelvoCity &city);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool currentRegionOnly() const { return m_currentRegionOnly; }
    void setCurrentRegionOnly(bool on);

    // The rules evaluated on the current state; made again only when the state changed.
    const PilgrimageDirectory &directory() const;
    const TitleSearch &titleSearch() const { return m_titleSearch; }

    bool searchEnabled() const { return m_shown.searchEnabled; }
    bool regionPickerShown() const { return !m_shown.searchEnabled; }
    WorkListModel *works() const { return m_works; }
    Status status() const { return m_shown.status; }
    QString statusText() const { return m_shown.statusText; }
    bool retryShown() const { return m_shown.retryShown; }
    bool searchingShown() const { return m_shown.searchingShown; }
    bool hasSelection() const { return m_shown.selected.has_value(); }
    double selectedWorkID() const { return m_shown.selected ? double(m_shown.selected->id) : 0; }
    QString selectedTitle() const { return m_shown.selected ? m_shown.selected->title : QString(); }
    QString selectedRegion() const { return m_shown.selected ? m_shown.selected->region : QString(); }
    bool hasNearbyCity() const { return m_shown.hasNearbyCity; }
    bool isKnownAnime() const { return m_shown.isKnownAnime; }
    bool selectedNeedsNetwork() const { return m_shown.needsNetwork; }
    QUrl fullMapUrl() const { return m_hosts.anitabiFullMap; }

    Q_INVOKABLE void select(double id);
    // Shows the work's page: picked in the list shown, else in every region's
    // list without a search.
    Q_INVOKABLE void openWork(double id);
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void retryTitleSearch();
    // Opens the selected work's page although the network seemed out.
    Q_INVOKABLE void loadSelectedOnline();

signals:
    void cityChanged();
    void queryChanged();
    void currentRegionOnlyChanged();
    void queryShapeChanged();
    void statusChanged();
    void selectionChanged();

private:
    // What the page shows, derived from the state in one place.
    struct Shown {
        bool searchEnabled = false;
        Status status = Status::None;
        QString statusText;
        bool retryShown = false;
        bool searchingShown = false;
        std::optional<AnitabiIndexEntry> selected;
        bool hasNearbyCity = false;
        bool isKnownAnime = true;
        bool needsNetwork = false;
        QSet<qint64> listedNeedingNetwork;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    Shown derive() const;
    // After every change of the state: the rows that changed and the signals of what changed.
    void update();
    QString requestTitle() const;
    void restartTitleSearch();
    QCoro::Task<> loadTitles(CancelToken token, QString title);
    void setTitleSearch(TitleSearch search);

    AnimeSearch &m_search;
    const Endpoints &m_hosts;
    const MapTiles &m_network;
    std::optional<qint64> m_loadOnline; // picked to load although offline
    KelvoCity m_city;
    QString m_query;
    bool m_currentRegionOnly = true;
    std::optional<qint64> m_selectedID;
    std::optional<qint64> m_submittedID;
    int m_searchRevision = 0;
    TitleSearch m_titleSearch;
    std::shared_ptr<const PilgrimageRegion::NearbyWorks> m_nearbyWorks;
    ViewTask m_task;
    // The title matching behind it runs ICU on each entry: made again only when the state changed.
    mutable std::optional<PilgrimageDirectory> m_directory;
    WorkListModel *m_works;
    Shown m_shown;
};
