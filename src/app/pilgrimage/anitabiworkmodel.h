/*
 * Declares the QML type behind a work's page, which can be driven in two ways. QML sets the input
 * properties and componentComplete starts the load; C++ uses the setters and then calls start
 * itself. The loader and the filter are child objects that QML reaches through constant
 * properties, while the heading, section and open landmark live here and announce their changes by
 * signal.
 */
#pragma once
#include "catalog/kelvocity.h"
#include "catalog/kelvoroute.h"
#include "pilgrimage/anitabiworkloader.h"
#include "pilgrimage/landmarkdetail.h"
#include "pilgrimage/landmarkfiltermodel.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

class AnitabiData;
class PilgrimageItineraries;
struct Endpoints;
struct KelvoCatalog;

// One work's page: its heading, the section shown and the landmark whose sheet
// is open, over the work's loading (`loader`) and the landmarks it shows
// (`filter`). A page is made anew for every work.
class AnitabiWorkModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double workId READ workIdValue WRITE setWorkId NOTIFY workIdChanged)
    Q_PROPERTY(QString entryTitle MEMBER m_entryTitle NOTIFY entryTitleChanged)
    Q_PROPERTY(QString entryRegion MEMBER m_entryRegion NOTIFY entryRegionChanged)
    Q_PROPERTY(KelvoCity nearbyCity MEMBER m_nearbyCity NOTIFY nearbyCityChanged)
    Q_PROPERTY(bool hasNearbyCity MEMBER m_hasNearbyCity NOTIFY hasNearbyCityChanged)
    Q_PROPERTY(bool isKnownAnime MEMBER m_isKnownAnime NOTIFY isKnownAnimeChanged)

    Q_PROPERTY(AnitabiWorkLoader *loader READ loader CONSTANT)
    Q_PROPERTY(LandmarkFilterModel *filter READ filter CONSTANT)

    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool bangumiLinkShown READ bangumiLinkShown NOTIFY bangumiLinkShownChanged)
    Q_PROPERTY(QUrl bangumiUrl READ bangumiUrl NOTIFY bangumiUrlChanged)
    Q_PROPERTY(QUrl originalMapUrl READ originalMapUrl NOTIFY originalMapUrlChanged)
    Q_PROPERTY(QUrl licenseUrl READ licenseUrl CONSTANT)

    Q_PROPERTY(Section section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QString planSegmentText READ planSegmentText NOTIFY planSegmentTextChanged)
    Q_PROPERTY(bool hasWalk READ hasWalk NOTIFY walkChanged)
    Q_PROPERTY(KelvoRoute walk READ walk NOTIFY walkChanged)

    Q_PROPERTY(bool pointShown READ pointShown NOTIFY pointShownChanged)
    Q_PROPERTY(LandmarkDetail point READ point NOTIFY pointChanged)
public:
    // CuratedWalk can be stored without a walk; section() then reports Landmarks.
    enum class Section { Landmarks, Itinerary, CuratedWalk };
    Q_ENUM(Section)

    explicit AnitabiWorkModel(QObject *parent = nullptr);
    // All four services are kept by reference, here or in the loader, so they must outlive this
    // object.
    AnitabiWorkModel(AnitabiData &anitabi, PilgrimageItineraries &plans, const KelvoCatalog &catalog,
                     const Endpoints &hosts, QObject *parent = nullptr);

    // Required by QQmlParserStatus; nothing needs doing before the properties are set.
    void classBegin() override {}
    void componentComplete() override;

    qint64 workId() const { return m_workId; }
    // QML numbers are doubles, which hold whole numbers exactly up to 2^53.
    double workIdValue() const { return double(m_workId); }
    // Drops any fraction, so 42.9 counts as 42, and does nothing when the ID is the current one.
    void setWorkId(double id);
    // C++ callers: the inputs the browser gives, then start().
    void setEntry(const QString &title, const QString &region, bool isKnownAnime);
    // Passing nullopt clears the city and turns hasNearbyCity off.
    void setNearbyCity(std::optional<KelvoCity> city);
    // Reads the work ID as it is now, so setWorkId comes first. Calling it again looks the walk up
    // again and restarts the load.
    void start();

    // Owned by this object as its QObject parent, like the filter; callers must not delete it.
    AnitabiWorkLoader *loader() const { return m_loader; }
    LandmarkFilterModel *filter() const { return m_filter; }

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool bangumiLinkShown() const { return m_bangumiLinkShown; }
    QUrl bangumiUrl() const { return m_bangumiUrl; }
    QUrl originalMapUrl() const { return m_originalMapUrl; }
    QUrl licenseUrl() const;

    // The section to display, which can differ from the stored one.
    Section section() const;
    void setSection(Section section);
    QString planSegmentText() const { return m_planSegmentText; }
    bool hasWalk() const { return m_walk.has_value(); }
    // A default route when there is none; hasWalk tells the two apart.
    KelvoRoute walk() const { return m_walk.value_or(KelvoRoute()); }

    bool pointShown() const { return m_point.has_value(); }
    // A default detail while no sheet is open; check pointShown first.
    LandmarkDetail point() const;

    Q_INVOKABLE void openPoint(const QString &pointId);
    Q_INVOKABLE void closePoint();
    Q_INVOKABLE void addToPlan(const QString &pointId);
    // From the sheet: the landmark as the sheet shows it, even when a reload
    // no longer lists it.
    Q_INVOKABLE void addShownPoint();
    // From the sheet: close it, then show the plan.
    Q_INVOKABLE void showItinerary();

signals:
    void workIdChanged();
    void entryTitleChanged();
    void entryRegionChanged();
    void nearbyCityChanged();
    void hasNearbyCityChanged();
    void isKnownAnimeChanged();
    void titleChanged();
    void subtitleChanged();
    void bangumiLinkShownChanged();
    void bangumiUrlChanged();
    void originalMapUrlChanged();
    void sectionChanged();
    void planSegmentTextChanged();
    void walkChanged();
    void pointShownChanged();
    // Also sent when the plan changes under an open sheet, even though the landmark itself is the
    // same.
    void pointChanged();

private:
    // The heading's texts and links from the inputs and the loaded work.
    void updateHeading();
    // The plan of this work changed (or another work's plan applies).
    void updatePlan();
    // The one place that changes the open landmark; nullopt closes the sheet.
    void setPoint(std::optional<AnitabiPoint> point);
    // Asks the plan on each call; the filter's list gets it as its callback.
    bool added(const QString &pointId) const;
    // Searches all landmarks of the loaded work, including those the filter hides, and returns a
    // copy that stays valid after a reload.
    std::optional<AnitabiPoint> findPoint(const QString &pointId) const;

    // Declared before the filter, whose callback reaches the plans through this object.
    PilgrimageItineraries &m_plans;
    const KelvoCatalog &m_catalog;
    const Endpoints &m_hosts;
    AnitabiWorkLoader *m_loader;
    LandmarkFilterModel *m_filter;

    qint64 m_workId = 0;
    QString m_entryTitle;
    QString m_entryRegion;
    KelvoCity m_nearbyCity;
    // Says whether m_nearbyCity counts, since a QML property cannot hold the optional directly.
    bool m_hasNearbyCity = false;
    // Starts true, so the Bangumi link shows before any input or work arrives.
    bool m_isKnownAnime = true;
    std::optional<KelvoRoute> m_walk;

    QString m_title;
    QString m_subtitle;
    bool m_bangumiLinkShown = true;
    QUrl m_bangumiUrl;
    QUrl m_originalMapUrl;
    // The text of an empty plan, matching what updatePlan gives for no stops.
    QString m_planSegmentText = u"我的路线"_qs;
    Section m_section = Section::Landmarks;
    // A copy rather than a pointer into the work, so the open sheet survives a reload that
    // replaces the landmarks.
    std::optional<AnitabiPoint> m_point;
};
