#include "anime/landmarkfilter.h"
#include "platform/geo.h"
#include "text/searchtext.h"

LandmarkFilter::LandmarkFilter(QList<AnitabiPoint> points) : m_points(std::move(points))
{
    m_keys.reserve(m_points.size());
    for (const AnitabiPoint &p : m_points) {
        // A key holds only letters, marks and numbers, so a match never spans the separator.
        QString key = SearchText::key(p.name);
        if (p.originalName)
            key += u'\n' + SearchText::key(*p.originalName);
        m_keys.append(key);
    }
}

QList<qsizetype> LandmarkFilter::shown(const QString &searchKey, std::optional<Geo::Coordinate> nearby) const
{
    QList<qsizetype> out;
    out.reserve(m_points.size());
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const AnitabiPoint &p = m_points[i];
        if (!searchKey.isEmpty()) {
            if (m_keys[i].contains(searchKey))
                out.append(i);
        } else if (!nearby
                   || (p.latitude && p.longitude
                       && Geo::distanceMeters(nearby->latitude, nearby->longitude, *p.latitude, *p.longitude)
                              <= nearbyMeters)) {
            out.append(i);
        }
    }
    return out;
}
