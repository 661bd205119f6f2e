#include "catalog/kelvosection.h"

namespace Sections {

QString title(KelvoSection section)
{
    switch (section) {
    case KelvoSection::Explore: return QStringLiteral("城市探索");
    case KelvoSection::Pilgrimage: return QStringLiteral("圣地巡礼");
    case KelvoSection::Packing: return QStringLiteral("行前装备");
    }
    return {};
}

QString symbol(KelvoSection section)
{
    switch (section) {
    case KelvoSection::Explore: return QStringLiteral("safari");
    case KelvoSection::Pilgrimage: return QStringLiteral("film");
    case KelvoSection::Packing: return QStringLiteral("suitcase");
    }
    return {};
}

std::optional<KelvoSection> fromTitle(const QString &text)
{
    for (KelvoSection s : all)
        if (title(s) == text)
            return s;
    return std::nullopt;
}

} // namespace Sections
