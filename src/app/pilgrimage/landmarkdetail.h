/*
 * Defines the value that carries one landmark from AnitabiWorkModel to the sheet. of() fills it in
 * one go and QML reads it through constant properties, so a change such as a new added mark
 * arrives as a whole new value and not as an update of a field.
 */
#pragma once
#include "anime/anitabiwork.h"

#include <QQmlEngine>
#include <QUrl>

struct Endpoints;

// What the landmark sheet shows of one landmark, every row's text and link
// made here; an empty text or link leaves its row out.
struct LandmarkDetail {
    Q_GADGET
    QML_VALUE_TYPE(landmarkDetail)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString originalName MEMBER originalName CONSTANT)
    Q_PROPERTY(QString sceneLabel MEMBER sceneLabel CONSTANT)
    Q_PROPERTY(bool canAdd MEMBER canAdd CONSTANT)
    Q_PROPERTY(bool added MEMBER added CONSTANT)
    // Shown only together with a linked credit.
    Q_PROPERTY(QUrl still MEMBER still CONSTANT)
    Q_PROPERTY(bool hasStill READ hasStill CONSTANT)
    Q_PROPERTY(QString credit MEMBER credit CONSTANT)
    Q_PROPERTY(QUrl creditUrl MEMBER creditUrl CONSTANT)
    Q_PROPERTY(bool creditLinked READ creditLinked CONSTANT)
    Q_PROPERTY(QString coordinate MEMBER coordinate CONSTANT)
    Q_PROPERTY(QUrl placeUrl MEMBER placeUrl CONSTANT)
    Q_PROPERTY(QUrl destinationUrl MEMBER destinationUrl CONSTANT)
    Q_PROPERTY(QUrl anitabiUrl MEMBER anitabiUrl CONSTANT)
public:
    QString id;
    QString name;
    QString originalName;
    QString sceneLabel;
    // A default value, with false flags and empty texts, is what the model returns while no
    // landmark is open.
    bool canAdd = false;
    bool added = false;
    QUrl still;
    QString credit;
    QUrl creditUrl;
    QString coordinate;
    QUrl placeUrl;
    QUrl destinationUrl;
    QUrl anitabiUrl;

    bool hasStill() const { return !still.isEmpty(); }
    // False for a credit that is text without a link.
    bool creditLinked() const { return !creditUrl.isEmpty(); }

    static LandmarkDetail of(const AnitabiPoint &point, qint64 workId, bool added, const Endpoints &hosts);
    // Compares every member, so a field added later is included without further work.
    friend bool operator==(const LandmarkDetail &, const LandmarkDetail &) = default;
};
