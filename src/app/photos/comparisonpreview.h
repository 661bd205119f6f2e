#pragma once
#include <QImage>
#include <QQuickPaintedItem>

// A picture made in C++ (a comparison image), drawn scaled to fit.
class ComparisonPreview : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
public:
    explicit ComparisonPreview(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {}
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    void paint(QPainter *painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};
