#pragma once
#include "catalog/kelvoroute.h"
#include "catalog/kelvospot.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

// The links and numbered stops shown by the spot sheet and the route page.
class DetailLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Link {
        QString label;
        QUrl url;
        QString symbol; // empty: none
        friend bool operator==(const Link &, const Link &) = default;
    };
    struct Stop {
        int number = 0;
        KelvoSpot spot;
        std::optional<Link> link; // "查看起点" or the walk from the previous stop
    };

    explicit DetailLinks(QObject *parent = nullptr) : QObject(parent) {}

    static QList<Link> forSpot(const KelvoSpot &spot);
    static QList<Link> forRoute(const KelvoRoute &route);
    static QList<Stop> stops(const KelvoRoute &route);

    // For QML: lists of {label, url, symbol} and of {number, name, subtitle,
    // description, linkLabel, linkUrl}.
    Q_INVOKABLE QVariantList spotLinks(const KelvoSpot &spot) const;
    Q_INVOKABLE QVariantList routeLinks(const KelvoRoute &route) const;
    Q_INVOKABLE QVariantList routeStops(const KelvoRoute &route) const;
};
