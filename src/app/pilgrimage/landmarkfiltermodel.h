#pragma once
#include "catalog/kelvocity.h"
#include "pilgrimage/landmarklistmodel.h"

#include <QObject>
#include <QQmlEngine>

// Which of the loaded landmarks a work's page shows: the search, the nearby
// filter and the lines that describe the result. The rows are `landmarks`; a
// keystroke changes them only where other landmarks show.
class LandmarkFilterModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool nearbyOnly READ nearbyOnly WRITE setNearbyOnly NOTIFY nearbyOnlyChanged)
    Q_PROPERTY(bool nearbyToggleShown READ nearbyToggleShown NOTIFY nearbyToggleShownChanged)
    Q_PROPERTY(QString nearbyToggleText READ nearbyToggleText NOTIFY nearbyToggleTextChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY countLineChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(LandmarkListModel *landmarks READ landmarks CONSTANT)
public:
    explicit LandmarkFilterModel(LandmarkListModel::Added added, QObject *parent = nullptr);

    // The work's landmarks (another work or a reload).
    void setPoints(const QList<AnitabiPoint> &points);
    void setNearbyCity(std::optional<KelvoCity> city);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool nearbyOnly() const { return m_nearbyOnly; }
    void setNearbyOnly(bool on);
    bool nearbyToggleShown() const { return m_toggleShown; }
    QString nearbyToggleText() const;
    bool nearbyEnabled() const { return m_toggleShown && m_nearbyOnly; }
    qsizetype shownCount() const { return m_landmarks->rowCount(); }
    QString countLine() const { return m_countLine; }
    QString emptyText() const { return m_emptyText; }
    LandmarkListModel *landmarks() const { return m_landmarks; }

signals:
    void queryChanged();
    void nearbyOnlyChanged();
    void nearbyToggleShownChanged();
    void nearbyToggleTextChanged();
    void countLineChanged();
    void emptyTextChanged();

private:
    // Shows the landmarks the inputs select, then says so in the lines.
    void update();

    LandmarkListModel *m_landmarks;
    std::shared_ptr<const LandmarkFilter> m_filter;
    std::optional<KelvoCity> m_city;
    QString m_query;
    QString m_searchKey;
    bool m_nearbyOnly = true;
    bool m_toggleShown = false;
    QString m_countLine;
    QString m_emptyText;
};
