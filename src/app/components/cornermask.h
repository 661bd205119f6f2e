#pragma once
#include <QColor>
#include <QQmlEngine>
#include <QQuickItem>

// Paints the corners outside a rounded rectangle in the colour behind it, so
// what lies below looks clipped to the rounded shape (Qt Quick 6.4 has no
// rounded clipping of its own). One small picture of a corner, drawn four
// times mirrored: a picture of the whole item would cost its size in memory.
class CornerMask : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit CornerMask(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void radiusChanged();
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_radius = 12;
    QColor m_color = Qt::white;
};
