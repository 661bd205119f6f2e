#pragma once
#include "catalog/kelvospot.h"
#include <QList>

// A curated walk through the scenes of one anime work.
struct KelvoRoute {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString cityId MEMBER cityId)
    Q_PROPERTY(QString area MEMBER area)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QString distance MEMBER distance)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString image READ imageText)
public:
    QString id;
    QString cityId;
    QString area;
    QString title;
    QString description;
    QString duration;
    QString distance;
    QString note;
    std::optional<QString> image;
    std::optional<QUrl> source;
    std::optional<QString> sourceLabel;
    std::optional<QUrl> referenceUrl;
    QList<KelvoSpot> stops;

    QString imageText() const { return image.value_or(QString()); }

    static KelvoRoute read(StrictJson &json, const QJsonObject &o);
    QJsonObject toJson() const;
    friend bool operator==(const KelvoRoute &, const KelvoRoute &) = default;
};
size_t qHash(const KelvoRoute &route, size_t seed = 0);
