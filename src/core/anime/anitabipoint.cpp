#include "anime/anitabipoint.h"
#include "platform/hashing.h"
#include "text/displaytext.h"
#include "text/searchtext.h"

#include <algorithm>

namespace {

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "3", "01" or "12.5"; anything else names an episode ("OP", "第4季第13集").
bool isNumbered(QStringView episode)
{
    const qsizetype dot = episode.indexOf(u'.');
    return dot < 0 ? isDigits(episode) : isDigits(episode.first(dot)) && isDigits(episode.sliced(dot + 1));
}

} // namespace

std::optional<QString> AnitabiPoint::timecode() const
{
    if (!seconds)
        return std::nullopt;
    const qint64 s = *seconds;
    const QString minutes = QString::asprintf("%02lld:%02lld", (s / 60) % 60, s % 60);
    if (s >= 3600)
        return QString::number(s / 3600) + u':' + minutes;
    return minutes;
}

std::optional<QString> AnitabiPoint::sceneLabel() const
{
    QStringList parts;
    if (episode)
        parts << (isNumbered(*episode) ? u"第 "_qs + *episode + u" 集"_qs : *episode);
    if (const auto time = timecode())
        parts << *time;
    if (parts.isEmpty())
        return std::nullopt;
    return DisplayText::joinParts(parts);
}

bool AnitabiPoint::matchesSearch(const QString &key) const
{
    return SearchText::key(name).contains(key)
        || (originalName && SearchText::key(*originalName).contains(key));
}

size_t qHash(const AnitabiPoint &p, size_t seed)
{
    return qHashMulti(seed, p.id, p.name, optionalHash(p.originalName), optionalHash(p.latitude),
                      optionalHash(p.longitude), optionalHash(p.episode), optionalHash(p.seconds),
                      optionalHash(p.imageURL), optionalHash(p.origin), optionalHash(p.originURL));
}
