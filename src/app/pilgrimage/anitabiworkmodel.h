/*
 * Declares the object that a work's page binds to, in QML or from C++. QML sets the inputs as
 * properties and componentComplete() starts the load; C++ callers use the setters and call start()
 * themselves. The properties share six signals, grouped by what changes together, so a new
 * property must name the signal that is really emitted when its value changes. The loaded work,
 * the filter over it and the list form a chain that is rebuilt in that order, while the open
 * landmark is a copy that stands apart from it.
 */
#pragma once
#include "anime/anitabiwork.h"
#include "anime/landmarkfilter.h"
#include "catalog/kelvocity.h"
#include "catalog/kelvoroute.h"
#include "pilgrimage/landmarkdetail.h"
#include "pilgrimage/landmarklistmodel.h"
#include "platform/canceltoken.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

class AnitabiData;
class PilgrimageItineraries;
struct Endpoints;
struct KelvoCatalog;

// State of one work's page: the packaged landmarks at once, the live ones when
// they arrive; the landmark search and the nearby filter; the section shown and
// the landmark whose sheet is open. A page is made anew for every work.
class AnitabiWorkModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double workId READ workIdValue WRITE setWorkId NOTIFY workChanged)
    Q_PROPERTY(QString entryTitle MEMBER m_entryTitle NOTIFY workChanged)
    Q_PROPERTY(QString entryRegion MEMBER m_entryRegion NOTIFY workChanged)
    Q_PROPERTY(KelvoCity nearbyCity MEMBER m_nearbyCity NOTIFY filterChanged)
    Q_PROPERTY(bool hasNearbyCity MEMBER m_hasNearbyCity NOTIFY filterChanged)
    Q_PROPERTY(bool isKnownAnime MEMBER m_isKnownAnime NOTIFY workChanged)

    Q_PROPERTY(QString title READ title NOTIFY workChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY workChanged)
    Q_PROPERTY(bool bangumiLinkShown READ bangumiLinkShown NOTIFY workChanged)
    Q_PROPERTY(QUrl bangumiUrl READ bangumiUrl NOTIFY workChanged)
    Q_PROPERTY(QUrl originalMapUrl READ originalMapUrl NOTIFY workChanged)
    Q_PROPERTY(QUrl licenseUrl READ licenseUrl CONSTANT)
    Q_PROPERTY(bool hasWork READ hasWork NOTIFY workChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY workChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY workChanged)

    Q_PROPERTY(Section section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QString planSegmentText READ planSegmentText NOTIFY planChanged)
    Q_PROPERTY(bool hasWalk READ hasWalk NOTIFY workChanged)
    Q_PROPERTY(KelvoRoute walk READ walk NOTIFY workChanged)

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY filterChanged)
    Q_PROPERTY(bool nearbyOnly READ nearbyOnly WRITE setNearbyOnly NOTIFY filterChanged)
    Q_PROPERTY(bool nearbyToggleShown READ nearbyToggleShown NOTIFY filterChanged)
    Q_PROPERTY(QString nearbyToggleText READ nearbyToggleText NOTIFY filterChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY shownChanged)
    Q_PROPERTY(QString partialLine READ partialLine NOTIFY workChanged)
    Q_PROPERTY(bool bundledLineShown READ bundledLineShown NOTIFY workChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY shownChanged)
    Q_PROPERTY(LandmarkListModel *landmarks READ landmarks CONSTANT)

    Q_PROPERTY(bool pointShown READ pointShown NOTIFY pointChanged)
    Q_PROPERTY(LandmarkDetail point READ point NOTIFY pointChanged)
public:
    // CuratedWalk may be stored while no walk exists; section() then reports Landmarks.
    enum class Section { Landmarks, Itinerary, CuratedWalk };
    Q_ENUM(Section)

    explicit AnitabiWorkModel(QObject *parent = nullptr);
    // The four services are kept as references, so they must outlive the model.
    AnitabiWorkModel(AnitabiData &anitabi, PilgrimageItineraries &plans, const KelvoCatalog &catalog,
                     const Endpoints &hosts, QObject *parent = nullptr);

    // Nothing to prepare: the work starts in componentComplete(), once QML has set the initial
    // properties.
    void classBegin() override {}
    void componentComplete() override;

    qint64 workId() const { return m_workId; }
    // QML numbers are doubles, which hold whole numbers exactly up to 2^53.
    double workIdValue() const { return double(m_workId); }
    void setWorkId(double id);
    // C++ callers: the inputs the browser gives, then start().
    void setEntry(const QString &title, const QString &region, bool isKnownAnime);
    // An empty optional turns the nearby filter off.
    void setNearbyCity(std::optional<KelvoCity> city);
    // Call it after the inputs are set. Calling it again looks up the walk anew and restarts the
    // load, without connecting the filter a second time.
    void start();

    QString title() const;
    QString subtitle() const;
    // A loaded work is enough to show the link, even for an entry not known as anime.
    bool bangumiLinkShown() const { return m_isKnownAnime || m_work.has_value(); }
    QUrl bangumiUrl() const;
    QUrl originalMapUrl() const;
    QUrl licenseUrl() const;
    bool hasWork() const { return m_work.has_value(); }
    // A reference into the model: a finished load may replace the value, so copy what must last.
    const std::optional<AnitabiWork> &work() const { return m_work; }
    QString failure() const { return m_failure; }
    bool loading() const { return m_loading; }

    Section section() const;
    void setSection(Section section);
    QString planSegmentText() const;
    bool hasWalk() const { return m_walk.has_value(); }
    // Gives an empty route when there is no walk; check hasWalk() first.
    KelvoRoute walk() const { return m_walk.value_or(KelvoRoute()); }

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool nearbyOnly() const { return m_nearbyOnly; }
    void setNearbyOnly(bool on);
    bool nearbyToggleShown() const;
    QString nearbyToggleText() const;
    // Whether the limit applies now, as opposed to nearbyOnly(), which is the bare choice of the
    // user.
    bool nearbyEnabled() const;
    // How many landmarks the list shows.
    qsizetype shownCount() const { return m_landmarks->rowCount(); }
    QString countLine() const;
    QString partialLine() const;
    bool bundledLineShown() const;
    QString emptyText() const;
    LandmarkListModel *landmarks() const { return m_landmarks; }

    bool pointShown() const { return m_point.has_value(); }
    LandmarkDetail point() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openPoint(const QString &pointId);
    Q_INVOKABLE void closePoint();
    Q_INVOKABLE void addToPlan(const QString &pointId);
    // From the sheet: the landmark as the sheet shows it, even when a reload
    // no longer lists it.
    Q_INVOKABLE void addShownPoint();
    // From the sheet: close it, then show the plan.
    Q_INVOKABLE void showItinerary();

signals:
    // Sent at the start of a load, when it ends uncancelled, and when the ID or the entry changes.
    void workChanged();
    // An input of the filter changed; the list may still hold the old rows when this arrives.
    void filterChanged();
    // The list has taken the new result, so its row count can be read.
    void shownChanged();
    void sectionChanged();
    void planChanged();
    // Sent also when this work's plan changes, because the sheet shows the added mark.
    void pointChanged();

private:
    // Loads the work (again after a refresh), cancelling the last load.
    void restartLoad();
    QCoro::Task<> load(CancelToken token, int reload);
    // Replaces work and filter together; setting one alone would let the list show landmarks of
    // another load.
    void setWork(std::optional<AnitabiWork> work);
    void updateShown();
    bool added(const QString &pointId) const;
    std::optional<AnitabiPoint> findPoint(const QString &pointId) const;

    AnitabiData &m_anitabi;
    PilgrimageItineraries &m_plans;
    const KelvoCatalog &m_catalog;
    const Endpoints &m_hosts;
    // Owned as a child object and never replaced, which is why its property can be constant.
    LandmarkListModel *m_landmarks;

    qint64 m_workId = 0;
    QString m_entryTitle;
    QString m_entryRegion;
    // Has meaning while m_hasNearbyCity is true; otherwise the nearby filter ignores it.
    KelvoCity m_nearbyCity;
    bool m_hasNearbyCity = false;
    bool m_isKnownAnime = true;
    std::optional<KelvoRoute> m_walk;

    std::optional<AnitabiWork> m_work;
    std::shared_ptr<const LandmarkFilter> m_filter; // over the loaded work's landmarks
    QString m_failure;
    // True from the beginning, so the page reads as loading before start() has run.
    bool m_loading = true;
    // Counts the refreshes; 0 marks the first load.
    int m_reload = 0;
    // On by default, yet without effect until a nearby city is set.
    bool m_nearbyOnly = true;
    QString m_query;
    Section m_section = Section::Landmarks;
    // A copy of the open landmark, empty while the sheet is closed; a reload does not touch it.
    std::optional<AnitabiPoint> m_point;
    // Declared last and therefore destroyed first, before the members that a load reads and
    // writes.
    ViewTask m_task;
};
