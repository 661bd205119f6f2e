#include "photos/comparisonimage.h"
#include "photos/photocodecs.h"

#include <QFile>
#include <QFont>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

QStringList ComparisonCaption::lines() const
{
    QStringList lines;
    QStringList first;
    for (const QString &part : {workTitle, landmarkName})
        if (!part.isEmpty())
            first.append(part);
    if (!first.isEmpty())
        lines.append(first.join(u" · "));
    QStringList second;
    if (sceneLabel)
        second.append(*sceneLabel);
    if (photoDate && photoDate->isValid())
        second.append(u"摄于 "_qs + photoDate->toString(u"yyyy年M月d日"));
    if (!second.isEmpty())
        lines.append(second.join(u" · "));
    if (!stillCredit.isEmpty())
        lines.append(stillCredit);
    return lines;
}

namespace ComparisonImage {

QUrl largerStill(const QUrl &thumbnail)
{
    QUrlQuery query(thumbnail);
    if (!query.hasQueryItem(u"plan"_qs))
        return thumbnail;
    query.removeAllQueryItems(u"plan"_qs);
    query.addQueryItem(u"plan"_qs, u"h360"_qs);
    QUrl larger = thumbnail;
    larger.setQuery(query);
    return larger;
}

QRect cropRect(QSize source, double aspect, double shift)
{
    if (source.isEmpty() || !(aspect > 0))
        return {};
    shift = std::clamp(std::isnan(shift) ? 0.0 : shift, -1.0, 1.0);
    const double sourceAspect = double(source.width()) / source.height();
    if (sourceAspect > aspect) { // too wide: cut the sides
        const int width = std::max(1, int(std::lround(source.height() * aspect)));
        const int spare = source.width() - width;
        return QRect(int(std::lround(spare / 2.0 * (1 + shift))), 0, width, source.height());
    }
    const int height = std::max(1, int(std::lround(source.width() / aspect)));
    const int spare = source.height() - height;
    return QRect(0, int(std::lround(spare / 2.0 * (1 + shift))), source.width(), height);
}

QImage compose(const QImage &still, const QImage &photo, const ComparisonCaption &caption,
               ComparisonLayout layout, double photoShift)
{
    if (still.isNull() || photo.isNull())
        return {};
    const double aspect = double(still.width()) / still.height();
    const QRect crop = cropRect(photo.size(), aspect, photoShift);
    const bool sideBySide = layout == ComparisonLayout::SideBySide;

    // The photo sets the size, as large as the width allows, never enlarged.
    const int gap = 16;
    const int widest = sideBySide ? (maxWidth - 3 * gap) / 2 : maxWidth - 2 * gap;
    const int panelWidth = std::clamp(crop.width(), 1, widest);
    const int panelHeight = std::max(1, int(std::lround(panelWidth / aspect)));
    const int width = sideBySide ? 3 * gap + 2 * panelWidth : 2 * gap + panelWidth;
    const int panelsHeight = sideBySide ? 2 * gap + panelHeight : 3 * gap + 2 * panelHeight;

    const QStringList lines = caption.lines();
    const int titleSize = std::max(14, width / 50);
    const int lineSize = std::max(12, width / 70);
    const int bandHeight = lines.isEmpty() ? 0 : gap + titleSize * 3 / 2 + (lines.size() - 1) * lineSize * 3 / 2 + gap;

    QImage image(width, panelsHeight + bandHeight, QImage::Format_RGB32);
    image.fill(QColor(0x1c, 0x1c, 0x1e));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect stillPanel(gap, gap, panelWidth, panelHeight);
    const QRect photoPanel = sideBySide ? QRect(2 * gap + panelWidth, gap, panelWidth, panelHeight)
                                        : QRect(gap, 2 * gap + panelHeight, panelWidth, panelHeight);
    painter.drawImage(stillPanel, still);
    painter.drawImage(photoPanel, photo, crop);

    int y = panelsHeight;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(i == 0 ? titleSize : lineSize);
        font.setBold(i == 0);
        painter.setFont(font);
        painter.setPen(i == 0 ? QColor(Qt::white) : QColor(0xc7, 0xc7, 0xcc));
        const int height = font.pixelSize() * 3 / 2;
        painter.drawText(QRect(gap, y, width - 2 * gap, height), Qt::AlignLeft | Qt::AlignVCenter,
                         lines[i]);
        y += height;
    }
    painter.end();
    return image;
}

std::expected<void, QString> write(const QImage &image, const QString &path, Format format,
                                   std::optional<Geo::Coordinate> position)
{
    if (image.isNull())
        return std::unexpected(QStringLiteral("没有可保存的对比图"));
    QImageWriter writer(path, format == Format::Jpeg ? "jpeg" : "png");
    if (format == Format::Jpeg)
        writer.setQuality(90);
    if (!writer.write(image))
        return std::unexpected(QStringLiteral("无法保存对比图：%1").arg(writer.errorString()));
    const PhotoCodecs *codecs = position ? PhotoCodecs::loaded() : nullptr;
    if (position && !(codecs && codecs->addPosition(path, *position))) {
        QFile::remove(path);
        return std::unexpected(QStringLiteral("无法写入照片位置信息"));
    }
    return {};
}

}
