/*
 * Works out which part of a frame is shown and where it lands on the surface. The crop is applied
 * first and narrows the source rectangle, then a forced ratio replaces the aspect, and the fit
 * uses whatever aspect results.
 */
#include "app/engine/VideoPlacement.h"

#include <QStringList>

namespace ondrel {

std::optional<double> geometryRatio(const QString& geometry) {
    const QStringList parts = geometry.split(QLatin1Char(':'));
    if (parts.size() != 2) return std::nullopt;
    bool widthRead = false;
    bool heightRead = false;
    const double width = parts[0].toDouble(&widthRead);
    const double height = parts[1].toDouble(&heightRead);
    if (!widthRead || !heightRead || !(width > 0) || !(height > 0)) return std::nullopt;
    return width / height;
}

std::optional<VideoPlacement> placeVideo(QSizeF surface, QSizeF frame, double sourceAspect,
                                         const std::optional<QString>& cropGeometry,
                                         const std::optional<QString>& aspectRatio) {
    if (!(surface.width() > 0) || !(surface.height() > 0) || !(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    double aspect = sourceAspect > 0 ? sourceAspect : frame.width() / frame.height();
    QRectF source(QPointF(0, 0), frame);

    if (const auto crop = cropGeometry ? geometryRatio(*cropGeometry) : std::nullopt) {
        if (aspect > *crop) {
            // Scaled by the two aspects, so non-square pixels come out right: a 720x576 frame
            // shown at 16:9 and cropped to 4:3 keeps 540 columns, from x = 90.
            const double keep = frame.width() * *crop / aspect;
            source = QRectF((frame.width() - keep) / 2, 0, keep, frame.height());
        } else {
            const double keep = frame.height() * aspect / *crop;
            source = QRectF(0, (frame.height() - keep) / 2, frame.width(), keep);
        }
        aspect = *crop;
    }
    // Changes the target only, so the picture is stretched, not cut further.
    if (const auto forced = aspectRatio ? geometryRatio(*aspectRatio) : std::nullopt) aspect = *forced;

    // Full width first: 16:9 on 800x600 gives 800x450, at y = 75.
    QSizeF shown(surface.width(), surface.width() / aspect);
    if (shown.height() > surface.height()) shown = QSizeF(surface.height() * aspect, surface.height());
    const QRectF target(
        QPointF((surface.width() - shown.width()) / 2, (surface.height() - shown.height()) / 2), shown);
    return VideoPlacement{source, target};
}

} // namespace ondrel
