#pragma once
#include "catalog/kelvospot.h"
#include <QList>
#include <QStringList>
#include <QVariantList>

// A destination city: from the catalog, or found by city search ("geo-" IDs).
struct KelvoCity {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString native MEMBER native)
    Q_PROPERTY(QString country MEMBER country)
    Q_PROPERTY(QString countryCode MEMBER countryCode)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double lon MEMBER lon)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString image READ imageText)
    Q_PROPERTY(QString region READ region)
    Q_PROPERTY(bool isValid READ isValid)
public:
    QString id;
    QString name;
    QString native;
    QString country;
    QString countryCode;
    double lat = 0;
    double lon = 0;
    QStringList aliases;
    QString description;
    std::optional<QString> image;
    QList<KelvoSpot> spots;

    // Second display line: native name (when it differs) · country.
    QString region() const;
    QString imageText() const { return image.value_or(QString()); }
    bool isValid() const { return !id.isEmpty(); }

    static KelvoCity read(StrictJson &json, const QJsonObject &o);
    // Strict decoding of one city document; absent on any fault.
    static std::optional<KelvoCity> fromJson(const QByteArray &bytes);
    static std::optional<KelvoCity> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    friend bool operator==(const KelvoCity &, const KelvoCity &) = default;
};
size_t qHash(const KelvoCity &city, size_t seed = 0);
