#pragma once
#include "platform/geo.h"

#include <QDate>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>

// What the band under a comparison says.
struct ComparisonCaption {
    QString workTitle;
    QString landmarkName;
    std::optional<QString> sceneLabel; // "第 3 集 · 12:34"
    std::optional<QDate> photoDate;
    QString stillCredit;               // "剧照 · Anitabi · <origin>"

    // Title and landmark; scene and date; credit. Empty parts are left out.
    QStringList lines() const;
};

enum class ComparisonLayout { SideBySide, Stacked };

// A landmark's still beside the user's photo of the same place, cropped to the
// same aspect, with a caption band: made from pixels only, so no EXIF of the
// photo reaches it.
namespace ComparisonImage {
inline constexpr int maxWidth = 2560;

// A still of the Anitabi image host at the larger size the comparison uses:
// the host scales by its `plan` query, "h160" for thumbnails, "h360" for a
// full-width picture on a phone (the largest it names for display; no plan
// means the original, which the host asks apps not to show). Other URLs stay.
QUrl largerStill(const QUrl &thumbnail);

// The part of a `source` of another aspect that has `aspect` (width / height):
// as large as fits, centred, then moved by `shift` (-1 at one end, 1 at the other)
// along the side that is cut.
QRect cropRect(QSize source, double aspect, double shift = 0);

// Null when either picture is null. The photo is cropped to the still's aspect.
QImage compose(const QImage &still, const QImage &photo, const ComparisonCaption &caption,
               ComparisonLayout layout, double photoShift = 0);

enum class Format { Jpeg, Png };
// JPEG at quality 90, or PNG. With a `position` (the user kept the photo's
// place) only GPS tags of it are written. The reason on failure is for the user.
std::expected<void, QString> write(const QImage &image, const QString &path, Format format,
                                   std::optional<Geo::Coordinate> position = std::nullopt);
}
