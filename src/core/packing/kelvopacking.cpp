#include "packing/kelvopacking.h"
#include "platform/strictjson.h"

KelvoPackingItem KelvoPackingItem::read(StrictJson &json, const QJsonObject &o)
{
    return {json.text(o, QLatin1StringView("name")),
            json.text(o, QLatin1StringView("description"))};
}

QJsonObject KelvoPackingItem::toJson() const
{
    return {{"name", name}, {"description", description}};
}

size_t qHash(const KelvoPackingItem &item, size_t seed)
{
    return qHashMulti(seed, item.name, item.description);
}
