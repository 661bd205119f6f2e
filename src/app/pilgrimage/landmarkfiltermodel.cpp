/*
 * Turns the search, the nearby switch and the city into the set of landmarks shown, plus the lines
 * describing it. Every input setter stores its value and ends in update, which works in a fixed
 * order: toggle, rows, then texts, each step reading the one before.
 */
#include "pilgrimage/landmarkfiltermodel.h"

#include "text/searchtext.h"

LandmarkFilterModel::LandmarkFilterModel(LandmarkListModel::Added added, QObject *parent)
    : QObject(parent), m_landmarks(new LandmarkListModel(std::move(added), this)),
      m_filter(std::make_shared<const LandmarkFilter>())
{
    update();
}

void LandmarkFilterModel::setPoints(const QList<AnitabiPoint> &points)
{
    // Always a new filter object, which makes the list reset even when the landmarks are equal.
    m_filter = std::make_shared<const LandmarkFilter>(points);
    update();
}

void LandmarkFilterModel::setNearbyCity(std::optional<KelvoCity> city)
{
    if (city == m_city)
        return;
    // The text contains the city's name, so it is read before and after the change.
    const QString text = nearbyToggleText();
    m_city = std::move(city);
    if (text != nearbyToggleText())
        emit nearbyToggleTextChanged();
    update();
}

void LandmarkFilterModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    m_searchKey = SearchText::key(query);
    emit queryChanged();
    update();
}

void LandmarkFilterModel::setNearbyOnly(bool on)
{
    if (on == m_nearbyOnly)
        return;
    m_nearbyOnly = on;
    emit nearbyOnlyChanged();
    update();
}

QString LandmarkFilterModel::nearbyToggleText() const
{
    return u"仅看"_qs + (m_city ? m_city->name : QString()) + u"附近"_qs;
}

void LandmarkFilterModel::update()
{
    // A search hides the toggle and with it the nearby limit, so it covers all loaded landmarks.
    // The switch keeps its value and applies again once the search is cleared.
    const bool toggleShown = m_city && m_searchKey.isEmpty();
    if (toggleShown != m_toggleShown) {
        m_toggleShown = toggleShown;
        emit nearbyToggleShownChanged();
    }
    std::optional<Geo::Coordinate> centre;
    // Relies on m_toggleShown set just above, which is true only with a city, so m_city has a
    // value here.
    if (nearbyEnabled())
        centre = Geo::Coordinate{m_city->lat, m_city->lon};
    // The list (and the map's pins, read from it) changes only when other landmarks are shown.
    m_landmarks->setPoints(m_filter, m_filter->shown(m_searchKey, centre));

    // Must follow setPoints, as the count is the list's new number of rows.
    const QString shown = QString::number(shownCount());
    const QString countLine = m_searchKey.isEmpty()
        ? u"显示 "_qs + shown + u" 个地标 · 已载入 "_qs + QString::number(m_filter->points().size()) + u" 个"_qs
        : u"全部已载入地标中，找到 "_qs + shown + u" 个匹配"_qs;
    if (countLine != m_countLine) {
        m_countLine = countLine;
        emit countLineChanged();
    }
    // Suggests lifting the nearby limit only when that limit is in force.
    const QString emptyText = shownCount() > 0 ? QString()
        : nearbyEnabled() ? u"附近没有匹配地标，可取消区域筛选查看这部作品的全部已载入地标。"_qs
                          : u"没有匹配的地标。"_qs;
    if (emptyText != m_emptyText) {
        m_emptyText = emptyText;
        emit emptyTextChanged();
    }
}
