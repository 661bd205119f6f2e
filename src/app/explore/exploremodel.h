#pragma once
#include "kelvodata.h"
#include "catalog/kelvocity.h"
#include "platform/canceltoken.h"
#include "places/placepictures.h"

#include <QObject>
#include <QQmlEngine>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

// State of the explore page: the city's curated spots, or nearby places found
// by a load task whose identity is the city and a retry token.
class ExploreModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KelvoCity city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(bool curated READ curated NOTIFY cityChanged)
    Q_PROPERTY(QString placesTitle READ placesTitle NOTIFY cityChanged)
    Q_PROPERTY(QString heroPicture READ heroPicture NOTIFY cityChanged)
    Q_PROPERTY(QString heroButtonText READ heroButtonText NOTIFY cityChanged)
    // The visible places: the curated spots, else the nearby ones (kelvoSpot values).
    Q_PROPERTY(QVariantList places READ places NOTIFY placesChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY placesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    // Lead pictures of the places without one of their own, by place id:
    // {thumbnail, title, article}; a place without an entry shows the placeholder.
    Q_PROPERTY(QVariantMap pictures READ pictures NOTIFY picturesChanged)
    // The searched city's lead picture; empty for the placeholder.
    Q_PROPERTY(QUrl heroPhoto READ heroPhoto NOTIFY picturesChanged)
public:
    explicit ExploreModel(QObject *parent = nullptr);
    ExploreModel(KelvoData &data, PlacePictures &pictures, QObject *parent = nullptr);

    const KelvoCity &city() const { return m_city; }
    void setCity(const KelvoCity &city);
    bool curated() const { return !m_city.spots.isEmpty(); }
    QString placesTitle() const;
    QString heroPicture() const;
    QString heroButtonText() const;
    QList<KelvoSpot> visiblePlaces() const { return curated() ? m_city.spots : m_nearby; }
    QVariantList places() const;
    QString countText() const;
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QVariantMap pictures() const { return m_pictures; }
    QUrl heroPhoto() const { return m_heroPhoto; }

    // A fresh retry token restarts the load.
    Q_INVOKABLE void retry();

signals:
    void cityChanged();
    void placesChanged();
    void loadingChanged();
    void failedChanged();
    void picturesChanged();

private:
    void restartLoad();
    QCoro::Task<> load(CancelToken token, KelvoCity city);
    QCoro::Task<> showPictures(CancelToken token, KelvoCity city, QList<KelvoSpot> places);
    void setPictures(QVariantMap pictures, QUrl hero);
    void setNearby(QList<KelvoSpot> nearby);
    void setLoading(bool loading);
    void setFailed(bool failed);

    KelvoData &m_data;
    PlacePictures &m_pictureService;
    KelvoCity m_city;
    QUuid m_reload = QUuid::createUuid();
    QList<KelvoSpot> m_nearby;
    bool m_loading = false;
    bool m_failed = false;
    QVariantMap m_pictures;
    QUrl m_heroPhoto;
    ViewTask m_load; // last: destroyed first, cancelling the task
};
