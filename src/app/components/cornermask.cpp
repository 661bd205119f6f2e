#include "components/cornermask.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The four corners' nodes and the one texture they share.
struct CornersNode : QSGNode {
    std::unique_ptr<QSGTexture> texture;
    qreal radius = 0;
    QColor color;
    qreal ratio = 0;
};

// The top left corner: `color` outside the quarter circle of `pixels` radius.
QImage cornerPicture(int pixels, const QColor &color)
{
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(pixels, pixels), pixels, pixels);
    return picture;
}

} // namespace

CornerMask::CornerMask(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CornerMask::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void CornerMask::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void CornerMask::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *CornerMask::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<CornersNode *>(old);
    const qreal radius = std::min({m_radius, width() / 2, height() / 2});
    if (radius <= 0 || m_color.alpha() == 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new CornersNode;
        for (int i = 0; i < 4; ++i) {
            QSGImageNode *corner = window()->createImageNode();
            corner->setFiltering(QSGTexture::Linear);
            node->appendChildNode(corner);
        }
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (!node->texture || node->radius != radius || node->color != m_color || node->ratio != ratio) {
        const int pixels = std::max(1, int(std::ceil(radius * ratio)));
        node->texture.reset(window()->createTextureFromImage(cornerPicture(pixels, m_color)));
        node->radius = radius;
        node->color = m_color;
        node->ratio = ratio;
    }
    using Mirror = QSGImageNode::TextureCoordinatesTransformFlag;
    const struct {
        QPointF at;
        QSGImageNode::TextureCoordinatesTransformMode mirror;
    } corners[] = {
        {{0, 0}, Mirror::NoTransform},
        {{width() - radius, 0}, Mirror::MirrorHorizontally},
        {{0, height() - radius}, Mirror::MirrorVertically},
        {{width() - radius, height() - radius}, Mirror::MirrorHorizontally | Mirror::MirrorVertically},
    };
    QSGNode *child = node->firstChild();
    for (const auto &corner : corners) {
        auto *image = static_cast<QSGImageNode *>(child);
        image->setTexture(node->texture.get());
        image->setRect(QRectF(corner.at, QSizeF(radius, radius)));
        image->setTextureCoordinatesTransform(corner.mirror);
        child = child->nextSibling();
    }
    return node;
}
