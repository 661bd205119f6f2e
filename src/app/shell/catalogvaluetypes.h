#pragma once
#include "catalog/kelvocity.h"
#include "catalog/kelvoroute.h"

#include <QQmlEngine>

// The model values as QML value types (kelvoCity, kelvoSpot, kelvoRoute).
struct KelvoCityForeign {
    Q_GADGET
    QML_FOREIGN(KelvoCity)
    QML_VALUE_TYPE(kelvoCity)
};

struct KelvoSpotForeign {
    Q_GADGET
    QML_FOREIGN(KelvoSpot)
    QML_VALUE_TYPE(kelvoSpot)
};

struct KelvoRouteForeign {
    Q_GADGET
    QML_FOREIGN(KelvoRoute)
    QML_VALUE_TYPE(kelvoRoute)
};
