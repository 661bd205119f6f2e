#include "components/pinlayer.h"
#include "components/badgespread.h"
#include "components/symbolprovider.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString pinSymbol = QStringLiteral("mappin.circle.fill");
// Room around the pin for its shadow, in pixels.
constexpr int margin = 3;
const QString visitedSymbol = QStringLiteral("checkmark.circle.fill");
constexpr double shadowOpacity = 0.22;

// A badge's number in black or white, whichever stands out more on `fill`
// (WCAG's crossover of relative luminance): the dark appearance's pins are light.
QColor numberColour(const QColor &fill)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance = 0.2126 * linear(fill.redF()) + 0.7152 * linear(fill.greenF())
                             + 0.0722 * linear(fill.blueF());
    return luminance > 0.179 ? Qt::black : Qt::white;
}

// Two box passes over the alpha of `image` (one colour, premultiplied), each
// `radius` pixels wide each way: close to a Gaussian blur of twice the radius.
QImage softened(QImage image, int radius)
{
    const int w = image.width(), h = image.height();
    std::vector<int> alpha(size_t(w) * h), spread(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(image.pixel(x, y));
    const int span = 2 * radius + 1;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int d = -radius; d <= radius; ++d)
                    sum += alpha[size_t(y) * w + std::clamp(x + d, 0, w - 1)];
                spread[size_t(y) * w + x] = sum / span;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int d = -radius; d <= radius; ++d)
                    sum += spread[size_t(std::clamp(y + d, 0, h - 1)) * w + x];
                alpha[size_t(y) * w + x] = sum / span;
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, alpha[size_t(y) * w + x]));
    return image;
}

} // namespace

PinLayer::PinLayer(QQuickItem *parent) : MapOverlay(parent)
{
    connect(this, &MapOverlay::tilesChanged, this, &PinLayer::frameIfChanged);
}

void PinLayer::setModel(const QVariant &model)
{
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_model = model;
    m_rows = qobject_cast<QAbstractItemModel *>(model.value<QObject *>());
    if (m_rows) {
        const auto read = [this] { readPins(); };
        connect(m_rows, &QAbstractItemModel::modelReset, this, read);
        connect(m_rows, &QAbstractItemModel::layoutChanged, this, read);
        connect(m_rows, &QAbstractItemModel::rowsInserted, this, read);
        connect(m_rows, &QAbstractItemModel::rowsRemoved, this, read);
        connect(m_rows, &QAbstractItemModel::rowsMoved, this, read);
        connect(m_rows, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                    const QHash<int, QByteArray> names = m_rows->roleNames();
                    if (roles.isEmpty() || std::ranges::any_of(roles, [&](int role) {
                            const QByteArray name = names.value(role);
                            return name == "latitude" || name == "longitude" || name == "label";
                        }))
                        readPins();
                });
        connect(m_rows, &QObject::destroyed, this, [this] { setModel({}); });
    }
    readPins();
    emit modelChanged(); // after the pins: what follows the model finds them read
}

void PinLayer::readPins()
{
    m_coordinates.clear();
    m_indexes.clear();
    m_labels.clear();
    m_pointIds.clear();
    if (m_rows)
        readRows();
    else
        readEntries();
    readVisited();
    m_worldZoom = -1;
    emit pinsChanged();
    frameIfChanged();
    update();
}

void PinLayer::readRows()
{
    const QHash<int, QByteArray> names = m_rows->roleNames();
    const int latitude = names.key("latitude", -1), longitude = names.key("longitude", -1),
              label = names.key("label", -1), pointId = names.key("pointId", -1);
    const int rows = m_rows->rowCount();
    m_coordinates.reserve(rows);
    m_indexes.reserve(rows);
    m_labels.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_rows->index(row, 0);
        bool latOk = false, lonOk = false;
        const Geo::Coordinate c{m_rows->data(index, latitude).toDouble(&latOk),
                                m_rows->data(index, longitude).toDouble(&lonOk)};
        if (!latOk || !lonOk || !Geo::isValid(c.latitude, c.longitude))
            continue;
        m_coordinates.append(c);
        m_indexes.append(row);
        m_labels.append(label < 0 ? QString() : m_rows->data(index, label).toString());
        m_pointIds.append(pointId < 0 ? QString() : m_rows->data(index, pointId).toString());
    }
}

void PinLayer::readEntries()
{
    const QVariantList entries = m_model.toList();
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap map = entries[i].toMap();
        if (const auto c = TileLayer::entryCoordinate(map)) {
            m_coordinates.append(*c);
            m_indexes.append(i);
            m_labels.append(map.value(u"label"_qs).toString());
            m_pointIds.append(map.value(u"pointId"_qs).toString());
        }
    }
}

void PinLayer::frameIfChanged()
{
    if (!m_tiles || !m_frames)
        return;
    QList<Geo::Coordinate> sorted = m_coordinates;
    std::ranges::sort(sorted, {}, [](const Geo::Coordinate &c) { return std::pair(c.latitude, c.longitude); });
    if (sorted == m_framed)
        return;
    m_framed = std::move(sorted);
    m_tiles->fit(m_coordinates);
}

void PinLayer::showAll()
{
    if (m_tiles)
        m_tiles->fit(m_coordinates);
}

QVariantMap PinLayer::entryAt(int index) const
{
    if (!m_rows)
        return m_model.toList().value(index).toMap();
    QVariantMap entry;
    const QModelIndex at = m_rows->index(index, 0);
    if (!at.isValid())
        return entry;
    const QHash<int, QByteArray> names = m_rows->roleNames();
    for (auto role = names.cbegin(); role != names.cend(); ++role)
        entry.insert(QString::fromUtf8(role.value()), m_rows->data(at, role.key()));
    return entry;
}

void PinLayer::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_pictures.clear();
    emit colorChanged();
    update();
}

void PinLayer::setPinDiameter(int diameter)
{
    diameter = std::max(8, diameter);
    if (diameter == m_diameter)
        return;
    m_diameter = diameter;
    m_pictures.clear();
    m_worldZoom = -1;
    emit pinDiameterChanged();
    update();
}

void PinLayer::setVisitedIds(const QStringList &ids)
{
    if (ids == m_visitedIds)
        return;
    m_visitedIds = ids;
    readVisited();
    emit visitedIdsChanged();
    update();
}

void PinLayer::readVisited()
{
    const QSet<QString> visited(m_visitedIds.cbegin(), m_visitedIds.cend());
    m_visited.clear();
    m_visited.reserve(m_pointIds.size());
    for (const QString &id : std::as_const(m_pointIds))
        m_visited.append(!id.isEmpty() && visited.contains(id));
}

const QImage &PinLayer::picture(qreal ratio, const QString &label, bool visited)
{
    if (!m_pictures.isEmpty() && m_pictures.cbegin()->devicePixelRatio() != ratio)
        m_pictures.clear();
    const QString key = visited ? label + u'\x1f' : label;
    if (const auto found = m_pictures.constFind(key); found != m_pictures.cend())
        return *found;
    const int side = m_diameter + 2 * margin;
    const int pixels = int(std::ceil(side * ratio));
    const int symbol = int(std::round(m_diameter * ratio));
    const int inset = int(std::round(margin * ratio));
    const QRectF badge(inset + ratio, inset + ratio, symbol - 2 * ratio, symbol - 2 * ratio);
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // A soft shadow a pixel below the pin.
    QImage shape(picture.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        if (label.isEmpty()) {
            shapePainter.drawImage(inset, inset + int(std::round(ratio)),
                                   SymbolProvider::tinted(pinSymbol, Qt::black, QSize(symbol, symbol)));
        } else {
            shapePainter.setPen(Qt::NoPen);
            shapePainter.setBrush(Qt::black);
            shapePainter.drawEllipse(badge.translated(0, std::round(ratio)));
        }
    }
    painter.setOpacity(shadowOpacity);
    painter.drawImage(0, 0, softened(shape, std::max(1, int(std::round(ratio)))));
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    if (label.isEmpty()) {
        // White shows through the symbol's hole.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const QPointF hole(inset + symbol * 12.0 / 24, inset + symbol * 11.0 / 24);
        const double holeRadius = symbol * 3.5 / 23;
        painter.drawEllipse(hole, holeRadius, holeRadius);
        painter.drawImage(inset, inset, SymbolProvider::tinted(pinSymbol, m_color, QSize(symbol, symbol)));
    } else {
        painter.setPen(QPen(Qt::white, 2 * ratio));
        painter.setBrush(m_color);
        painter.drawEllipse(badge);
        QFont font;
        font.setBold(true);
        font.setPixelSize(int(std::round((label.size() > 2 ? 9 : 12) * ratio)));
        painter.setFont(font);
        painter.setPen(numberColour(m_color));
        painter.drawText(badge, Qt::AlignCenter, label);
    }
    if (visited) {
        // A check in a white ring at the top right, over the pin's edge.
        const double mark = symbol * 0.5;
        const QRectF at(pixels - inset - mark, inset - ratio, mark, mark);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(at.adjusted(-ratio, -ratio, ratio, ratio));
        const int markPixels = int(std::round(mark));
        painter.drawImage(at.topLeft(), SymbolProvider::tinted(visitedSymbol, m_color, QSize(markPixels, markPixels)));
    }
    painter.end();
    picture.setDevicePixelRatio(ratio);
    return *m_pictures.insert(key, picture);
}

void PinLayer::paint(QPainter *painter)
{
    if (!m_tiles || m_coordinates.isEmpty())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    // The picture's top left from a pin's middle.
    const int side = m_diameter + 2 * margin;
    const QPointF corner(-m_diameter / 2.0 - margin, -m_diameter / 2.0 - margin);
    const QRectF shown = boundingRect().adjusted(-side, -side, 0, 0);
    const QList<QPointF> pins = shownPins();
    // Leader lines from the spread badges to their points, under every picture.
    painter->setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < pins.size(); ++i) {
        const QPointF from = m_places[i] + worldToItem(), to = pins[i];
        if (from == to)
            continue;
        painter->setPen(QPen(Qt::white, 3.5));
        painter->drawLine(from, to);
        painter->setPen(QPen(m_color, 1.5));
        painter->drawLine(from, to);
        painter->setBrush(m_color);
        painter->setPen(QPen(Qt::white, 1));
        painter->drawEllipse(from, 3, 3);
    }
    for (qsizetype i = 0; i < pins.size(); ++i) {
        const QPointF at = pins[i] + corner;
        if (shown.contains(at))
            painter->drawImage(snapped(at), picture(ratio, m_labels[i], m_visited[i]));
    }
}

const QList<QPointF> &PinLayer::world() const
{
    const double zoom = m_tiles->zoom();
    if (zoom != m_worldZoom) {
        m_places = worldPixels(m_coordinates, zoom);
        m_world = m_places;
        spreadBadgesInto(m_world, {}, {});
        m_worldZoom = zoom;
    }
    return m_world;
}

QList<QPointF> PinLayer::shownPins() const
{
    const QPointF offset = worldToItem();
    QList<QPointF> shown = world();
    for (QPointF &at : shown)
        at += offset;
    // A badge spread off the map from a point on it: spread again within the map.
    const double half = m_diameter / 2.0;
    const QRectF inside = boundingRect().adjusted(half, half, -half, -half);
    bool off = false;
    for (qsizetype i = 0; i < shown.size() && !off; ++i)
        off = !m_labels[i].isEmpty() && inside.contains(m_places[i] + offset) && !inside.contains(shown[i]);
    if (off && inside.isValid())
        spreadBadgesInto(shown, offset, inside);
    return shown;
}

void PinLayer::spreadBadgesInto(QList<QPointF> &positions, QPointF offset, const QRectF &within) const
{
    QList<QPointF> badges;
    QList<qsizetype> badgeIndexes;
    for (qsizetype i = 0; i < m_places.size(); ++i) {
        if (!m_labels[i].isEmpty()) {
            badges.append(m_places[i] + offset);
            badgeIndexes.append(i);
        }
    }
    const QList<QPointF> spread = spreadBadges(badges, m_diameter, within);
    for (qsizetype b = 0; b < spread.size(); ++b)
        positions[badgeIndexes[b]] = spread[b];
}

int PinLayer::pinAt(QPointF point) const
{
    if (!m_tiles)
        return -1;
    const QList<QPointF> pins = shownPins();
    // The last pin is drawn on top, so it is the one hit.
    for (qsizetype i = pins.size() - 1; i >= 0; --i) {
        if (QLineF(pins[i], point).length() <= m_diameter / 2.0)
            return m_indexes[i];
    }
    return -1;
}
