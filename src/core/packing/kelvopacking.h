#pragma once
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>
#include <optional>

class StrictJson;

// One line of packing advice; `name` is its identity within a list.
struct KelvoPackingItem {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
public:
    QString name;
    QString description;

    static KelvoPackingItem read(StrictJson &json, const QJsonObject &o);
    QJsonObject toJson() const;
    friend bool operator==(const KelvoPackingItem &, const KelvoPackingItem &) = default;
};
size_t qHash(const KelvoPackingItem &item, size_t seed = 0);

// Packing advice for one city and month.
struct KelvoPacking {
    std::optional<qint64> low;
    std::optional<qint64> high;
    std::optional<qint64> rain;
    QString source;
    std::optional<QUrl> sourceUrl;
    QList<KelvoPackingItem> clothing;
    QList<KelvoPackingItem> items;
    friend bool operator==(const KelvoPacking &, const KelvoPacking &) = default;
};
