#pragma once
#include "components/mapoverlay.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QImage>

// Every pin of a map drawn by one item over its tile layer: one picture,
// composed once per colour and device pixel ratio, at each point's place, the
// last point on top. Many pins as separate items would cost the scene graph
// several nodes each on every frame of a pan. A point with a `label` (a plan's
// stop number) is a round badge showing it instead; badges that would cover
// each other are spread apart, each joined to its point by a short line. A pin
// whose `pointId` is among `visitedIds` carries a small check.
// Unless `frames` is off, the layer frames the tile layer on its pins whenever
// the set of their coordinates changes (not their order or other data), so the
// user's panning and zooming stay in between.
class PinLayer : public MapOverlay {
    Q_OBJECT
    QML_ELEMENT
    // The pins: a list model with `latitude`, `longitude` and optionally `label`
    // and `pointId` roles, followed as it changes, or a list of entries with those keys.
    // Rows or entries without a valid coordinate are left out.
    Q_PROPERTY(QVariant model READ model WRITE setModel NOTIFY modelChanged)
    // How many pins are drawn.
    Q_PROPERTY(int count READ count NOTIFY pinsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The pins' and badges' size; pinSize unless a layer of lesser pins asks for less.
    Q_PROPERTY(int pinDiameter READ pinDiameter WRITE setPinDiameter NOTIFY pinDiameterChanged)
    Q_PROPERTY(QStringList visitedIds READ visitedIds WRITE setVisitedIds NOTIFY visitedIdsChanged)
    Q_PROPERTY(bool frames MEMBER m_frames NOTIFY framesChanged)

public:
    // The pin's symbol and size; its middle sits on the coordinate.
    static constexpr int pinSize = 23;

    explicit PinLayer(QQuickItem *parent = nullptr);

    int pinDiameter() const { return m_diameter; }
    void setPinDiameter(int diameter);
    QStringList visitedIds() const { return m_visitedIds; }
    void setVisitedIds(const QStringList &ids);
    QVariant model() const { return m_model; }
    void setModel(const QVariant &model);
    int count() const { return int(m_coordinates.size()); }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;
    // The index in the model of the topmost pin under `point` (item
    // coordinates); -1 when none is.
    Q_INVOKABLE int pinAt(QPointF point) const;
    // The entry at `index` of the model: a row's roles by name, or the list's entry.
    Q_INVOKABLE QVariantMap entryAt(int index) const;
    // Frames the tile layer on every pin, whatever the user moved to.
    Q_INVOKABLE void showAll();

signals:
    void modelChanged();
    void pinsChanged();
    void colorChanged();
    void pinDiameterChanged();
    void visitedIdsChanged();
    void framesChanged();

private:
    // The pins anew from the model, then the framing if their coordinates changed.
    void readPins();
    void readRows();
    void readEntries();
    void frameIfChanged();
    // The pin, or the badge of a label, for m_color at `ratio`.
    // The pin, or the badge of a label, for m_color at `ratio`; with a check when visited.
    const QImage &picture(qreal ratio, const QString &label, bool visited);
    void readVisited();

    QVariant m_model;
    QPointer<QAbstractItemModel> m_rows; // when the model is a list model
    QList<Geo::Coordinate> m_coordinates;
    QList<int> m_indexes;                           // of each coordinate in the model
    QStringList m_labels;                           // of each coordinate; empty for a pin
    QStringList m_pointIds;                         // of each coordinate; may be empty
    QList<bool> m_visited;                          // of each coordinate
    QStringList m_visitedIds;
    int m_diameter = pinSize;
    QList<Geo::Coordinate> m_framed; // the coordinates last framed, sorted
    // World pixels of the coordinates at the tile layer's zoom, made once per
    // zoom; for a badge, where it is drawn.
    const QList<QPointF> &world() const;
    // Where each pin is drawn, in item coordinates: a spread badge kept on the
    // map while its point is.
    QList<QPointF> shownPins() const;
    // The badges' places in `positions` (the pins' places moved by `offset`),
    // spread apart, within `within` when given.
    void spreadBadgesInto(QList<QPointF> &positions, QPointF offset, const QRectF &within) const;
    mutable QList<QPointF> m_world; // at m_worldZoom
    mutable QList<QPointF> m_places; // of each coordinate itself, at m_worldZoom
    mutable double m_worldZoom = -1;
    QColor m_color = Qt::red;
    bool m_frames = true;
    QHash<QString, QImage> m_pictures; // by label and visit, for m_color at one device pixel ratio
};
