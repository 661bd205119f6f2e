#pragma once
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <optional>

class StrictJson;

// A place to visit: a curated spot, a stop of a route, or a nearby place.
struct KelvoSpot {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double lon MEMBER lon)
    Q_PROPERTY(QString image READ imageText)
    Q_PROPERTY(QUrl source READ sourceUrl)
public:
    QString id;
    QString name;
    QString subtitle;
    QString description;
    double lat = 0;
    double lon = 0;
    std::optional<QString> image;
    std::optional<QUrl> source;

    QString imageText() const { return image.value_or(QString()); }
    QUrl sourceUrl() const { return source.value_or(QUrl()); }

    static KelvoSpot read(StrictJson &json, const QJsonObject &o);
    QJsonObject toJson() const;
    friend bool operator==(const KelvoSpot &, const KelvoSpot &) = default;
};
size_t qHash(const KelvoSpot &spot, size_t seed = 0);
